#include "year_report.h"

#include "utils/app_exception.h"
#include "year_texts.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {
// Theme's colours of the code tables' tones.
QString colourOf(const QString &tone)
{
    if (tone == QLatin1String("green"))
        return QStringLiteral("#4CAF50");
    if (tone == QLatin1String("orange"))
        return QStringLiteral("#FF9800");
    if (tone == QLatin1String("red"))
        return QStringLiteral("#F44336");
    return QStringLiteral("#2196F3");
}

qint64 fieldOf(const MonthBar &bar, const QString &field)
{
    const QMetaObject &meta = MonthBar::staticMetaObject;
    return meta.property(meta.indexOfProperty(field.toLatin1().constData()))
        .readOnGadget(&bar)
        .toLongLong();
}

// Rich-text tables run left to right whatever their direction: the cells of a
// row are given in reverse so that the first comes first from the right.
QString row(QStringList cells, const QString &tag = QStringLiteral("td"),
            const QString &attributes = {})
{
    std::reverse(cells.begin(), cells.end());
    QString out = QStringLiteral("<tr>");
    for (const QString &cell : std::as_const(cells))
        out += QLatin1Char('<') + tag + attributes + QStringLiteral(" align=\"right\">") + cell +
               QStringLiteral("</") + tag + QLatin1Char('>');
    return out + QStringLiteral("</tr>");
}

QString heading(const QStringList &cells)
{
    return row(cells, QStringLiteral("th"), QStringLiteral(" bgcolor=\"#E3F2FD\""));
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
        const int percent = std::max(1, int(count * 100 / scale));
        cells.append(QStringLiteral("<td width=\"%1%\" bgcolor=\"%2\"></td>").arg(percent).arg(colour));
    }
    if (sum == 0)
        return {};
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
    return QStringLiteral("service_statistics_") + dateText + QLatin1Char('_') +
           QString::number(msSinceEpoch) + QStringLiteral(".pdf");
}

QByteArray YearReport::toPdf() const
{
    const QString title = YearTexts::screenTitle();
    QString html = QStringLiteral("<html><body dir=\"rtl\">");
    html += QStringLiteral("<h2 align=\"center\">") + title + QStringLiteral("</h2>");
    html += QStringLiteral("<p align=\"right\">") + priestName.toHtmlEscaped() +
            QStringLiteral("<br/>") + churchName.toHtmlEscaped() + QStringLiteral("<br/>") +
            // Embedded left to right: a bare date in right-to-left text shows its
            // parts in reverse order.
            QStringLiteral("التاريخ: \u202A") + dateText + QStringLiteral("\u202C</p>");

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
        html += heading(heads);
        for (const MonthBar &b : bars) {
            QList<std::pair<qint64, QString>> pieces;
            QStringList cells{YearTexts::monthTitle(b.year, b.month), QString()};
            for (const ChartPart &p : parts) {
                const qint64 n = fieldOf(b, p.field);
                pieces.append({n, colourOf(p.tone)});
                cells.append(QString::number(n));
            }
            cells[1] = stackedBar(pieces, scale);
            if (withTotal)
                cells.append(QStringLiteral("<b>") + QString::number(b.total) +
                             QStringLiteral("</b>"));
            html += row(cells);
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
        html += tableStart() + heading({QStringLiteral("الاسم"), QStringLiteral("المدة")});
        for (const DriftingLine &line : drifting)
            html += row({line.fullName.toHtmlEscaped(), line.text});
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(title + QLatin1Char(' ') + dateText);
        writer.setCreator(QStringLiteral("Qelvora"));

        QTextDocument doc;
        QFont font;
        if (!fontFamily.isEmpty())
            font.setFamily(fontFamily);
        font.setPointSize(11);
        doc.setDefaultFont(font);
        QTextOption option = doc.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight);
        doc.setDefaultTextOption(option);
        doc.setHtml(html);
        doc.print(&writer);
    }
    if (buffer.data().isEmpty())
        throw AppException(QStringLiteral("تعذر إنشاء ملف PDF"));
    return buffer.data();
}
