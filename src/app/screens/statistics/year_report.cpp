/*
 * Builds the year's report as one HTML string and has HtmlPdf render it. toPdf writes the heading,
 * a table for each of the two charts and the drifting list, in that order. One lambda draws both
 * charts: it reads each count through fieldOf and passes a month's counts to stackedBar for the
 * coloured row. printReport runs toPdf on a worker thread, so it works from the report's own
 * copied values, the font family included.
 */
#include "year_report.h"

#include "screens/common/html_pdf.h"
#include "year_texts.h"

#include <algorithm>

namespace {
qint64 fieldOf(const MonthBar &bar, const QString &field)
{
    // The count is found by property name at run time, so a ChartPart field must match a MonthBar
    // property exactly; the compiler does not check it.
    const QMetaObject &meta = MonthBar::staticMetaObject;
    return meta.property(meta.indexOfProperty(field.toLatin1().constData()))
        .readOnGadget(&bar)
        .toLongLong();
}

QString tableStart()
{
    return QStringLiteral("<table dir=\"rtl\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                          "cellpadding=\"4\" style=\"border-collapse: collapse;\">");
}

// A stacked bar drawn as one row of coloured cells, its length the month's
// share of the busiest month; starts at the right as the screen's bars stand
// on the right-to-left axis.
QString stackedBar(const QList<std::pair<qint64, QString>> &parts, qint64 scale)
{
    QStringList cells;
    qint64 sum = 0;
    for (const auto &[count, colour] : parts) {
        if (count <= 0)
            continue;
        sum += count;
        // On a scale of 40, a count of 10 gives 25 percent. The division drops the fraction, so 1
        // of 250 would give 0 and is raised to 1 to keep a cell. The scale must not be 0.
        const int percent = std::max(1, int(count * 100 / scale));
        cells.append(QStringLiteral("<td width=\"%1%\" bgcolor=\"%2\"></td>").arg(percent).arg(colour));
    }
    if (sum == 0)
        return {};
    // The blank remainder comes from the whole sum, not from the rounded cells: counts of 20, 5
    // and 5 on a scale of 40 draw 50, 12 and 12, and the rest is 100 - 75 = 25.
    const int rest = 100 - int(sum * 100 / scale);
    if (rest > 0)
        cells.append(QStringLiteral("<td width=\"%1%\"></td>").arg(rest));
    std::reverse(cells.begin(), cells.end());
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                          "border=\"0\" height=\"12\"><tr>") +
           cells.join(QString()) + QStringLiteral("</tr></table>");
}
} // namespace

QString YearReport::fileName(qint64 msSinceEpoch) const
{
    // dateText becomes part of a file name, so it must not contain a path separator.
    return QStringLiteral("service_statistics_") + dateText + QLatin1Char('_') +
           QString::number(msSinceEpoch) + QStringLiteral(".pdf");
}

QByteArray YearReport::toPdf() const
{
    const QString title = YearTexts::screenTitle();
    QString html = QStringLiteral("<html><body dir=\"rtl\">");
    html += QStringLiteral("<h2 align=\"center\">") + title + QStringLiteral("</h2>");
    html += HtmlPdf::heading(priestName, churchName, dateText) + QStringLiteral("</p>");

    // Both scales start at 1 because stackedBar divides by them, even when each month is 0.
    qint64 scale = 1;
    qint64 stateScale = 1;
    for (const MonthBar &b : bars) {
        scale = std::max(scale, b.total);
        stateScale = std::max(stateScale, b.stateTotal);
    }

    const auto chart = [&](const QString &title, const QList<ChartPart> &parts, qint64 scale,
                           bool withTotal) {
        html += QStringLiteral("<h3 align=\"right\">") + title + QStringLiteral("</h3>") +
                tableStart();
        QStringList heads{QStringLiteral("الشهر"), QString()};
        for (const ChartPart &p : parts)
            heads.append(p.label);
        if (withTotal)
            heads.append(QStringLiteral("المجموع"));
        html += HtmlPdf::headRow(heads);
        for (const MonthBar &b : bars) {
            QList<std::pair<qint64, QString>> pieces;
            QStringList cells{YearTexts::monthTitle(b.year, b.month), QString()};
            for (const ChartPart &p : parts) {
                const qint64 n = fieldOf(b, p.field);
                pieces.append({n, HtmlPdf::toneColour(p.tone)});
                cells.append(QString::number(n));
            }
            // The second cell was left empty for the bar, which can be drawn once the month's
            // counts are gathered.
            cells[1] = stackedBar(pieces, scale);
            if (withTotal)
                cells.append(QStringLiteral("<b>") + QString::number(b.total) +
                             QStringLiteral("</b>"));
            html += HtmlPdf::row(cells);
        }
        html += QStringLiteral("</table>");
    };
    chart(YearTexts::monthlyChartTitle(), StatisticsScreenState::statusParts(), scale, true);
    chart(YearTexts::stateChartTitle(), StatisticsScreenState::stateParts(), stateScale, false);

    html += QStringLiteral("<h3 align=\"right\">") + YearTexts::driftingTitle() +
            QStringLiteral("</h3><p align=\"right\">") + YearTexts::driftingMeaning() +
            QStringLiteral("</p>");
    if (drifting.isEmpty()) {
        html += QStringLiteral("<p align=\"right\">") + YearTexts::nobodyDrifting() +
                QStringLiteral("</p>");
    } else {
        html += tableStart() + HtmlPdf::headRow({QStringLiteral("الاسم"), QStringLiteral("المدة")});
        // The name is escaped so that an ampersand or angle bracket in it prints as typed instead
        // of being read as markup.
        for (const DriftingLine &line : drifting)
            html += HtmlPdf::row({line.fullName.toHtmlEscaped(), line.text});
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return HtmlPdf::render(html, title + QLatin1Char(' ') + dateText, fontFamily, 11);
}
