/*
 * Turns worksheet parts into rows of optional cell texts, with one cell budget drawn down across
 * the sheets. For each sheet, forEachRow settles the position of each row, readRow gathers its
 * cells into a scratch list, and readCell resolves one cell by its type. readRow and readCell both
 * consume their element through its end tag, and the loop that called them relies on this to keep
 * its place. Large sheets are walked twice, the first time only to count rows.
 */
#include "services/xlsx_sheet.h"

#include "services/xlsx_cells.h"
#include "services/xlsx_scanner.h"
#include "utils/bidi.h"

namespace Xlsx::detail {

namespace {

// Holds references to the package, the shared texts and the budget, so these must outlive it. The
// scratch members are reused from row to row and sheet to sheet to save allocations.
class SheetReader {
public:
    SheetReader(Package &package, const QList<QString> &shared, qint64 &cellBudget, bool scan)
        : m_package(package), m_shared(shared), m_cellBudget(cellBudget), m_scan(scan)
    {
    }

    ReadSheet read(const SheetEntry &entry)
    {
        const qint64 declared = m_package.declaredSize(entry.part);
        // Counting first refuses a sheet with too many rows before any of its cells are stored. A
        // negative declared size takes this pass too. The pass works on a copy of the budget, so
        // the real read below starts with the full amount.
        if (declared < 0 || declared >= m_package.limits().countRowsThreshold()) {
            qint64 untouched = m_cellBudget;
            readPart(m_package, entry.part, untouched, m_scan, [&](auto &part) {
                countRows(part, entry.name);
                return 0;
            });
        }
        // If the scanner gives up midway, the lambda runs again from the start of the part. That
        // is sound because the sheet is built in a local of read() and readPart restores the
        // budget.
        return readPart(m_package, entry.part, m_cellBudget, m_scan,
                        [&](auto &part) { return read(part, entry.name); });
    }

private:
    // Calls onRow(part, position) on each <row> of the sheet's data, its
    // position (from 0) the "r" it names or the one after the row before. A
    // position past the bound refuses the sheet.
    template <class Part, class OnRow>
    void forEachRow(Part &part, const QString &sheetName, OnRow onRow)
    {
        // Starts at -1 so that a first row without a position lands on 0.
        qint64 rowIndex = -1;
        bool inData = false;
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::EndElement && part.is("sheetData"_L1)) {
                inData = false;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Until the data begins, elements are entered rather than skipped; skipping the root
            // would skip the sheet data inside it.
            if (!inData) {
                inData = part.is("sheetData"_L1);
                continue;
            }
            if (!part.is("row"_L1)) {
                skipElement(part);
                continue;
            }
            const QStringView r = part.attribute("r"_L1);
            bool ok = false;
            const qint64 number = r.isEmpty() ? 0 : wholeNumber(r, &ok);
            // The "r" counts from 1: r="5" gives 4, and a following row without one gives 5. An
            // "r" of 0, or one that is not a whole number, is treated as absent. Positions may
            // repeat or go backwards.
            rowIndex = ok && number > 0 ? number - 1 : rowIndex + 1;
            if (rowIndex >= m_package.limits().maxRows)
                refuse(QStringLiteral("الورقة «%1» تحتوي على أكثر من %2 صف، وهو الحد الأقصى المسموح به")
                           .arg(Bidi::isolate(sheetName))
                           .arg(m_package.limits().maxRows));
            // The callback has to consume the row through its end tag, otherwise the row's cells
            // would turn up in this loop.
            onRow(part, rowIndex);
        }
    }

    // The first pass over a large sheet: its rows are counted, none is kept.
    template <class Part>
    void countRows(Part &part, const QString &sheetName)
    {
        forEachRow(part, sheetName, [](Part &p, qint64) { skipElement(p); });
    }

    template <class Part>
    ReadSheet read(Part &part, const QString &sheetName)
    {
        ReadSheet sheet;
        sheet.name = sheetName;
        qint64 lastUsed = -1;
        forEachRow(part, sheetName, [&](Part &p, qint64 rowIndex) {
            // A row without values is neither stored nor charged; it costs something only as a gap
            // before a later row that has one.
            if (!readRow(p))
                return;
            if (sheet.rows.size() <= rowIndex) {
                // Charged before the list grows, so a far position cannot allocate past the
                // budget. If the first row with a value is r="5", it costs 5 here, on top of the
                // cell positions readRow has already charged.
                m_cellBudget -= rowIndex + 1 - sheet.rows.size();
                if (m_cellBudget < 0)
                    refuseTooManyCells();
                sheet.rows.resize(qsizetype(rowIndex + 1));
            }
            // A copy of its own size: m_row keeps the room of the widest row
            // so far, which every narrow row after a wide one would hold too.
            sheet.rows[qsizetype(rowIndex)] = QList<CellText>(m_row.cbegin(), m_row.cend());
            lastUsed = std::max(lastUsed, rowIndex);
        });
        sheet.rows.resize(qsizetype(lastUsed + 1));
        return sheet;
    }

    // Reads one <row> into m_row; false when it holds no value at all.
    template <class Part>
    bool readRow(Part &part)
    {
        m_row.clear();
        m_row.reserve(m_width);
        int column = -1;
        int lastUsed = -1;
        for (;;) {
            const auto token = part.next();
            // Child elements are consumed whole below, so the first end tag seen here is the row's
            // own.
            if (token == QXmlStreamReader::EndElement)
                break; // </row>
            if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(part.name());
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!part.is("c"_L1)) {
                skipElement(part);
                continue;
            }
            const auto reference = part.rawAttribute("r"_L1);
            // A cell without a reference follows the one before it. The reference and type are
            // read before readCell, which moves the reader on and ends the life of these views.
            column = reference.isEmpty() ? column + 1 : columnOf(reference);
            const CellType type = cellType(part.rawAttribute("t"_L1));
            // Read even when the column turns out to be unusable, since this is what moves the
            // reader past the cell.
            CellText value = readCell(part, type);
            if (column < 0 || column >= MaxColumns) {
                column = std::max(column, 0); // a cell no sheet can hold is dropped
                continue;
            }
            // Only a missing value is passed over; an empty text is a value and is stored.
            if (!value)
                continue;
            if (m_row.size() <= column) {
                // Gaps are charged as well: A1 then D1 costs 1, then 3 for B to D. A cell that
                // falls within the present width costs nothing more.
                m_cellBudget -= column + 1 - m_row.size();
                if (m_cellBudget < 0)
                    refuseTooManyCells();
                m_row.resize(column + 1);
            }
            m_row[column] = std::move(value);
            lastUsed = std::max(lastUsed, column);
        }
        m_width = std::max<qsizetype>(m_width, m_row.size());
        return lastUsed >= 0;
    }

    // The value of the <c> the reader stands on; the reader is left on its end.
    template <class Part>
    CellText readCell(Part &part, CellType type)
    {
        CellText out;
        bool haveValue = false;
        m_text.truncate(0); // keeps its room
        int depth = 1;
        // Child elements are consumed by the calls below, so only the cell's own end tag brings
        // the depth to 0.
        while (depth > 0) {
            const auto token = part.next();
            if (token == QXmlStreamReader::StartElement) {
                if (part.is("v"_L1)) {
                    haveValue = true;
                    // If the cell has several <v> elements, the last one counts.
                    m_text.truncate(0);
                    readText(part);
                } else if (part.is("is"_L1)) {
                    out = cleanText(readRichText(part));
                } else {
                    skipElement(part); // the formula, extensions
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::EndDocument) {
                refuseMalformed(part.name());
            }
        }
        // An inline cell takes its text from <is> alone and ignores any <v>; the other types do
        // the reverse.
        if (type == CellType::Inline)
            return out;
        if (!haveValue)
            return std::nullopt;
        switch (type) {
        case CellType::Number:
            return numberText(m_text);
        case CellType::Shared: {
            bool ok = false;
            const qint64 index = wholeNumber(QStringView(m_text).trimmed(), &ok);
            // An index outside the shared texts leaves the cell without a value instead of
            // refusing the file. With 3 texts, 0 to 2 are accepted.
            if (!ok || index < 0 || index >= m_shared.size())
                return std::nullopt;
            return m_shared[qsizetype(index)];
        }
        case CellType::Boolean: {
            const QStringView v = QStringView(m_text).trimmed();
            if (v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0)
                return QStringLiteral("TRUE");
            if (v == u"0" || v.compare(u"false", Qt::CaseInsensitive) == 0)
                return QStringLiteral("FALSE");
            return std::nullopt;
        }
        case CellType::Text:
            return cleanText(m_text);
        // An error cell counts as having no value; inline cells have already returned above.
        case CellType::Error:
        case CellType::Inline:
            break;
        }
        return std::nullopt;
    }

    // The text of the element the reader stands on, into m_text.
    template <class Part>
    void readText(Part &part)
    {
        // The text may arrive in several pieces, for instance around a character reference or a
        // chunk boundary, so it is appended until the end tag.
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::Characters)
                part.appendText(m_text);
            else if (token == QXmlStreamReader::EndElement)
                return;
            else if (token == QXmlStreamReader::StartElement)
                skipElement(part);
            else if (token == QXmlStreamReader::EndDocument)
                refuseMalformed(part.name());
        }
    }

    Package &m_package;
    const QList<QString> &m_shared;
    // The caller's own counter, so what one sheet spends is gone for the next.
    qint64 &m_cellBudget;
    bool m_scan;
    QList<CellText> m_row;
    // The widest row so far, kept across sheets; it only sizes the reservation in readRow and has
    // no effect on results.
    qsizetype m_width = 0;
    QString m_text;
};

} // namespace

QList<ReadSheet> readSheets(Package &package, const QList<SheetEntry> &entries,
                            const QList<QString> &shared, qint64 &cellBudget, bool scan)
{
    QList<ReadSheet> sheets;
    sheets.reserve(entries.size());
    // A single reader for all the entries, so its scratch room carries over; the result keeps the
    // order of the entries.
    SheetReader reader(package, shared, cellBudget, scan);
    for (const SheetEntry &entry : entries)
        sheets.append(reader.read(entry));
    return sheets;
}

} // namespace Xlsx::detail
