#pragma once

#include <QDate>
#include <QString>

class MonthTally;
class CalendarDay;

// What the year's screens write and announce: month and weekday names, counts of
// confessions in Arabic grammar, and the sentences a screen reader hears for a
// bar, a day and a drifting confessor. Digits are plain decimal digits.
namespace YearTexts {

// 1..12 → "يناير" … "ديسمبر"; empty outside.
QString monthName(int month);
// Qt's weekday (1 Monday … 7 Sunday) → its Arabic name; empty outside.
QString weekdayName(int dayOfWeek);
// "نوفمبر 2026".
QString monthTitle(int year, int month);

// A number of confessions as Arabic counts them: none, one, two, three to ten
// (plural), eleven to ninety-nine (singular, accusative), and for larger
// numbers by their last two digits (100 and 101 take the plain singular).
QString confessionCount(qint64 count);

// A bar: "نوفمبر 2026: 34 مكتمل، 3 لم يحضر، 5 قيد الانتظار", then the other
// statuses when there are any.
QString monthAnnouncement(const MonthTally &month);
// The spiritual state of a month: "نوفمبر 2026: 4 جيدة، 2 متوسطة، 1 صعبة".
QString stateAnnouncement(const MonthTally &month);
// A day of the calendar: "السبت 12 ديسمبر: 4 اعترافات".
QString dayAnnouncement(const QDate &date, qint64 total);
// What the day's marks show, by status, the empty ones left out:
// "3 مكتمل، 1 قيد الانتظار"; empty for a day without bookings.
QString dayBreakdown(const CalendarDay &day);
// "آخر اعتراف منذ 49 يوم — عادةً كل 21 يوم".
QString driftLine(qint64 daysSince, qint64 usualIntervalDays);

// The screen's and the printout's headings.
QString screenTitle();
QString monthlyChartTitle();
QString stateChartTitle();
QString driftingTitle();
// The one line that says what the drifting list is.
QString driftingMeaning();
// In its place when nobody drifts.
QString nobodyDrifting();

// The label of the fourth part of a bar (every status besides the three).
QString otherStatusesLabel();

} // namespace YearTexts
