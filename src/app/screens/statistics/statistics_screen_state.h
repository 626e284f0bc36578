#pragma once

#include "models/tone.h"
#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QList>
#include <QVariantList>

class YearStatistics;
class DriftingConfessors;

// One month of the year's two charts, as drawn and as announced.
class MonthBar {
    Q_GADGET
    QML_VALUE_TYPE(monthBar)
    Q_PROPERTY(int year MEMBER year)
    Q_PROPERTY(int month MEMBER month)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 completed MEMBER completed)
    Q_PROPERTY(qint64 missed MEMBER missed)
    Q_PROPERTY(qint64 pending MEMBER pending)
    Q_PROPERTY(qint64 other MEMBER other)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 good MEMBER good)
    Q_PROPERTY(qint64 medium MEMBER medium)
    Q_PROPERTY(qint64 difficult MEMBER difficult)
    Q_PROPERTY(qint64 stateTotal MEMBER stateTotal)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString stateText MEMBER stateText)

public:
    int year = 0;
    int month = 0;
    QString name; // the month's Arabic name
    qint64 completed = 0;
    qint64 missed = 0;
    qint64 pending = 0;
    qint64 other = 0;
    qint64 total = 0;
    qint64 good = 0;
    qint64 medium = 0;
    qint64 difficult = 0;
    qint64 stateTotal = 0;
    QString statusText; // what a screen reader says of the status bar
    QString stateText;  // and of the spiritual state bar

    friend bool operator==(const MonthBar &, const MonthBar &) = default;
};

// One part of a stacked bar: the bar's field it draws, its legend and its tone
// (from the code tables, which Theme turns into a colour).
class ChartPart {
    Q_GADGET
    QML_VALUE_TYPE(chartPart)
    Q_PROPERTY(QString field MEMBER field)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int tone READ toneNumber) // a Tone::Value

public:
    QString field;
    QString label;
    Tone::Value tone = Tone::Neutral;

    int toneNumber() const { return tone; }

    friend bool operator==(const ChartPart &, const ChartPart &) = default;
};

// One confessor of the drifting list, as shown.
class DriftingLine {
    Q_GADGET
    QML_VALUE_TYPE(driftingLine)
    Q_PROPERTY(qint64 confessorId MEMBER confessorId)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString whatsapp MEMBER whatsapp)
    Q_PROPERTY(QString text MEMBER text)

public:
    qint64 confessorId = 0;
    QString fullName;
    QString whatsapp;
    QString text; // "آخر اعتراف منذ 49 يوم — عادةً كل 21 يوم"

    friend bool operator==(const DriftingLine &, const DriftingLine &) = default;
};

// The priest's year: the last twelve months by status and by spiritual state,
// and the confessors drifting away from their own rhythm. A bar opens the
// calendar on its month; a drifting confessor opens his details or receives the
// follow-up's WhatsApp reminder. "طباعة" writes the screen as a PDF into the
// downloads folder and opens it in the system's viewer.
class StatisticsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListStatus::Value yearStatus READ yearStatus NOTIFY yearChanged)
    Q_PROPERTY(QString yearError READ yearError NOTIFY yearChanged)
    // MonthBar values, the oldest month first.
    Q_PROPERTY(QVariantList bars READ barList NOTIFY yearChanged)
    // The charts' scales: the busiest month's total, at least 1.
    Q_PROPERTY(double largestTotal READ largestTotal NOTIFY yearChanged)
    Q_PROPERTY(double largestStateTotal READ largestStateTotal NOTIFY yearChanged)
    Q_PROPERTY(ListStatus::Value driftingStatus READ driftingStatus NOTIFY driftingChanged)
    Q_PROPERTY(QString driftingError READ driftingError NOTIFY driftingChanged)
    // DriftingLine values, the most overdue first.
    Q_PROPERTY(QVariantList drifting READ driftingList NOTIFY driftingChanged)
    // ChartPart values, from the bottom of a bar up: the statuses (as the day
    // list names and colours them, then every other status), the states.
    Q_PROPERTY(QVariantList statusParts READ statusPartList CONSTANT)
    Q_PROPERTY(QVariantList stateParts READ statePartList CONSTANT)
    // The headings and sentences the printout shares with the screen.
    Q_PROPERTY(QString monthlyTitle READ monthlyTitle CONSTANT)
    Q_PROPERTY(QString stateTitle READ stateTitle CONSTANT)
    Q_PROPERTY(QString driftingTitle READ driftingTitle CONSTANT)
    Q_PROPERTY(QString driftingMeaning READ driftingMeaning CONSTANT)
    Q_PROPERTY(QString nobodyDrifting READ nobodyDrifting CONSTANT)

public:
    explicit StatisticsScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    ListStatus::Value yearStatus() const { return m_yearList.status(); }
    QString yearError() const { return m_yearList.error(); }
    const QList<MonthBar> &bars() const { return m_bars; }
    QVariantList barList() const;
    qint64 largestTotal() const;
    qint64 largestStateTotal() const;
    ListStatus::Value driftingStatus() const { return m_driftingList.status(); }
    QString driftingError() const { return m_driftingList.error(); }
    const QList<DriftingLine> &drifting() const { return m_drifting; }
    QVariantList driftingList() const;

    static QString monthlyTitle();
    static QString stateTitle();
    static QString driftingTitle();
    static QString driftingMeaning();
    static QString nobodyDrifting();

    static QList<ChartPart> statusParts();
    static QList<ChartPart> stateParts();
    static QVariantList statusPartList();
    static QVariantList statePartList();

    static QList<MonthBar> barsOf(const YearStatistics &year);
    static QList<DriftingLine> linesOf(const DriftingConfessors &list);

    // A bar: the calendar on its month.
    Q_INVOKABLE void openMonth(int year, int month);
    // A drifting confessor's card: his details.
    Q_INVOKABLE void openConfessor(qint64 confessorId);
    // His WhatsApp button: the follow-up's reminder.
    Q_INVOKABLE void sendReminder(const QString &fullName, const QString &whatsapp);
    // "طباعة": the screen as a PDF, opened once written.
    Q_INVOKABLE void printReport();

signals:
    void yearChanged();
    void driftingChanged();

private:
    void followYear();
    void followDrifting();

    ListFollow m_yearList;
    QList<MonthBar> m_bars;
    ListFollow m_driftingList;
    QList<DriftingLine> m_drifting;
    WatchedSource m_year{this, [this] { followYear(); }};
    WatchedSource m_driftingSource{this, [this] { followDrifting(); }};
};
