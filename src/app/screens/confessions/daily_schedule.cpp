/*
 * Reduces the day's confessions to plain display lines once, then lays the same lines out either
 * as a workbook or as HTML rendered to a PDF. The two share headings() and the order of the
 * columns; they differ in the duration, a number in the workbook and a text in the printout.
 * Nothing here reaches for a screen or the database, so the caller can build and encode a schedule
 * on a worker thread.
 */
#include "daily_schedule.h"

#include "models/confession.h"
#include "models/confession_labels.h"
#include "screens/common/html_pdf.h"
#include "utils/app_exception.h"
#include "utils/number_parsing.h"


DailySchedule DailySchedule::fromConfessions(const QList<DayConfession> &confessions,
                                             const QString &priestName,
                                             const QString &churchName, const QString &dateText)
{
    // Filled by position: swapping two of the struct's text fields would still compile and mix up
    // the values. The font is left empty for the caller to set.
    DailySchedule s{priestName, churchName, dateText, {}, {}};
    s.lines.reserve(confessions.size());
    for (const DayConfession &c : confessions) {
        Line line;
        line.name = c.confessorName;
        try {
            line.time = Confession::parseTimeOfDay(c.time).toText();
        } catch (const FormatException &) {
            line.time = c.time; // shown as stored rather than lost
        }
        // A blank duration stays unset and prints as a dash; a text that is no integer counts as
        // 0, and "15" gives 15.
        if (c.duration)
            line.duration = parseInteger(*c.duration).value_or(0);
        // Named as the day list names it.
        line.statusLabel = ConfessionLabels::statusLabel(c.status);
        s.lines.append(line);
    }
    return s;
}

QStringList DailySchedule::headings()
{
    return {QStringLiteral("الاسم"), QStringLiteral("الوقت"), QStringLiteral("المدة"),
            QStringLiteral("الحالة")};
}

QString DailySchedule::durationText(const std::optional<qint64> &minutes)
{
    return minutes ? QString::number(*minutes) + QStringLiteral(" دقيقة") : QStringLiteral("—");
}

QStringList DailySchedule::cellsOf(const Line &line)
{
    return {line.name, line.time, durationText(line.duration), line.statusLabel};
}

QString DailySchedule::fileName(qint64 msSinceEpoch, const QString &extension) const
{
    // The extension comes without its dot: 2024-05-01, 1714550000000 and "pdf" give
    // daily_confessions_2024-05-01_1714550000000.pdf.
    return QStringLiteral("daily_confessions_") + dateText + QLatin1Char('_') +
           QString::number(msSinceEpoch) + QLatin1Char('.') + extension;
}

QList<Xlsx::Sheet> DailySchedule::workbook() const
{
    Xlsx::Sheet sheet{dateText, {}};
    QVariantList heading;
    for (const QString &h : headings())
        heading.append(h);
    // Index 2 is the duration in headings(); the unit moves into the heading because the cells
    // hold bare numbers.
    heading[2] = QStringLiteral("المدة (دقيقة)");
    sheet.rows.append(heading);
    for (const Line &line : lines) {
        sheet.rows.append({line.name, line.time,
                           line.duration ? QVariant(*line.duration) : QVariant(),
                           line.statusLabel});
    }
    return {sheet};
}

QByteArray DailySchedule::toPdf() const
{
    QString html;
    html += QStringLiteral("<html><body dir=\"rtl\">");
    html += QStringLiteral("<h2 align=\"center\">جدول الاعترافات اليومية</h2>");
    // No paragraph is opened in this function, so the closing tag pairs with one that heading()
    // has to leave open.
    html += HtmlPdf::heading(priestName, churchName, dateText) + QStringLiteral("<br/>") +
            QStringLiteral("عدد الاعترافات: ") + QString::number(lines.size()) +
            QStringLiteral("</p>");
    html += QStringLiteral("<table dir=\"rtl\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                           "cellpadding=\"6\" style=\"border-collapse: collapse;\"><thead>");
    html += HtmlPdf::headRow(headings());
    html += QStringLiteral("</thead><tbody>");
    for (const Line &line : lines) {
        // Names are free text and may hold < or &, so cells are escaped before row() puts markup
        // around them.
        QStringList cells = cellsOf(line);
        for (QString &cell : cells)
            cell = cell.toHtmlEscaped();
        html += HtmlPdf::row(cells);
    }
    html += QStringLiteral("</tbody></table></body></html>");
    return HtmlPdf::render(html, QStringLiteral("جدول الاعترافات اليومية ") + dateText, fontFamily,
                           12);
}
