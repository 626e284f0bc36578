#pragma once

// The package of a workbook: the zip archive, the bounds every part is read
// within, and the relationships and content types that name the parts.

#include "services/xlsx_reader.h"

#include <QHash>
#include <QString>

#include <zip.h>

#include <memory>

namespace Xlsx::detail {

constexpr qint64 MiB = 1024 * 1024;

[[noreturn]] void refuse(const QString &message);
[[noreturn]] void refuseDamaged();
QString megabytes(qint64 bytes);

struct ZipCloser {
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

class Package {
public:
    Package(const QByteArray &bytes, const ReadLimits &limits);

    // The entry of a part name, or -1. Part names compare without case.
    zip_int64_t locate(const QString &name) const;

    bool has(const QString &name) const { return locate(name) >= 0; }

    // A part's uncompressed size as its header declares it; -1 when it does
    // not say. The reading refuses a part that turns out longer.
    qint64 declaredSize(const QString &name) const;

    const ReadLimits &limits() const { return m_limits; }
    zip_t *zip() const { return m_zip.get(); }

private:
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    const ReadLimits &m_limits;
};

// The inflated bytes of one part, a chunk at a time: the part is never held
// whole, and a part whose real size passes the bounds (whatever its header
// declares) is stopped there.
class PartInput {
public:
    PartInput(Package &package, const QString &name);

    // The next chunk, appended to `out`; false at the part's end.
    bool readInto(QByteArray &out);

private:
    void checkRatio(qint64 inflated) const;

    Package &m_package;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    qint64 m_compressed = 0;
    qint64 m_declared = -1;
    qint64 m_read = 0;
    bool m_done = false;
};

struct Relationship {
    QString type; // the last segment of the type URI: "worksheet", "sharedStrings", …
    QString target;
};

// The relationships of a part by id (none when it has no relationships part).
QHash<QString, Relationship> readRelationships(Package &package, const QString &sourcePart);

// The workbook part: named by the package's office-document relationship, else
// by its content type, else the usual name.
QString findWorkbook(Package &package);

} // namespace Xlsx::detail
