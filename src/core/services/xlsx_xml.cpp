/*
 * Drives QXmlStreamReader over a part that arrives in chunks, turning its errors into refusals,
 * and looks up elements and attributes by local name.
 */
#include "services/xlsx_xml.h"

#include "utils/bidi.h"

namespace Xlsx::detail {

[[noreturn]] void refuseMalformed(const QString &part)
{
    refuse(QStringLiteral("الملف تالف: بيانات الجزء %1 ليست XML صالحاً").arg(Bidi::path(part)));
}

QXmlStreamReader::TokenType XmlPart::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // Running out of input is recoverable: the next chunk is added and reading resumes.
            // Once the part has no more bytes, the same error means the document is cut off.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                continue;
            refuseMalformed(m_name);
        }
        if (token == QXmlStreamReader::DTD)
            refuseMalformed(m_name);
        return token;
    }
}

QStringView XmlPart::attribute(QLatin1StringView localName)
{
    // Kept in a member because the returned view points into it; the next call replaces it.
    m_attributes = m_xml.attributes();
    for (const QXmlStreamAttribute &a : std::as_const(m_attributes)) {
        if (a.name() == localName && a.namespaceUri().isEmpty())
            return a.value();
    }
    return {};
}

bool XmlPart::feed()
{
    // Emptied first because readInto adds to what the buffer holds, and old bytes would be parsed
    // twice.
    m_chunk.clear();
    if (!m_input.readInto(m_chunk))
        return false;
    m_xml.addData(m_chunk);
    return true;
}

bool isElement(QXmlStreamReader &xml, QStringView localName)
{
    return xml.name() == localName;
}

QStringView attribute(const QXmlStreamAttributes &attributes, QStringView localName, bool qualified)
{
    for (const QXmlStreamAttribute &a : attributes) {
        // With `qualified` the attribute must have a namespace, without it must have none: r:id
        // matches only the first, id only the second.
        if (a.name() == localName && a.namespaceUri().isEmpty() != qualified)
            return a.value();
    }
    return {};
}

} // namespace Xlsx::detail
