#include "date_time.h"

#include "app_exception.h"

#include <QRegularExpression>

namespace {
constexpr qint64 kMicrosPerDay = 86400LL * 1000 * 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Local wall-clock time to a point in time. A time that the clocks skip when
// daylight saving starts (02:30 in Berlin on the last Sunday of March, every
// midnight-to-01:00 on Cairo's change day) is still a stored or picked value that
// must be readable: it is read with the offset in force just before the change,
// which moves it forward by the size of the gap, as the C library does.
QDateTime localDateTime(QDate date, QTime time)
{
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 dayMs = 86400LL * 1000;
    const int offsetBefore =
        QDateTime::fromMSecsSinceEpoch(wallMs - dayMs, Qt::LocalTime).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(offsetBefore) * 1000, Qt::LocalTime);
}
} // namespace

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

DateTime DateTime::fromLocal(QDate date, QTime time, int microsecond)
{
    DateTime r;
    if (!date.isValid() || !time.isValid())
        return r;
    int micro = 0;
    if (microsecond >= 0) {
        time = QTime(time.hour(), time.minute(), time.second(), microsecond / 1000);
        micro = microsecond % 1000;
    }
    r.m_dt = localDateTime(date, time);
    r.m_micro = micro;
    return r;
}

DateTime DateTime::fromQDateTime(const QDateTime &dt, int subMillisecondMicros)
{
    DateTime r;
    if (!dt.isValid())
        return r;
    r.m_dt = dt.timeSpec() == Qt::UTC ? dt : dt.toLocalTime();
    r.m_micro = qBound(0, subMillisecondMicros, 999);
    return r;
}

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 us, bool utc)
{
    DateTime r;
    const qint64 ms = floorDiv(us, 1000);
    r.m_dt = QDateTime::fromMSecsSinceEpoch(ms, utc ? Qt::UTC : Qt::LocalTime);
    r.m_micro = int(us - ms * 1000);
    return r;
}

namespace {
// The fields of a date-time text, before they are checked.
struct DateTimeFields {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, micros = 0;
    bool zone = false;  // any designator: the value is UTC
    int offsetSecs = 0; // east of UTC
    bool badOffset = false;
};

int digitAt(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
}

int twoDigitsAt(const QString &text, qsizetype i)
{
    const int a = digitAt(text, i);
    const int b = digitAt(text, i + 1);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

// Micros from a fraction's digits: the first six, padded with zeros.
int fractionMicros(QStringView digits)
{
    int micros = 0;
    for (qsizetype i = 0; i < 6; ++i)
        micros = micros * 10 + (i < digits.size() ? digits.at(i).unicode() - u'0' : 0);
    return micros;
}

// What the application and SQLite write, "YYYY-MM-DD[T ]HH:MM:SS[.f...][Z]", read
// without the regular expression: lists read thousands of these at a time.
bool parseCommonForm(const QString &text, DateTimeFields &f)
{
    const qsizetype n = text.size();
    if (n < 19)
        return false;
    const int y1 = twoDigitsAt(text, 0), y2 = twoDigitsAt(text, 2);
    if (y1 < 0 || y2 < 0 || text.at(4) != u'-' || text.at(7) != u'-' ||
        (text.at(10) != u'T' && text.at(10) != u' ') || text.at(13) != u':' || text.at(16) != u':')
        return false;
    f.year = y1 * 100 + y2;
    f.month = twoDigitsAt(text, 5);
    f.day = twoDigitsAt(text, 8);
    f.hour = twoDigitsAt(text, 11);
    f.minute = twoDigitsAt(text, 14);
    f.second = twoDigitsAt(text, 17);
    if (f.month < 0 || f.day < 0 || f.hour < 0 || f.minute < 0 || f.second < 0)
        return false;
    qsizetype i = 19;
    if (i < n && (text.at(i) == u'.' || text.at(i) == u',')) {
        const qsizetype start = ++i;
        while (i < n && digitAt(text, i) >= 0)
            ++i;
        if (i == start)
            return false;
        f.micros = fractionMicros(QStringView(text).mid(start, i - start));
    }
    if (i < n && (text.at(i) == u'Z' || text.at(i) == u'z')) {
        f.zone = true;
        ++i;
    }
    return i == n;
}

bool parseAnyForm(const QString &text, DateTimeFields &f)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    f.year = m.captured(1).toInt();
    f.month = m.captured(2).toInt();
    f.day = m.captured(3).toInt();
    if (m.hasCaptured(4)) {
        f.hour = m.captured(4).toInt();
        f.minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
        f.second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        if (m.hasCaptured(7))
            f.micros = fractionMicros(m.capturedView(7));
    }
    if (m.hasCaptured(8)) {
        f.zone = true;
        if (m.hasCaptured(9)) {
            const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
            const int offH = m.captured(10).toInt();
            const int offM = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
            f.badOffset = offH > 23 || offM > 59;
            f.offsetSecs = sign * (offH * 3600 + offM * 60);
        }
    }
    return true;
}
} // namespace

std::optional<DateTime> DateTime::tryParse(const QString &text)
{
    DateTimeFields f;
    if (!parseCommonForm(text, f)) {
        f = DateTimeFields();
        if (!parseAnyForm(text, f))
            return std::nullopt;
    }

    const QDate date(f.year, f.month, f.day);
    if (!date.isValid())
        return std::nullopt;
    const QTime time(f.hour, f.minute, f.second, f.micros / 1000);
    if (!time.isValid())
        return std::nullopt;

    DateTime r;
    r.m_micro = f.micros % 1000;
    if (f.zone) {
        // Any zone designator makes the value UTC.
        if (f.badOffset)
            return std::nullopt;
        r.m_dt = QDateTime(date, time, Qt::UTC).addSecs(-f.offsetSecs);
    } else {
        r.m_dt = localDateTime(date, time);
        if (!r.m_dt.isValid())
            return std::nullopt;
    }
    return r;
}

DateTime DateTime::parse(const QString &text)
{
    if (auto r = tryParse(text))
        return *r;
    throw FormatException(QStringLiteral("Invalid date format: ") + text);
}

qint64 DateTime::microsecondsSinceEpoch() const
{
    return m_dt.toMSecsSinceEpoch() * 1000 + m_micro;
}

DateTime DateTime::toLocal() const
{
    if (isNull() || !isUtc())
        return *this;
    DateTime r = *this;
    r.m_dt = m_dt.toLocalTime();
    return r;
}

DateTime DateTime::toUtc() const
{
    if (isNull() || isUtc())
        return *this;
    DateTime r = *this;
    r.m_dt = m_dt.toUTC();
    return r;
}

DateTime DateTime::startOfDay() const
{
    if (isNull())
        return *this;
    DateTime r;
    r.m_dt = toLocal().date().startOfDay(Qt::LocalTime);
    return r;
}

DateTime DateTime::addMicroseconds(qint64 us) const
{
    if (isNull())
        return *this;
    return fromMicrosecondsSinceEpoch(microsecondsSinceEpoch() + us, isUtc());
}

DateTime DateTime::addDays(int days) const
{
    if (isNull())
        return *this;
    DateTime r = *this;
    r.m_dt = m_dt.addDays(days);
    return r;
}

namespace {
// Writes `value` as `width` digits (0 <= value < 10^width) and moves past them.
void putDigits(char16_t *&out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}

// YYYY-MM-DD into `out`; false for a year that four digits cannot hold.
bool putDate(char16_t *&out, QDate d)
{
    if (d.year() < 0 || d.year() > 9999)
        return false;
    putDigits(out, d.year(), 4);
    *out++ = u'-';
    putDigits(out, d.month(), 2);
    *out++ = u'-';
    putDigits(out, d.day(), 2);
    return true;
}

// Years beyond four digits are written the long way (a sign, more digits).
QString wideYearDate(QDate d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(d.month()), twoDigits(d.day()));
}
} // namespace

// Written into a fixed buffer: a register's export or import formats three of
// these per row, and QString::arg chains cost more than the rest of the row.
QString DateTime::dateText() const
{
    if (isNull())
        return {};
    const QDate d = date();
    char16_t buf[10];
    char16_t *out = buf;
    if (!putDate(out, d))
        return wideYearDate(d);
    return QString(reinterpret_cast<const QChar *>(buf), out - buf);
}

QString DateTime::toIso8601() const
{
    if (isNull())
        return {};
    const QDate d = date();
    const QTime t = time();
    char16_t buf[32];
    char16_t *out = buf;
    QString head;
    if (!putDate(out, d))
        head = wideYearDate(d);
    *out++ = u'T';
    putDigits(out, t.hour(), 2);
    *out++ = u':';
    putDigits(out, t.minute(), 2);
    *out++ = u':';
    putDigits(out, t.second(), 2);
    *out++ = u'.';
    putDigits(out, t.msec(), 3);
    if (m_micro != 0)
        putDigits(out, m_micro, 3);
    if (isUtc())
        *out++ = u'Z';
    return head.append(QStringView(buf, out - buf));
}

qint64 DateTime::wholeDaysBetween(const DateTime &from, const DateTime &to)
{
    // C++ integer division truncates toward zero, which is the rule we want.
    return (to.microsecondsSinceEpoch() - from.microsecondsSinceEpoch()) / kMicrosPerDay;
}
