#pragma once

// A cell's place and value: column references, the kinds of value, the text
// of a number, of a shared or inline string item, and the writers' escapes.

#include "services/xlsx_xml.h"

#include <optional>

namespace Xlsx::detail {

constexpr int MaxColumns = 16384; // XFD, the last column any spreadsheet program has

[[noreturn]] void refuseTooManyCells();

// Never a null QString: an empty text is a value.
QString cleanText(const QString &text);

// A number's shortest decimal text that reads back to the same value: 25, 25.5,
// 1012345678 (never 1.012345678E9), with an exponent only for the very large
// and the very small. Nothing for a text that is no number.
std::optional<QString> numberText(QStringView raw);

// A whole number as QStringView::toLongLong reads it. Plain digits, what
// nearly every row number and shared-string index is, are read here directly:
// the general reader costs more than the rest of a cell.
qint64 wholeNumber(QStringView text, bool *ok);

// "BC12" → 54 (the column, from 0); -1 when it names none.
template <class View>
int columnOf(View reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        char16_t c = char16_t(reference[i].unicode());
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        if (column > MaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

enum class CellType { Number, Shared, Inline, Text, Boolean, Error };

template <class View>
CellType cellType(View t)
{
    if (t.isEmpty() || t == "n"_L1)
        return CellType::Number;
    if (t == "s"_L1)
        return CellType::Shared;
    if (t == "inlineStr"_L1)
        return CellType::Inline;
    if (t == "b"_L1)
        return CellType::Boolean;
    if (t == "e"_L1)
        return CellType::Error;
    return CellType::Text; // "str" (a formula's text), "d" (an ISO date)
}

// The rich text of a string item (<si> or <is>): its <t> texts joined, runs
// included, phonetic guides (<rPh>) left out. The reader stands on the item's
// start; it is left on the item's end.
template <class Part>
QString readRichText(Part &part)
{
    QString text;
    int depth = 1;
    bool inText = false;
    while (depth > 0) {
        const auto token = part.next();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (part.is("rPh"_L1) || part.is("phoneticPr"_L1)) {
                skipElement(part);
                break;
            }
            ++depth;
            inText = part.is("t"_L1);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                part.appendText(text);
            break;
        case QXmlStreamReader::EndDocument:
            refuseMalformed(part.name());
        default:
            break;
        }
    }
    return text;
}

} // namespace Xlsx::detail
