#pragma once

// One XML part of the package as a stream of tokens. XmlPart reads through
// QXmlStreamReader: the small parts always, the large ones when the scanner
// leaves them, and every part when the reader is asked for the reference read.
// The readers of the parts are templates over the kind of part, so that both
// kinds give the same cells by the same code.

#include "services/xlsx_package.h"

#include <QXmlStreamReader>

namespace Xlsx::detail {

using namespace Qt::StringLiterals;

[[noreturn]] void refuseMalformed(const QString &part);

// One XML part through QXmlStreamReader, fed as it runs dry.
class XmlPart {
public:
    XmlPart(Package &package, const QString &name) : m_input(package, name), m_name(name)
    {
        m_xml.setNamespaceProcessing(true);
    }

    const QString &name() const { return m_name; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token. Malformed XML, a document type (no part has one; entity
    // tricks come through it) and a part ending early are refused.
    QXmlStreamReader::TokenType next();

    // The current element's local name.
    bool is(QLatin1StringView localName) const { return m_xml.name() == localName; }

    // An unqualified attribute of the current start element.
    QStringView attribute(QLatin1StringView localName);

    QStringView rawAttribute(QLatin1StringView localName) { return attribute(localName); }

    // The current text token, added to `out`.
    void appendText(QString &out) const { out += m_xml.text(); }

private:
    bool feed();

    PartInput m_input;
    QString m_name;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    QXmlStreamAttributes m_attributes;
};

bool isElement(QXmlStreamReader &xml, QStringView localName);

// An attribute by its local name, whatever its prefix; `qualified` asks for one
// in a namespace (the relationship id), unqualified otherwise.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView localName,
                      bool qualified = false);

// Calls onStart() on each start element of the part, to the part's end.
template <class Part, class OnStart>
void forEachStartElement(Part &part, OnStart onStart)
{
    for (;;) {
        const auto token = part.next();
        if (token == QXmlStreamReader::EndDocument)
            return;
        if (token == QXmlStreamReader::StartElement)
            onStart();
    }
}

// Passes over the current element and all it holds.
template <class Part>
void skipElement(Part &part)
{
    int depth = 1;
    while (depth > 0) {
        const auto token = part.next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::EndDocument)
            refuseMalformed(part.name());
    }
}

} // namespace Xlsx::detail
