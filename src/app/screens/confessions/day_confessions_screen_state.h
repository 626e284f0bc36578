#pragma once

#include "day_confessions_model.h"
#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"
#include "utils/date_time.h"

#include <QVariantMap>

// The confessions of one day of the logged-in priest, in order of time: where
// confessions are booked, edited and deleted. Starts on today, or on the `date`
// it is opened with.
//
// The list shows the day's provider (dayConfessionsProvider), which reads again
// when a confession or a confessor changed anywhere and forgets one priest's days
// for the next; the list also reads the day again when it is picked and when the
// booking or the edit it opened answers true. While a reading after a change
// runs, the rows already shown stay.
class DayConfessionsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasPriest READ hasPriest NOTIFY priestChanged)
    Q_PROPERTY(QString selectedDateText READ selectedDateText NOTIFY selectedDateChanged)
    // The day to show, as YYYY-MM-DD (the route's argument); a text that is no
    // date leaves the day as it is.
    Q_PROPERTY(QString date READ selectedDateText WRITE setDate NOTIFY selectedDateChanged)
    Q_PROPERTY(DayConfessionsModel *confessions READ confessions CONSTANT)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)

public:
    // The earliest day the picker offers; the latest is a year after now.
    static const QDate kFirstPickableDay;

    explicit DayConfessionsScreenState(QObject *parent = nullptr,
                                         const ScreenCollaborators &with = {});

    bool hasPriest() const;
    DateTime selectedDate() const { return m_selectedDate; }
    QString selectedDateText() const { return m_selectedDate.dateText(); }
    DayConfessionsModel *confessions() { return &m_model; }
    ListStatus::Value status() const { return m_list.status(); }
    // "خطأ: " and the error, while the status is Error.
    QString errorText() const
    {
        return m_list.status() == ListStatus::Error ? QStringLiteral("خطأ: ") + m_list.error()
                                                    : QString();
    }

    // { firstDate, initialDate, lastDate } as {year, month, day}.
    Q_INVOKABLE QVariantMap datePickerOptions() const;
    // A picked day becomes the shown one.
    Q_INVOKABLE void setSelectedDate(int year, int month, int day);
    void setDate(const QString &text);

    // Starts a new reading of the shown day; the rows shown stay meanwhile.
    Q_INVOKABLE void reload();

    // The floating button "اعتراف جديد": the select step for the shown day.
    Q_INVOKABLE void addConfession();
    // Menu "تعديل": the form with the card's confession. Nothing opens for a row
    // whose date or time cannot be read.
    Q_INVOKABLE void editConfession(int row);
    // The delete dialog: { title, message, yesText, noText, yesColor }.
    Q_INVOKABLE QVariantMap deleteDialogOptions() const;
    // After "حذف نهائي".
    Q_INVOKABLE void deleteConfession(qint64 id);

signals:
    void priestChanged();
    void selectedDateChanged();
    void statusChanged();

private:
    // Watches the selected day's provider; false when it already was.
    bool showDay();
    void follow();

    DateTime m_selectedDate;
    DayConfessionsModel m_model;
    WatchedSource m_source{this, [this] { follow(); }};
    ListFollow m_list;
};
