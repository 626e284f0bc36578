/*
 * Turns confessor records into a workbook of text cells, and the cells of a workbook back into
 * records. On the way out, exportSheet lays out the rows, exportWorkbook encodes them and
 * writeExport puts the bytes on disk. On the way in, readWorkbook must come first: it opens and
 * decodes the file and turns its failures into ImportError. planImport then passes the data rows
 * through recordOf, which gives a record or nothing, and stores nothing itself. Both directions
 * depend on one column order, written once as the lists in exportSheet and once as the Column
 * enum.
 */
#include "confessor_spreadsheet.h"

#include "models/marital_status.h"
#include "utils/number_parsing.h"
#include "utils/private_file.h"
#include "utils/text_input.h"

#include <QFile>
#include <QFileInfo>

namespace ConfessorSheet {

namespace {
const QString kYes = QStringLiteral("نعم");
const QString kNo = QStringLiteral("لا");

// An absent text becomes an empty but non-null QString, so absent and empty values leave the same
// cell.
QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString(QLatin1String("")));
}
} // namespace

Xlsx::Sheet exportSheet(const QList<Confessor> &confessors)
{
    Xlsx::Sheet sheet;
    sheet.name = QStringLiteral("Confessors");
    sheet.rows.reserve(confessors.size() + 1);
    // Headings, the value list in the loop below and the Column enum must keep the same order; an
    // import never compares the heading texts.
    sheet.rows.append(QVariantList{
        QStringLiteral("الاسم الكامل"), QStringLiteral("السن"), QStringLiteral("الهاتف 1"),
        QStringLiteral("الهاتف 2"), QStringLiteral("الهاتف 3"), QStringLiteral("الواتس"),
        QStringLiteral("العنوان"), QStringLiteral("المدينة"), QStringLiteral("المحافظة"),
        QStringLiteral("الحالة الاجتماعية"), QStringLiteral("عدد الأطفال"), QStringLiteral("المهنة"),
        QStringLiteral("مكان العمل"), QStringLiteral("عنوان العمل"), QStringLiteral("شماس")});
    for (const Confessor &c : confessors) {
        // Texts only, numbers too: a spreadsheet program then shows a telephone
        // number or an age exactly as stored.
        sheet.rows.append(QVariantList{
            c.fullName, QString::number(c.age), c.phone1, orEmpty(c.phone2), orEmpty(c.phone3),
            c.whatsapp, c.address, orEmpty(c.city), orEmpty(c.governorate),
            MaritalStatus::label(c.maritalStatus), QString::number(c.numberOfChildren),
            c.occupation, orEmpty(c.workplace), orEmpty(c.workAddress),
            c.isDeacon ? kYes : kNo});
    }
    return sheet;
}

QByteArray exportWorkbook(const QList<Confessor> &confessors)
{
    return Xlsx::encode({Xlsx::Sheet{QStringLiteral("Sheet1"), {}}, exportSheet(confessors)});
}

QString exportPath(const QString &folder, qint64 msSinceEpoch)
{
    return folder + QStringLiteral("/confessors_") + QString::number(msSinceEpoch) +
           QStringLiteral(".xlsx");
}

void writeExport(const QList<Confessor> &confessors, const QString &path)
{
    // The workbook is encoded in full before the write is called, so a failure while encoding
    // leaves the path untouched.
    PrivateFile::write(path, exportWorkbook(confessors));
}

QList<Xlsx::ReadSheet> readWorkbook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(kReadFailed + (file.exists() ? QStringLiteral("تعذر فتح الملف للقراءة")
                                                       : QStringLiteral("الملف غير موجود")));
    if (file.size() == 0)
        throw ImportError(kEmptyFile);
    // Closed because the reader opens the file again by its path; this handle served only to tell
    // a missing, locked or empty file apart.
    file.close();
    try {
        return Xlsx::readFile(path);
    } catch (const Xlsx::ReadError &e) {
        throw ImportError(kReadFailed + e.message());
    } catch (const std::bad_alloc &) {
        // Running out of memory while decoding is reported like an unreadable file instead of
        // leaving as std::bad_alloc.
        throw ImportError(kReadFailed + QStringLiteral("الملف أكبر من أن يُقرأ"));
    }
}

namespace {
// The fields of a row, by column.
enum Column {
    // Counted from 0 as the index into a row's cells, so a column inserted in the middle shifts
    // every one after it.
    FullName,
    Age,
    Phone1,
    Phone2,
    Phone3,
    Whatsapp,
    Address,
    City,
    Governorate,
    Marital,
    Children,
    Occupation,
    Workplace,
    WorkAddress,
    Deacon,
};

// A row may hold fewer cells than there are columns; those past its end read as absent, never out
// of range.
Xlsx::CellText cellAt(const QList<Xlsx::CellText> &row, int column)
{
    return column < row.size() ? row.at(column) : std::nullopt;
}

// An absent cell or one that does not parse as an integer gives 0, so a bad age does not cost the
// whole row.
qint64 integerOr0(const Xlsx::CellText &cell)
{
    return cell ? parseInteger(*cell).value_or(0) : 0;
}

// An absent text fits, and so does one of exactly the maximum length.
bool fits(const std::optional<QString> &text, int max)
{
    return !text || text->size() <= max;
}

// The record of a data row, or nothing when the row is skipped.
std::optional<Confessor> recordOf(const QList<Xlsx::CellText> &row, qint64 priestId,
                                  const DateTime &now)
{
    using namespace TextInput;
    const Xlsx::CellText name = cellAt(row, FullName);
    const Xlsx::CellText phone1 = cellAt(row, Phone1);
    if (!name || isBlank(*name) || !phone1 || isBlank(*phone1))
        return std::nullopt;

    Confessor c;
    c.priestId = priestId;
    c.fullName = *name;
    c.age = integerOr0(cellAt(row, Age));
    c.phone1 = *phone1;
    c.phone2 = cellAt(row, Phone2);
    c.phone3 = cellAt(row, Phone3);
    // The first telephone stands in only for an absent cell; a cell holding an empty text is kept
    // as it is.
    c.whatsapp = cellAt(row, Whatsapp).value_or(*phone1);
    c.address = cellAt(row, Address).value_or(QString(QLatin1String("")));
    c.city = cellAt(row, City);
    c.governorate = cellAt(row, Governorate);
    const Xlsx::CellText marital = cellAt(row, Marital);
    c.maritalStatus = marital ? MaritalStatus::codeForLabel(*marital) : MaritalStatus::kSingle;
    c.numberOfChildren = integerOr0(cellAt(row, Children));
    c.occupation = cellAt(row, Occupation).value_or(QString(QLatin1String("")));
    c.workplace = cellAt(row, Workplace);
    c.workAddress = cellAt(row, WorkAddress);
    const Xlsx::CellText deacon = cellAt(row, Deacon);
    c.isDeacon = deacon && deacon->toLower() == kYes;
    c.joinedDate = c.createdAt = c.updatedAt = now;

    // The same bounds as the form's fields: a text that would not fit there is
    // not cut here either; the row is left out and counted as skipped.
    const bool allFit = fits(c.fullName, kNameMax) && fits(c.phone1, kPhoneMax) &&
                        fits(c.phone2, kPhoneMax) && fits(c.phone3, kPhoneMax) &&
                        fits(c.whatsapp, kPhoneMax) && fits(c.address, kAddressMax) &&
                        fits(c.city, kShortTextMax) && fits(c.governorate, kShortTextMax) &&
                        fits(c.maritalStatus, kShortTextMax) &&
                        fits(c.occupation, kShortTextMax) && fits(c.workplace, kShortTextMax) &&
                        fits(c.workAddress, kAddressMax);
    if (!allFit)
        return std::nullopt;
    return c;
}
} // namespace

ImportPlan planImport(const QList<Xlsx::ReadSheet> &sheets, qint64 priestId, const DateTime &now)
{
    ImportPlan plan;
    for (const Xlsx::ReadSheet &sheet : sheets) {
        // Rows skipped later still count: a header and 9 rows of which 2 are skipped give 7
        // records, each carrying 9.
        const int sheetTotal = int(sheet.rows.size()) - 1;
        if (sheetTotal <= 0)
            continue;
        // Set before any row is tried, so a file whose rows are all skipped differs from one
        // without data.
        plan.hasData = true;
        // The first row is a header whatever it holds.
        for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
            std::optional<Confessor> record = recordOf(sheet.rows.at(r), priestId, now);
            if (record)
                plan.rows.append(ImportRow{std::move(*record), sheetTotal});
            else
                ++plan.skipped;
        }
    }
    return plan;
}

int progressPercent(qint64 processed, qint64 sheetTotal)
{
    if (sheetTotal <= 0)
        return 30;
    // Multiplied before dividing, since 50 / 200 alone would be 0: 50 of 200 rows give 30 + 3000 /
    // 200 = 45, and 200 of 200 give 90.
    return int(30 + processed * 60 / sheetTotal);
}

} // namespace ConfessorSheet
