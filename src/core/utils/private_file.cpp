#include "private_file.h"

#include "app_exception.h"
#include "bidi.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace PrivateFile {

QString downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        throw AppException(QStringLiteral("لا يوجد مجلد للتنزيلات على هذا الجهاز"));
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("تعذر إنشاء مجلد التنزيلات: ") +
                           Bidi::path(QDir::toNativeSeparators(folder)));
    return folder;
}

void write(const QString &path, const QByteArray &bytes)
{
    const auto fail = [&path](const QString &reason) {
        throw AppException(QStringLiteral("تعذر حفظ الملف ") +
                           Bidi::path(QDir::toNativeSeparators(path)) +
                           QStringLiteral(": ") + reason);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // Before the first byte: the file is never readable by others, not even
    // while it is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

} // namespace PrivateFile
