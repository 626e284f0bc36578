#pragma once

#include "models/confessor.h"
#include "screens/common/screen_state.h"
#include "utils/date_time.h"

#include <optional>

// The one form that adds a confessor to the register or changes one. Without a
// `confessor` it adds; given one (a Confessor) it edits that record. The texts are
// kept as typed; they are trimmed (or turned into NULL) only when the record is
// built at save.
class ConfessorFormScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // The record to edit, or null to add. Set once, when the form opens.
    Q_PROPERTY(QVariant confessor READ confessor WRITE setConfessor NOTIFY confessorChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY confessorChanged)
    Q_PROPERTY(QString title READ title NOTIFY confessorChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY confessorChanged)

    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fieldsChanged)
    Q_PROPERTY(QString age MEMBER m_age NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone1 MEMBER m_phone1 NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone2 MEMBER m_phone2 NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone3 MEMBER m_phone3 NOTIFY fieldsChanged)
    Q_PROPERTY(QString whatsapp MEMBER m_whatsapp NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY fieldsChanged)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY fieldsChanged)
    Q_PROPERTY(QString governorate MEMBER m_governorate NOTIFY fieldsChanged)
    Q_PROPERTY(QString occupation MEMBER m_occupation NOTIFY fieldsChanged)
    Q_PROPERTY(QString workplace MEMBER m_workplace NOTIFY fieldsChanged)
    Q_PROPERTY(QString workAddress MEMBER m_workAddress NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY fieldsChanged)
    Q_PROPERTY(QString wifeName MEMBER m_wifeName NOTIFY fieldsChanged)
    Q_PROPERTY(bool isDeacon MEMBER m_isDeacon NOTIFY fieldsChanged)

    // A marital-status code; an empty choice is ignored.
    Q_PROPERTY(QString maritalStatus READ maritalStatus WRITE setMaritalStatus NOTIFY fieldsChanged)
    Q_PROPERTY(QString maritalStatusLabel READ maritalStatusLabel NOTIFY fieldsChanged)
    Q_PROPERTY(bool showsWifeName READ showsWifeName NOTIFY fieldsChanged)
    // The drop-down's entries: [{ value: code, text: label }] in the offered order.
    Q_PROPERTY(QVariantList maritalStatusOptions READ maritalStatusOptions CONSTANT)

    Q_PROPERTY(qint64 numberOfChildren READ numberOfChildren NOTIFY fieldsChanged)
    // What the children field shows: always the number, as decimal text. Writing
    // any text sets the number to that text read as an integer, or 0.
    Q_PROPERTY(QString childrenText READ childrenText WRITE setChildrenText NOTIFY fieldsChanged)

    Q_PROPERTY(bool hasBirthDate READ hasBirthDate NOTIFY fieldsChanged)
    Q_PROPERTY(QString birthDateText READ birthDateText NOTIFY fieldsChanged)
    Q_PROPERTY(QString joinedDateText READ joinedDateText NOTIFY fieldsChanged)

public:
    explicit ConfessorFormScreenState(QObject *parent = nullptr,
                                     const ScreenCollaborators &with = {});

    QVariant confessor() const;
    void setConfessor(const QVariant &value);
    bool editing() const { return m_edited.has_value(); }
    QString title() const;
    QString saveText() const;

    QString maritalStatus() const { return m_maritalStatus; }
    void setMaritalStatus(const QString &code);
    QString maritalStatusLabel() const;
    bool showsWifeName() const;
    QVariantList maritalStatusOptions() const;

    qint64 numberOfChildren() const { return m_numberOfChildren; }
    QString childrenText() const { return QString::number(m_numberOfChildren); }
    void setChildrenText(const QString &text);

    bool hasBirthDate() const { return m_birthDate.has_value(); }
    QString birthDateText() const { return m_birthDate ? m_birthDate->dateText() : QString(); }
    QString joinedDateText() const { return m_joinedDate.dateText(); }
    std::optional<DateTime> birthDate() const { return m_birthDate; }
    DateTime joinedDate() const { return m_joinedDate; }

    // The pickers' bounds and starting day, each a {year, month, day}:
    // { firstDate, initialDate, lastDate }.
    Q_INVOKABLE QVariantMap birthDatePickerOptions() const;
    Q_INVOKABLE QVariantMap joinedDatePickerOptions() const;
    // A chosen day (local midnight). The birth date also sets the age: this
    // year minus the birth year, month and day left out.
    Q_INVOKABLE void setBirthDate(int year, int month, int day);
    Q_INVOKABLE void setJoinedDate(int year, int month, int day);

    // "حفظ" / "تحديث": checks, builds the record, inserts or updates it, and
    // closes the form with true. Does nothing while a save is running.
    Q_INVOKABLE void saveConfessor();
    // "إلغاء": closes the form without a result.
    Q_INVOKABLE void cancel();

    // The first failing check of the typed input, or an empty text.
    QString firstProblem() const;
    // The record the save would store for the given priest.
    Confessor buildRecord(qint64 priestId) const;

signals:
    void confessorChanged();
    void fieldsChanged();

private:
    std::optional<Confessor> m_edited;

    QString m_fullName, m_age, m_phone1, m_phone2, m_phone3, m_whatsapp, m_address, m_city,
        m_governorate, m_occupation, m_workplace, m_workAddress, m_notes, m_wifeName;
    QString m_maritalStatus;
    qint64 m_numberOfChildren = 0;
    bool m_isDeacon = false;
    DateTime m_joinedDate;
    std::optional<DateTime> m_birthDate;
};
