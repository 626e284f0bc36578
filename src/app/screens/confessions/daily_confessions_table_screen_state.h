#pragma once

#include "providers/list_status.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QVariantList>

class Provider;
struct DailySchedule;

// Today's schedule: the first bookings of the live statistics (at most four, of
// every status), redrawn with each snapshot. "طباعة" writes the whole day as a
// PDF into the downloads folder and opens it in the system's viewer; "Excel"
// writes it as a workbook there. Both read the day afresh, off the interface
// thread, and report the saved path or the failure in a message bar.
class DailyConfessionsTableScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListStatus::Value status READ status NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // UpcomingConfession values, in time order.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)

public:
    explicit DailyConfessionsTableScreenState(QObject *parent = nullptr,
                                              const ScreenCollaborators &with = {});

    ListStatus::Value status() const { return m_list.status(); }
    QString error() const { return m_list.error(); }
    QVariantList lines() const { return m_lines; }
    // The number of lines shown, then " اعتراف اليوم".
    QString countText() const;

    // "طباعة": the day as a PDF, opened once written.
    Q_INVOKABLE void printDay();
    // "Excel": the day as an XLSX workbook.
    Q_INVOKABLE void exportExcel();

signals:
    void changed();

private:
    void follow();
    // Reads today's confessions and writes them with `write` (off the interface
    // thread); `written` gets the file's path.
    void writeDay(std::function<QByteArray(const DailySchedule &)> encode, const QString &extension,
                  std::function<void(const QString &)> written);

    WatchedSource m_statistics{this, [this] { follow(); }};
    // An empty day says so in its own words, in the Ready table.
    ListFollow m_list{ListFollow::NeverEmpty};
    QVariantList m_lines;
};
