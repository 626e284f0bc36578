#pragma once

#include "utils/app_exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reads the worksheets of any XLSX workbook (whoever wrote it), in workbook order,
// cell by position. Chart sheets and other parts are skipped.
namespace Xlsx {

// A cell's text: its value's text form with surrounding white space removed (a
// number as its shortest decimal text), or nothing when the cell holds no value
// or cannot be read. A cell holding the empty text is an empty QString, not nothing.
using CellText = std::optional<QString>;

struct ReadSheet {
    QString name;
    // From the first row up to the last used one. A row never written is empty;
    // inside a row, a position never written is std::nullopt.
    QList<QList<CellText>> rows;
};

// What a file may be before it is refused unread.
struct ReadLimits {
    qint64 maxArchiveBytes = 100LL * 1024 * 1024;
    qint64 maxPartBytes = 200LL * 1024 * 1024; // any part, uncompressed
    qint64 maxRatio = 1000;                     // uncompressed / compressed, per part
    qint64 maxRows = 1'000'000;                 // per sheet
    // A sheet part this large or larger (as its header declares it) has its
    // rows counted before any is kept, so that a sheet past maxRows is refused
    // for the price of reading it, not of holding it. -1: the smallest part that
    // can hold more than maxRows rows ("<row/>" is the shortest row), so that a
    // sheet that cannot be refused for its rows is read once.
    qint64 countRowsFirstBytes = -1;
    static constexpr qint64 kShortestRowBytes = 6;
    qint64 countRowsThreshold() const
    {
        return countRowsFirstBytes >= 0 ? countRowsFirstBytes
                                        : kShortestRowBytes * (maxRows + 1);
    }
    // Row and cell positions held (empty ones between values included) and shared texts,
    // over the whole workbook: a few far-apart cells must not claim gigabytes.
    qint64 maxCells = 20'000'000;
};

// A workbook that cannot be read. message() is the Arabic explanation alone, for
// the priest (the caller puts its own lead-in before it).
class ReadError : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return message(); }
    void raise() const override { throw *this; }
    ReadError *clone() const override { return new ReadError(*this); }
};

// Throw ReadError. Safe on any thread; neither touches the database.
QList<ReadSheet> readFile(const QString &path, const ReadLimits &limits = {});
QList<ReadSheet> readBytes(const QByteArray &bytes, const ReadLimits &limits = {});

// The same read with every part through QXmlStreamReader: the reference the
// faster scanner of the large parts is checked against.
QList<ReadSheet> readBytesThroughStreamReader(const QByteArray &bytes, const ReadLimits &limits = {});

} // namespace Xlsx
