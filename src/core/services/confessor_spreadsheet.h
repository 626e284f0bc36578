#pragma once

#include "models/confessor.h"
#include "services/xlsx_reader.h"
#include "services/xlsx_writer.h"
#include "utils/app_exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The register in and out of spreadsheets. The fifteen columns are the same both
// ways, matched by position: what an export writes, an import reads back.
namespace ConfessorSheet {

// ---- export ---------------------------------------------------------------

// The sheet "Confessors": the header, then one row per confessor in the given
// order. Every cell is a text, numbers too.
Xlsx::Sheet exportSheet(const QList<Confessor> &confessors);
// The whole workbook: an empty first sheet "Sheet1", then "Confessors".
QByteArray exportWorkbook(const QList<Confessor> &confessors);
// "confessors_<ms>.xlsx" in `folder`, with "/" as the separator.
QString exportPath(const QString &folder, qint64 msSinceEpoch);
// Builds the workbook and writes it to `path`, readable by its owner alone.
// Throws AppException. Safe on any thread.
void writeExport(const QList<Confessor> &confessors, const QString &path);

// ---- import ---------------------------------------------------------------

// A file that cannot be imported at all; its message is for the priest as it is.
class ImportError : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return message(); }
    void raise() const override { throw *this; }
    ImportError *clone() const override { return new ImportError(*this); }
};

inline const QString kEmptyFile = QStringLiteral("الملف فارغ");
inline const QString kReadFailed = QStringLiteral("فشل قراءة الملف: ");
inline const QString kNoData = QStringLiteral("الملف لا يحتوي على بيانات");

// The sheets of the workbook at `path`. Throws ImportError: kEmptyFile for a file
// of no bytes, kReadFailed followed by the reason for anything unreadable.
QList<Xlsx::ReadSheet> readWorkbook(const QString &path);

// A row ready to be stored, with the number of data rows of its sheet.
struct ImportRow {
    Confessor record;
    int sheetTotal = 0;
};

struct ImportPlan {
    QList<ImportRow> rows; // in sheet and row order
    int skipped = 0;       // rows left out before anything is stored
    bool hasData = false;  // some sheet has a row below its first
};

// The rows of every sheet below its first (which is a header, whatever it
// holds), as records of `priestId` stamped `now` (one moment for the whole file:
// its rows arrive together). A row without a name or a first telephone is
// skipped, and so is one with a text longer than its field keeps: nothing of a
// row is cut.
ImportPlan planImport(const QList<Xlsx::ReadSheet> &sheets, qint64 priestId, const DateTime &now);

// The percentage shown once `processed` rows are stored, while the current
// sheet has `sheetTotal` data rows.
int progressPercent(qint64 processed, qint64 sheetTotal);

// What the database reports while it stores an import, from its worker thread.
struct ImportProgress {
    // After each stored row: the rows stored so far and the current sheet's total.
    std::function<void(int processed, int sheetTotal)> rowStored;
    // Every row has been tried; the transaction is about to be committed.
    std::function<void()> saving;
};

struct ImportTally {
    int added = 0;
    int failed = 0; // rows the database refused; none of them is stored
};

} // namespace ConfessorSheet
