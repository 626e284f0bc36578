#pragma once

#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

class CalendarMonth;

// One cell of the month grid: a day with its bookings by status, or an empty
// cell before the first day (day 0).
class CalendarCell {
    Q_GADGET
    QML_VALUE_TYPE(calendarCell)
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(qint64 completed MEMBER completed)
    Q_PROPERTY(qint64 missed MEMBER missed)
    Q_PROPERTY(qint64 pending MEMBER pending)
    Q_PROPERTY(qint64 other MEMBER other)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(bool isToday MEMBER isToday)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    Q_PROPERTY(QString accessibleDescription MEMBER accessibleDescription)

public:
    int day = 0;  // 1..31; 0 for an empty cell
    QString date; // YYYY-MM-DD
    qint64 completed = 0;
    qint64 missed = 0;
    qint64 pending = 0;
    qint64 other = 0;
    qint64 total = 0;
    bool isToday = false;
    // "السبت 12 ديسمبر: 4 اعترافات" (the day alone until its bookings are read).
    QString accessibleName;
    // What the marks show, by status; "اليوم" first on today.
    QString accessibleDescription;

    friend bool operator==(const CalendarCell &, const CalendarCell &) = default;
};

// The bookings calendar: one month of the logged-in priest's bookings, the week
// starting on Saturday. Opens on today's month, or on the `year` and `month`
// it is given; moves a month at a time; a day opens the day list on that date.
class CalendarScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // The month shown. Written before open() they choose the first month.
    Q_PROPERTY(int year READ year WRITE setYear NOTIFY monthChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY monthChanged)
    // "ديسمبر 2026".
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    // Saturday first.
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    // CalendarCell values: the empty cells before the first day, then every day.
    Q_PROPERTY(QVariantList cells READ cellList NOTIFY cellsChanged)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY cellsChanged)
    // The marks' colours and names (the statistics' status parts).
    Q_PROPERTY(QVariantList statusParts READ statusPartList CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY cellsChanged)

public:
    explicit CalendarScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});

    // Starts showing the month chosen so far (today's by default). Once only.
    void open();
    void componentComplete() override { open(); }

    int year() const { return m_year; }
    int month() const { return m_month; }
    void setYear(int year);
    void setMonth(int month);
    QString title() const;
    static QStringList weekdayNames();
    const QList<CalendarCell> &cells() const { return m_cells; }
    QVariantList cellList() const;
    static QVariantList statusPartList();
    ListStatus::Value status() const { return m_list.status(); }
    QString error() const { return m_list.error(); }

    // The grid of `year`/`month` with the counts of `counts` (when it is that
    // month) and `today` marked.
    static QList<CalendarCell> cellsOf(int year, int month, const CalendarMonth *counts,
                                       const QDate &today);

    // The arrows and Page Up / Page Down.
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // Shows `month` of `year`; a month past 12 or below 1 counts on into the
    // next or previous year.
    Q_INVOKABLE void showMonth(int year, int month);
    // A day: the day list on `date` (YYYY-MM-DD).
    Q_INVOKABLE void openDay(const QString &date);

signals:
    void monthChanged();
    void cellsChanged();

private:
    void follow();

    int m_year = 0;
    int m_month = 0;
    bool m_opened = false;
    QList<CalendarCell> m_cells;
    ListFollow m_list;
    WatchedSource m_source{this, [this] { follow(); }};
};
