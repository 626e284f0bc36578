#include "daily_schedule.h"

#include "models/confession.h"
#include "models/confession_labels.h"
#include "utils/app_exception.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

DailySchedule DailySchedule::fromRows(const Rows &rows, const QString &priestName,
                                      const QString &churchName, const QString &dateText)
{
    DailySchedule s{priestName, churchName, dateText, {}, {}};
    s.lines.reserve(rows.size());
    for (const Row &row : rows) {
        Line line;
        line.name = row.value(QStringLiteral("confessor_name")).toString();
        const QString time = row.value(QStringLiteral("confession_time")).toString();
        try {
            line.time = Confession::parseTimeOfDay(time).toText();
        } catch (const FormatException &) {
            line.time = time; // shown as stored rather than lost
        }
        const QVariant duration = row.value(QStringLiteral("duration"));
        if (!Row::isNullValue(duration))
            line.duration = duration.toLongLong();
        // Named as the day list names it.
        line.statusLabel = ConfessionLabels::statusLabel(row.value(QStringLiteral("status")));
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
    return QStringLiteral("daily_confessions_") + dateText + QLatin1Char('_') +
           QString::number(msSinceEpoch) + QLatin1Char('.') + extension;
}

QList<Xlsx::Sheet> DailySchedule::workbook() const
{
    Xlsx::Sheet sheet{dateText, {}};
    QVariantList heading;
    for (const QString &h : headings())
        heading.append(h);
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
    html += QStringLiteral("<p align=\"right\">") + priestName.toHtmlEscaped() +
            QStringLiteral("<br/>") + churchName.toHtmlEscaped() + QStringLiteral("<br/>") +
            // Embedded left to right: a bare date in right-to-left text shows
            // its parts in reverse order.
            QStringLiteral("التاريخ: \u202A") + dateText + QStringLiteral("\u202C<br/>") +
            QStringLiteral("عدد الاعترافات: ") + QString::number(lines.size()) +
            QStringLiteral("</p>");
    html += QStringLiteral("<table dir=\"rtl\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                           "cellpadding=\"6\" style=\"border-collapse: collapse;\"><thead><tr>");
    // The rich-text tables of Qt run left to right whatever the direction of
    // their text: the columns are laid in reverse so that the name comes first
    // from the right.
    QStringList heads = headings();
    std::reverse(heads.begin(), heads.end());
    for (const QString &h : std::as_const(heads))
        html += QStringLiteral("<th bgcolor=\"#E3F2FD\" align=\"right\">") + h +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    for (const Line &line : lines) {
        html += QStringLiteral("<tr>");
        QStringList cells = cellsOf(line);
        std::reverse(cells.begin(), cells.end());
        for (const QString &cell : std::as_const(cells))
            html += QStringLiteral("<td align=\"right\">") + cell.toHtmlEscaped() +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table></body></html>");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("جدول الاعترافات اليومية ") + dateText);
        writer.setCreator(QStringLiteral("Qelvora"));

        QTextDocument doc;
        QFont font;
        if (!fontFamily.isEmpty())
            font.setFamily(fontFamily);
        font.setPointSize(12);
        doc.setDefaultFont(font);
        QTextOption option = doc.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight);
        doc.setDefaultTextOption(option);
        doc.setHtml(html);
        // Laid out on the writer's pages (a long day runs on), numbered.
        doc.print(&writer);
    }
    if (buffer.data().isEmpty())
        throw AppException(QStringLiteral("تعذر إنشاء ملف PDF"));
    return buffer.data();
}
