/*
 * Goes from the package to its worksheets: it finds the workbook part, reads its relationships,
 * and uses them to locate the listed sheets and the shared texts. The shared texts are read before
 * the sheets because cells refer to them by index. Both draw on one cell budget, so a workbook
 * with many shared texts has less left for its cells.
 */
#include "services/xlsx_workbook.h"

#include "services/xlsx_cells.h"
#include "services/xlsx_scanner.h"
#include "services/xlsx_sheet.h"

namespace Xlsx::detail {

namespace {

[[noreturn]] void refuseNoWorkbook()
{
    refuse(QStringLiteral("الملف لا يحتوي على مصنف Excel"));
}

// The worksheets in the order the workbook lists them; chart sheets and the
// other kinds are left out.
QList<SheetEntry> readSheetList(Package &package, const QString &workbook,
                                const QHash<QString, Relationship> &relationships)
{
    QList<SheetEntry> out;
    XmlPart part(package, workbook);
    bool root = true;
    forEachStartElement(part, [&] {
        // The first element has to be the workbook root; the flag also reveals, after the loop,
        // that no element was seen.
        if (root) {
            if (!isElement(part.xml(), u"workbook"))
                refuseNoWorkbook();
            root = false;
            return;
        }
        if (!isElement(part.xml(), u"sheet"))
            return;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        // The id is looked up as an attribute in a namespace, as in r:id, so a plain id is not
        // taken for it.
        const auto found = relationships.constFind(attribute(attributes, u"id", true).toString());
        if (found == relationships.constEnd() || found->type != u"worksheet")
            return;
        // A listed worksheet whose part is absent refuses the file, whereas an entry of another
        // kind is just left out.
        if (!package.has(found->target))
            refuseDamaged();
        out.append({attribute(attributes, u"name").toString(), found->target});
    });
    if (root)
        refuseNoWorkbook();
    return out;
}

QList<QString> readSharedStrings(Package &package, const QString &name, qint64 &cellBudget,
                                 bool scan)
{
    // Without this part the list is empty, and readCell then gives no value for any cell that
    // refers to it.
    if (name.isEmpty() || !package.has(name))
        return {};
    return readPart(package, name, cellBudget, scan, [&cellBudget](auto &part) {
        QList<QString> out;
        forEachStartElement(part, [&] {
            if (part.is("sst"_L1)) {
                const qint64 count = part.attribute("uniqueCount"_L1).toLongLong();
                // The declared count is only a hint, capped by the budget so that a false one
                // cannot reserve too much: 5000 with a budget of 1000 reserves 1000.
                if (count > 0)
                    out.reserve(qsizetype(std::min(count, cellBudget)));
            } else if (part.is("si"_L1)) {
                if (--cellBudget < 0)
                    refuseTooManyCells();
                // Empty texts are appended too, since dropping one would shift the index of those
                // after it.
                out.append(cleanText(readRichText(part)));
            }
        });
        return out;
    });
}

} // namespace

QList<ReadSheet> readWorkbookSheets(Package &package, bool scan)
{
    const QString workbook = findWorkbook(package);
    if (workbook.isEmpty())
        refuseNoWorkbook();
    const QHash<QString, Relationship> relationships = readRelationships(package, workbook);
    const QList<SheetEntry> entries = readSheetList(package, workbook, relationships);

    qint64 cellBudget = package.limits().maxCells;
    QString sharedName;
    for (const Relationship &r : relationships) {
        if (r.type == u"sharedStrings") {
            sharedName = r.target;
            break;
        }
    }
    const QList<QString> shared = readSharedStrings(package, sharedName, cellBudget, scan);
    return readSheets(package, entries, shared, cellBudget, scan);
}

} // namespace Xlsx::detail
