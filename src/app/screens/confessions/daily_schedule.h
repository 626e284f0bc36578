#pragma once

#include "models/day_confession.h"
#include "services/xlsx_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Today's schedule as it is printed and exported: every confession of the day in
// time order, under the priest's name, his church and the date.
struct DailySchedule {
    struct Line {
        QString name;
        QString time;                   // HH:MM
        std::optional<qint64> duration; // minutes; none when left blank
        QString statusLabel;

        friend bool operator==(const Line &, const Line &) = default;
    };

    QString priestName;
    QString churchName;
    QString dateText; // YYYY-MM-DD
    QList<Line> lines;
    // The printout's font; empty for the default one.
    QString fontFamily;

    // From the day's confessions, in their order.
    static DailySchedule fromConfessions(const QList<DayConfession> &confessions,
                                         const QString &priestName, const QString &churchName,
                                         const QString &dateText);

    // The table's column headings, right to left.
    static QStringList headings();
    // A line's cells under those headings; the duration as a text.
    static QStringList cellsOf(const Line &line);
    static QString durationText(const std::optional<qint64> &minutes);

    // The file name, without folder: the day and the moment of writing, so that
    // a printout never replaces one still open in a viewer.
    QString fileName(qint64 msSinceEpoch, const QString &extension) const;

    // One sheet named after the day: the headings, then one row per line (the
    // duration a number, empty when blank).
    QList<Xlsx::Sheet> workbook() const;
    // An A4 PDF, right to left, in the application's font. Safe on any thread.
    QByteArray toPdf() const;
};
