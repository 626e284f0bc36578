/*
 * Turns counts, dates and tallies into Arabic wording for screen, printout and screen reader.
 * Small helpers do the joining: a count and its label make a part, parts are joined by the Arabic
 * comma, and a month or day title stands before the colon. Status and state labels are taken from
 * ConfessionCodes, so a label changed there changes here too. The functions keep no state besides
 * two constant name tables.
 */
#include "year_texts.h"

#include "models/confession.h"
#include "models/year_statistics.h"

namespace YearTexts {
namespace {
const QString kColon = QStringLiteral(": ");
const QString kComma = QStringLiteral("، ");

// The label stays the same whatever the count, and zero is written out as a figure; a caller that
// wants empty parts left out has to test the count first.
QString part(qint64 count, const QString &label)
{
    return QString::number(count) + QLatin1Char(' ') + label;
}

QString stateLabel(const QString &code)
{
    return ConfessionCodes::spiritualStateListLabel(code);
}
} // namespace

QString monthName(int month)
{
    static const QStringList names{QStringLiteral("يناير"), QStringLiteral("فبراير"), QStringLiteral("مارس"), QStringLiteral("أبريل"), QStringLiteral("مايو"), QStringLiteral("يونيو"), QStringLiteral("يوليو"), QStringLiteral("أغسطس"), QStringLiteral("سبتمبر"), QStringLiteral("أكتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("ديسمبر")};
    // The range is tested before at(), which must not get an index outside the list; month 1 reads
    // index 0.
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString weekdayName(int dayOfWeek)
{
    static const QStringList sundayFirst{QStringLiteral("الأحد"), QStringLiteral("الاثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"), QStringLiteral("الخميس"), QStringLiteral("الجمعة"), QStringLiteral("السبت")};
    // Qt's week ends on Sunday as 7 while the table begins with it: 7 % 7 gives index 0, Monday
    // stays 1 and Saturday 6. An invalid QDate has weekday 0 and gets the empty text.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? sundayFirst.at(dayOfWeek % 7) : QString();
}

QString monthTitle(int year, int month)
{
    return monthName(month) + QLatin1Char(' ') + QString::number(year);
}

QString confessionCount(qint64 count)
{
    // One and two are compared as whole numbers, not by last digits, because they are written as
    // words without a figure; 101 and 102 must keep theirs.
    if (count <= 0)
        return QStringLiteral("لا توجد اعترافات");
    if (count == 1)
        return QStringLiteral("اعتراف واحد");
    if (count == 2)
        return QStringLiteral("اعترافان");
    // The last two digits choose the noun: 103 leaves 3 and takes the plural, 111 leaves 11 and
    // takes the accusative singular.
    const qint64 lastTwo = count % 100;
    const QString number = QString::number(count) + QLatin1Char(' ');
    if (lastTwo >= 3 && lastTwo <= 10)
        return number + QStringLiteral("اعترافات");
    if (lastTwo >= 11)
        return number + QStringLiteral("اعترافًا");
    // Left for remainders 0 to 2 of counts from 100 up, such as 100, 101 and 202.
    return number + QStringLiteral("اعتراف");
}

QString screenTitle()
{
    return QStringLiteral("إحصائيات الخدمة");
}

QString monthlyChartTitle()
{
    return QStringLiteral("الاعترافات شهرًا بشهر");
}

QString stateChartTitle()
{
    return QStringLiteral("الحالة الروحية شهرًا بشهر");
}

QString driftingTitle()
{
    return QStringLiteral("يبتعدون");
}

QString driftingMeaning()
{
    // The one and a half times and the three completed confessions are fixed words here, so a
    // change to the rule that picks the list needs a change to this sentence.
    return QStringLiteral("من مضى على آخر اعتراف له أكثر من مرة ونصف المدة التي اعتاد أن "
                          "يعترف فيها (لمن له ثلاثة اعترافات مكتملة على الأقل)، الأكثر تأخرًا أولًا");
}

QString nobodyDrifting()
{
    return QStringLiteral("لا يوجد معترفون متأخرون عن عادتهم");
}

QString otherStatusesLabel()
{
    return QStringLiteral("حالات أخرى");
}

QString monthAnnouncement(const MonthTally &m)
{
    // These three are written even at zero, so every month is heard in the same order; only the
    // other statuses depend on their count.
    QStringList parts{part(m.completed, ConfessionCodes::statusListLabel(ConfessionCodes::kCompleted)),
                      part(m.missed, ConfessionCodes::statusListLabel(ConfessionCodes::kMissed)),
                      part(m.pending, ConfessionCodes::statusListLabel(ConfessionCodes::kPending))};
    if (m.other > 0)
        parts.append(part(m.other, otherStatusesLabel()));
    return monthTitle(m.year, m.month) + kColon + parts.join(kComma);
}

QString stateAnnouncement(const MonthTally &m)
{
    return monthTitle(m.year, m.month) + kColon +
           QStringList{part(m.good, stateLabel(ConfessionCodes::kGood)),
                       part(m.medium, stateLabel(ConfessionCodes::kMedium)),
                       part(m.difficult, stateLabel(ConfessionCodes::kDifficult))}
               .join(kComma);
}

QString dayAnnouncement(const QDate &date, qint64 total)
{
    // The total goes through confessionCount, so a day with none ends in words instead of a zero.
    // The year is not spoken.
    return weekdayName(date.dayOfWeek()) + QLatin1Char(' ') + QString::number(date.day()) +
           QLatin1Char(' ') + monthName(date.month()) + kColon + confessionCount(total);
}

QString dayBreakdown(const CalendarDay &day)
{
    QStringList parts;
    const auto add = [&parts](qint64 count, const QString &label) {
        // Unlike the month's sentence, zero counts are dropped; with all four at zero the list is
        // empty and joins to an empty text.
        if (count > 0)
            parts.append(part(count, label));
    };
    add(day.completed, ConfessionCodes::statusListLabel(ConfessionCodes::kCompleted));
    add(day.missed, ConfessionCodes::statusListLabel(ConfessionCodes::kMissed));
    add(day.pending, ConfessionCodes::statusListLabel(ConfessionCodes::kPending));
    add(day.other, otherStatusesLabel());
    return parts.join(kComma);
}

QString driftLine(qint64 daysSince, qint64 usualIntervalDays)
{
    return QStringLiteral("آخر اعتراف منذ ") + QString::number(daysSince) +
           QStringLiteral(" يوم — عادةً كل ") + QString::number(usualIntervalDays) +
           QStringLiteral(" يوم");
}

} // namespace YearTexts
