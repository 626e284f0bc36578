#pragma once

#include "models/booking_validation_result.h"
#include "models/confessor.h"
#include "models/tone.h"
#include "providers/list_status.h"
#include "screens/common/screen_state.h"
#include "screens/confessors/confessor_picker.h"

#include <QPointer>

#include <optional>

class Provider;

// The first step of a booking: search the register, pick one confessor, see at
// once whether the booking rules allow him, and go on to the confession form
// for the day being booked.
//
// The list is the register as first delivered with someone in it; it is not
// replaced while the step is open, so the tiles never move under the priest's
// hand. A pick runs the pick-time check; its answer holds "متابعة" when it
// refuses, while a check still running holds nothing.
class SelectConfessorStepScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // The day being booked, "YYYY-MM-DD".
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(ConfessorListModel *confessors READ confessors CONSTANT)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(qint64 chosenId READ chosenId NOTIFY choiceChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY choiceChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY resultChanged)
    Q_PROPERTY(int resultTone READ resultTone NOTIFY resultChanged) // a Tone::Value
    Q_PROPERTY(QString resultIcon READ resultIcon NOTIFY resultChanged)

public:
    explicit SelectConfessorStepScreenState(QObject *parent = nullptr,
                                            const ScreenCollaborators &with = {});

    QString date() const { return m_date; }
    void setDate(const QString &date);
    QString searchText() const { return m_picker.searchText(); }
    void setSearchText(const QString &text);
    ConfessorListModel *confessors() { return m_picker.shown(); }
    const QList<Confessor> &fullList() const { return m_picker.all(); }
    ListStatus::Value status() const { return m_picker.status(); }
    QString errorText() const
    {
        return status() == ListStatus::Error ? QStringLiteral("خطأ: ") + m_picker.error()
                                             : QString();
    }

    qint64 chosenId() const { return m_chosen ? m_chosen->idOrZero() : 0; }
    bool checking() const { return m_checking; }
    bool hasResult() const { return m_result.has_value(); }
    const std::optional<BookingValidationResult> &result() const { return m_result; }
    QString resultMessage() const { return m_result ? m_result->message : QString(); }
    Tone::Value resultTone() const { return m_result ? toneOf(m_result->type) : Tone::Neutral; }
    QString resultIcon() const { return m_result ? iconOf(m_result->type) : QString(); }

    // How the result card marks a result type: allowed, pending, cooldown, else
    // the neutral tone.
    static Tone::Value toneOf(const QString &type);
    static QString iconOf(const QString &type);


    // A tile's tap: the confessor of that id in the shown list.
    Q_INVOKABLE void pick(qint64 confessorId);
    // "متابعة": the form for the day and the chosen confessor, unless nobody is
    // chosen or the latest answer refused.
    Q_INVOKABLE void continueToForm();

signals:
    void dateChanged();
    void searchTextChanged();
    void statusChanged();
    void choiceChanged();
    void resultChanged();

private:
    QString m_date;
    ConfessorPicker m_picker{this, ConfessorPicker::TakenOnce, ListFollow::NeverEmpty,
                             [this] { emit statusChanged(); }};
    std::optional<Confessor> m_chosen;
    bool m_checking = false;
    std::optional<BookingValidationResult> m_result;
    quint64 m_check = 0;
};
