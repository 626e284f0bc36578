#pragma once

#include "statistics_screen_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The statistics screen as it is printed: the priest, his church and the day,
// the twelve months by status (a stacked bar and its figures), the spiritual
// state month by month, and the drifting list with what it means.
struct YearReport {
    QString priestName;
    QString churchName;
    QString dateText; // YYYY-MM-DD
    QList<MonthBar> bars;
    QList<DriftingLine> drifting;
    // The printout's font; empty for the default one.
    QString fontFamily;

    // The day and the moment of writing, so that a printout never replaces one
    // still open in a viewer.
    QString fileName(qint64 msSinceEpoch) const;
    // An A4 PDF, right to left. Safe on any thread.
    QByteArray toPdf() const;
};
