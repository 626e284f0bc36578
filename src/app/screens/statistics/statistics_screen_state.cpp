/*
 * Turns two provider readings, the year's monthly tallies and the list of drifting confessors,
 * into rows the view can draw. followYear and followDrifting pass each reading through a list
 * state that either fills or clears m_bars and m_drifting, then announce the change. The charts,
 * their scales and the printed report all read those two lists, so they show the same figures. The
 * report is gathered on the interface thread and written as a PDF on a worker thread.
 */
#include "statistics_screen_state.h"

#include "config/app_routes.h"
#include "models/confession.h"
#include "models/confession_labels.h"
#include "models/priest.h"
#include "models/year_statistics.h"
#include "providers/providers.h"
#include "screens/pastoral/followup_screen_state.h"
#include "services/auth_service.h"
#include "services/booking_rules.h"
#include "utils/bidi.h"
#include "utils/private_file.h"
#include "utils/variants.h"
#include "year_report.h"
#include "year_texts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

StatisticsScreenState::StatisticsScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    // Both sources must be set before they are followed, because followYear and followDrifting
    // dereference them.
    whenReady([this] {
        m_year.set(providers().yearStatisticsProvider());
        m_driftingSource.set(providers().driftingConfessorsProvider());
        followYear();
        followDrifting();
    });
}

// The wording of this title and the texts below comes from YearTexts, which also words the bars
// and the drifting lines.
QString StatisticsScreenState::monthlyTitle()
{
    return YearTexts::monthlyChartTitle();
}

QString StatisticsScreenState::stateTitle()
{
    return YearTexts::stateChartTitle();
}

QString StatisticsScreenState::driftingTitle()
{
    return YearTexts::driftingTitle();
}

QString StatisticsScreenState::driftingMeaning()
{
    return YearTexts::driftingMeaning();
}

QString StatisticsScreenState::nobodyDrifting()
{
    return YearTexts::nobodyDrifting();
}

QList<ChartPart> StatisticsScreenState::statusParts()
{
    using namespace ConfessionCodes;
    // The codes are the bars' field names.
    QList<ChartPart> parts;
    for (const QString &code : {kCompleted, kMissed, kPending})
        parts.append({code, statusListLabel(code), statusTone(code)});
    // The day list's tone of any other status.
    const QString other = QStringLiteral("other");
    // This part stands for the count a bar keeps in its own "other" field, beside the three known
    // statuses.
    parts.append({other, YearTexts::otherStatusesLabel(), ConfessionLabels::statusTone(other)});
    return parts;
}

QList<ChartPart> StatisticsScreenState::stateParts()
{
    using namespace ConfessionCodes;
    // There is no "other" part here, unlike the statuses: the state chart knows these three values
    // alone.
    QList<ChartPart> parts;
    for (const QString &code : {kGood, kMedium, kDifficult})
        parts.append({code, spiritualStateListLabel(code), spiritualStateTone(code)});
    return parts;
}

QVariantList StatisticsScreenState::statusPartList()
{
    return variantList(statusParts());
}

QVariantList StatisticsScreenState::statePartList()
{
    return variantList(stateParts());
}

// Gives one bar per month in the order of the reading, with totals and spoken texts ready, so the
// view has nothing to add up.
QList<MonthBar> StatisticsScreenState::barsOf(const YearStatistics &year)
{
    QList<MonthBar> out;
    out.reserve(year.months.size());
    for (const MonthTally &m : year.months) {
        MonthBar b;
        b.year = m.year;
        b.month = m.month;
        b.name = YearTexts::monthName(m.month);
        b.completed = m.completed;
        b.missed = m.missed;
        b.pending = m.pending;
        b.other = m.other;
        b.total = m.total();
        b.good = m.good;
        b.medium = m.medium;
        b.difficult = m.difficult;
        // Only the three states are added, so this can differ from the month's total: 3 good, 1
        // medium and 2 difficult give 6, however many confessions the month has.
        b.stateTotal = m.good + m.medium + m.difficult;
        b.statusText = YearTexts::monthAnnouncement(m);
        b.stateText = YearTexts::stateAnnouncement(m);
        out.append(b);
    }
    return out;
}

QList<DriftingLine> StatisticsScreenState::linesOf(const DriftingConfessors &list)
{
    QList<DriftingLine> out;
    out.reserve(list.confessors.size());
    for (const DriftingConfessor &c : list.confessors)
        out.append({c.confessorId, c.fullName, c.whatsapp,
                    YearTexts::driftLine(c.daysSince, c.usualIntervalDays)});
    return out;
}

// Every change of a source is shown: a new reading may keep the status and
// change the figures. Loading and a failure show no figures.
void StatisticsScreenState::followYear()
{
    m_yearList.step(
        *m_year,
        [this] {
            m_bars = barsOf(m_year->valueAs<YearStatistics>());
            // The count is of months with at least one confession, not of bars. Twelve months with
            // figures in two of them answer 2, and a year of empty months answers 0 although
            // m_bars holds its bars.
            return int(std::count_if(m_bars.cbegin(), m_bars.cend(),
                                     [](const MonthBar &b) { return b.total > 0; }));
        },
        [this] { m_bars.clear(); });
    // Sent after the step, when m_bars has already been filled or cleared, so a handler reads the
    // new bars.
    emit yearChanged();
}

void StatisticsScreenState::followDrifting()
{
    m_driftingList.step(
        *m_driftingSource,
        [this] {
            m_drifting = linesOf(m_driftingSource->valueAs<DriftingConfessors>());
            // Each line is a person to show, so the plain size serves as the count, unlike for the
            // year.
            return int(m_drifting.size());
        },
        [this] { m_drifting.clear(); });
    emit driftingChanged();
}

QVariantList StatisticsScreenState::barList() const
{
    return variantList(m_bars);
}

QVariantList StatisticsScreenState::driftingList() const
{
    return variantList(m_drifting);
}

qint64 StatisticsScreenState::largestTotal() const
{
    // Starting at 1 keeps the scale above zero, so bar heights can be divided by it. Totals of 0,
    // 4 and 7 give 7; no bars, or only empty ones, give 1.
    qint64 largest = 1;
    for (const MonthBar &b : m_bars)
        largest = std::max(largest, b.total);
    return largest;
}

qint64 StatisticsScreenState::largestStateTotal() const
{
    // The state chart has its own scale: a month with 9 confessions but 4 recorded states counts
    // as 4 here. The floor of 1 serves the same purpose as in largestTotal.
    qint64 largest = 1;
    for (const MonthBar &b : m_bars)
        largest = std::max(largest, b.stateTotal);
    return largest;
}

void StatisticsScreenState::openMonth(int year, int month)
{
    navigate(AppRoutes::kCalendarMonth,
             {{QStringLiteral("year"), year}, {QStringLiteral("month"), month}});
}

void StatisticsScreenState::openConfessor(qint64 confessorId)
{
    navigate(AppRoutes::kConfessorDetails, {{QStringLiteral("confessorId"), confessorId}});
}

void StatisticsScreenState::sendReminder(const QString &fullName, const QString &whatsapp)
{
    // The follow-up's own message and sender, so that both screens remind alike.
    sendWhatsApp(whatsapp, WhatsAppLink::NumberStyle::Digits,
                 FollowupScreenState::reminderMessage(fullName),
                 QStringLiteral("لا يوجد رقم واتساب لهذا المعترف"));
}

void StatisticsScreenState::printReport()
{
    runWhileBusy(
        [this]() -> QFuture<QString> {
            // The checks throw before the report is built, so a refusal leaves no file behind.
            const auto &priest = auth().currentPriest();
            if (!priest || !priest->id)
                throw ScreenMessage(QStringLiteral("❌ خطأ: ") + BookingRules::kNoPriest);
            // While the year is loading or has failed, m_bars is empty, and the report would be
            // printed without its figures.
            if (!m_yearList.showsReading())
                throw ScreenMessage(QStringLiteral("❌ خطأ: ") +
                                    QStringLiteral("لم تكتمل قراءة الإحصائيات بعد"));
            // The report holds copies of both lists, so the worker does not touch members that a
            // new reading may replace meanwhile.
            YearReport report{priest->fullName, priest->churchName, now().toLocal().dateText(),
                              m_bars, m_drifting,
                              // Read here: the application's font belongs to the
                              // interface thread.
                              QGuiApplication::font().family()};
            // Whole division turns microseconds into milliseconds and drops the rest: 1234567
            // becomes 1234.
            const qint64 stamp = now().microsecondsSinceEpoch() / 1000;
            // Only the drawing and the writing of the PDF run on the worker. The path it returns
            // is what the success step below receives.
            return QtConcurrent::run([report, stamp] {
                const QString path =
                    QDir(PrivateFile::downloadsFolder()).filePath(report.fileName(stamp));
                PrivateFile::write(path, report.toPdf());
                return path;
            });
        },
        [this](const QString &path) {
            // The system's viewer prints it.
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            // The result of opening the viewer is not looked at: the file is already written, so
            // the message with its path is shown either way.
            showMessage(QStringLiteral("✅ تم تحميل الملف بنجاح: ") +
                            Bidi::path(QDir::toNativeSeparators(path)),
                        kSuccess, kShortMessageMs);
        },
        QStringLiteral("❌ خطأ: "), kShortMessageMs);
}
