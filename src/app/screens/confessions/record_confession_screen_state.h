#pragma once

#include "models/booking_validation_result.h"
#include "models/confession.h"
#include "models/confessor.h"
#include "models/time_conflict.h"
#include "providers/list_status.h"
#include "screens/common/screen_state.h"
#include "screens/confessors/confessor_picker.h"
#include "utils/date_time.h"

#include <optional>

class Provider;

// The confession form: a new confession of a confessor on a day, or an edit of a
// stored one. While it is filled in it shows what the priest should know (the
// pick-time booking answer, a clash with another confession of the day, how late
// the confessor is, whether he needs a visit); saving refuses under the form's
// booking rule and on a clash, then writes the confession and stamps the
// confessor's last confession date in one go.
//
// Opened with `date` (YYYY-MM-DD) and either `confessorId` (new) or `confession`
// (a Confession, edit). A QML view sets them and the form opens once they are all
// set; a test sets them and calls open().
class RecordConfessionScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY openingChanged)
    Q_PROPERTY(QVariant confession READ confession WRITE setConfession NOTIFY openingChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY openingChanged)
    Q_PROPERTY(QString title READ title NOTIFY openingChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY openingChanged)

    // The chosen confessor; 0 for none. A number for QML, which has no 64-bit integers.
    Q_PROPERTY(double confessorId READ confessorIdNumber WRITE setConfessorIdNumber NOTIFY
                   confessorIdChanged)

    // The picker: the register as first delivered, filtered by the search text.
    Q_PROPERTY(ConfessorListModel *confessors READ confessors CONSTANT)
    Q_PROPERTY(ListStatus::Value pickerStatus READ pickerStatus NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerError READ pickerError NOTIFY pickerChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY pickerChanged)

    // The pick-time answer: a warning only, never a reason to refuse a save.
    Q_PROPERTY(bool hasBookingResult READ hasBookingResult NOTIFY alertsChanged)
    Q_PROPERTY(QString bookingMessage READ bookingMessage NOTIFY alertsChanged)
    Q_PROPERTY(QString bookingType READ bookingType NOTIFY alertsChanged)
    // The latest answer of the clash check.
    Q_PROPERTY(bool hasConflict READ hasConflict NOTIFY alertsChanged)
    Q_PROPERTY(QString nextAvailable READ nextAvailable NOTIFY alertsChanged)
    // How late the picked confessor is, and whether he needs a visit.
    Q_PROPERTY(qint64 daysSinceLastCompleted READ daysSinceLastCompleted NOTIFY alertsChanged)
    Q_PROPERTY(int lateLevel READ lateLevel NOTIFY alertsChanged)
    Q_PROPERTY(QString lateText READ lateText NOTIFY alertsChanged)
    Q_PROPERTY(bool needsVisit READ needsVisit NOTIFY alertsChanged)
    Q_PROPERTY(QString visitText READ visitText CONSTANT)

    // The time as shown (9:05) and its two numbers.
    Q_PROPERTY(int hour READ hour NOTIFY fieldsChanged)
    Q_PROPERTY(int minute READ minute NOTIFY fieldsChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY fieldsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY fieldsChanged)
    Q_PROPERTY(
        QString spiritualState READ spiritualState WRITE setSpiritualState NOTIFY fieldsChanged)
    // The drop-downs' entries: [{ value: code, text: label }] in the offered order.
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(QVariantList spiritualStateOptions READ spiritualStateOptions CONSTANT)
    // Minutes as typed; every change runs the clash check.
    Q_PROPERTY(QString duration READ duration WRITE setDuration NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    Q_PROPERTY(QString advice READ advice WRITE setAdvice NOTIFY fieldsChanged)

    Q_PROPERTY(QStringList quickNotes READ quickNotes CONSTANT)
    // The selected chips, in the order they were selected.
    Q_PROPERTY(QStringList selectedQuickNotes READ selectedQuickNotes NOTIFY fieldsChanged)

    // From the first press of the save button until the save ends.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    // The length the clash check counts for an empty or unreadable duration.
    static constexpr int kDefaultMinutes = 15;
    static inline const QString kSeparator = QStringLiteral(" • ");

    explicit RecordConfessionScreenState(QObject *parent = nullptr,
                                         const ScreenCollaborators &with = {});

    // Starts the form with the inputs set so far: the edited confession's
    // fields, the clash check, the picker. Once only.
    void open();
    void componentComplete() override { open(); }

    QString date() const { return m_day.dateText(); }
    void setDate(const QString &text);
    DateTime day() const { return m_day; }
    QVariant confession() const;
    void setConfession(const QVariant &value);
    bool editing() const { return m_edited.has_value(); }
    QString title() const;
    QString saveText() const;

    qint64 confessorId() const { return m_confessorId.value_or(0); }
    void setConfessorId(qint64 id);
    double confessorIdNumber() const { return double(confessorId()); }
    void setConfessorIdNumber(double id) { setConfessorId(qint64(id)); }

    ConfessorListModel *confessors() { return m_picker.shown(); }
    ListStatus::Value pickerStatus() const { return m_picker.status(); }
    QString pickerError() const { return m_picker.error(); }
    QString searchText() const { return m_picker.searchText(); }
    void setSearchText(const QString &text);

    bool hasBookingResult() const { return m_booking.has_value(); }
    QString bookingMessage() const { return m_booking ? m_booking->message : QString(); }
    QString bookingType() const { return m_booking ? m_booking->type : QString(); }
    bool hasConflict() const { return m_conflict.conflict; }
    QString nextAvailable() const { return m_conflict.nextAvailable; }
    qint64 daysSinceLastCompleted() const { return m_daysSinceLastCompleted; }
    int lateLevel() const;
    QString lateText() const;
    bool needsVisit() const { return m_needsVisit; }
    QString visitText() const;

    int hour() const { return m_time.hour; }
    int minute() const { return m_time.minute; }
    QString timeText() const;
    QString status() const { return m_status; }
    void setStatus(const QString &code);
    QString spiritualState() const { return m_spiritualState; }
    void setSpiritualState(const QString &code);
    QVariantList statusOptions() const;
    QVariantList spiritualStateOptions() const;
    QString duration() const { return m_duration; }
    void setDuration(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);
    QString advice() const { return m_advice; }
    void setAdvice(const QString &text);
    QStringList quickNotes() const;
    QStringList selectedQuickNotes() const { return m_selectedNotes; }
    bool saving() const { return m_saving; }

    // A tile of the picker: chooses the confessor, then asks the pick-time check
    // and reads the alerts.
    Q_INVOKABLE void pickConfessor(qint64 id);
    // The time picker's answer; runs the clash check.
    Q_INVOKABLE void setTime(int hour, int minute);
    // A chip: selected ones are dropped, others appended; the notes become the
    // selection joined.
    Q_INVOKABLE void toggleQuickNote(const QString &text);
    // The save button.
    Q_INVOKABLE void saveConfession();
    // "إلغاء": closes without an answer.
    Q_INVOKABLE void cancel();

    // The record a save would write for the priest (throws FormatException on a
    // duration that is not a whole number).
    Confession buildRecord(qint64 priestId) const;
    // The length the clash check counts for the duration field.
    int checkedMinutes() const;

signals:
    void openingChanged();
    void confessorIdChanged();
    void pickerChanged();
    void alertsChanged();
    void fieldsChanged();
    void savingChanged();
    // The booking dialog "تنبيه الحجز" with its message.
    void bookingRefused(const QString &message);
    // A clash check answered (stale answers are dropped and give no signal).
    void conflictChecked();

private:
    QFuture<TimeConflict> requestConflictCheck();
    void checkTimeConflict();
    void setSaving(bool saving);
    void writeConfession();

    bool m_opened = false;
    DateTime m_day;
    std::optional<Confession> m_edited;
    std::optional<qint64> m_confessorId;

    ConfessorPicker m_picker{this, ConfessorPicker::TakenOnce, ListFollow::ReportsEmpty,
                             [this] { emit pickerChanged(); }};

    std::optional<BookingValidationResult> m_booking;
    TimeConflict m_conflict;
    quint64 m_conflictRequest = 0; // the latest clash check asked for
    quint64 m_pickRequest = 0;     // the latest pick
    qint64 m_daysSinceLastCompleted = 0;
    bool m_needsVisit = false;

    TimeOfDay m_time;
    QString m_status;
    QString m_spiritualState;
    QString m_duration, m_notes, m_advice;
    QStringList m_selectedNotes;
    bool m_saving = false;
};
