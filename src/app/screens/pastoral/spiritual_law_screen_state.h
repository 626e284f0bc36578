#pragma once

#include "models/confessor.h"
#include "models/spiritual_law.h"
#include "providers/list_status.h"
#include "screens/common/screen_state.h"
#include "screens/confessors/confessor_picker.h"
#include "utils/text_input.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class Provider;

// The weekly spiritual law of one confessor: pick him from the register beside
// the form, edit his law, keep it, send it to him on WhatsApp.
//
// The form holds the texts as typed. The two counts become numbers only in the
// stored row; the message carries them as they were typed. A failed save says
// so in red and leaves the form as it was, so nothing typed is lost. A failed
// load says so and leaves the form empty and closed to saving and sending
// until the confessor's law has been read: what it held was another's law.
class SpiritualLawScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(ConfessorListModel *confessors READ confessors CONSTANT)

    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedId READ selectedId NOTIFY selectionChanged)
    // What the confessor card shows: { initial, name, phone, whatsapp, birth,
    // marital, wife }; `birth` and `wife` are empty when there is nothing to show.
    Q_PROPERTY(QVariantMap card READ card NOTIFY selectionChanged)
    // Set while the selected confessor's law is being read.
    Q_PROPERTY(bool lawLoading READ lawLoading NOTIFY lawLoadingChanged)
    // Set once the selected confessor's law has been read into the form: only
    // then may the form be saved or sent.
    Q_PROPERTY(bool lawReady READ lawReady NOTIFY lawReadyChanged)

    // The seven hours of the Agpeya, in the order they are offered.
    Q_PROPERTY(QStringList hours READ hours CONSTANT)
    // The chosen hours, in the order they were chosen.
    Q_PROPERTY(QStringList chosenHours READ chosenHours NOTIFY fieldsChanged)
    Q_PROPERTY(QString psalms MEMBER m_psalms NOTIFY fieldsChanged)
    Q_PROPERTY(QString jesusPrayer MEMBER m_jesusPrayer NOTIFY fieldsChanged)
    Q_PROPERTY(QString oldTestament MEMBER m_oldTestament NOTIFY fieldsChanged)
    Q_PROPERTY(QString newTestament MEMBER m_newTestament NOTIFY fieldsChanged)
    Q_PROPERTY(QString spiritualBook MEMBER m_spiritualBook NOTIFY fieldsChanged)
    Q_PROPERTY(QString otherActivities MEMBER m_otherActivities NOTIFY fieldsChanged)
    Q_PROPERTY(bool fastWedFri MEMBER m_fastWedFri NOTIFY fieldsChanged)
    Q_PROPERTY(bool communion MEMBER m_communion NOTIFY fieldsChanged)
    Q_PROPERTY(bool weeklyMeeting MEMBER m_weeklyMeeting NOTIFY fieldsChanged)

    // The longest text each field keeps.
    Q_PROPERTY(int countMax READ countMax CONSTANT)
    Q_PROPERTY(int readingMax READ readingMax CONSTANT)
    Q_PROPERTY(int activitiesMax READ activitiesMax CONSTANT)

public:
    static constexpr int kCountMax = TextInput::kShortTextMax;
    static constexpr int kReadingMax = TextInput::kAddressMax;
    static constexpr int kActivitiesMax = TextInput::kNotesMax;

    explicit SpiritualLawScreenState(QObject *parent = nullptr,
                                     const ScreenCollaborators &with = {});

    ListStatus::Value status() const { return m_picker.status(); }
    QString errorText() const { return m_picker.error(); }
    QString searchText() const { return m_picker.searchText(); }
    void setSearchText(const QString &text);
    ConfessorListModel *confessors() { return m_picker.shown(); }

    bool hasSelection() const { return m_selected.has_value(); }
    qint64 selectedId() const { return m_selected ? m_selected->idOrZero() : 0; }
    QVariantMap card() const;
    bool lawLoading() const { return m_lawLoading; }
    bool lawReady() const { return m_lawReady; }

    static QStringList hours();
    QStringList chosenHours() const { return m_chosenHours; }
    static int countMax() { return kCountMax; }
    static int readingMax() { return kReadingMax; }
    static int activitiesMax() { return kActivitiesMax; }


    // An entry's tap: that confessor is selected and his stored law fills the
    // form (unsaved edits of the former one are dropped).
    Q_INVOKABLE void select(qint64 confessorId);
    // A chip: a chosen hour goes to the end of the chosen ones.
    Q_INVOKABLE void setHourChosen(const QString &hour, bool chosen);
    // "حفظ القانون": stores the form as the selected confessor's law.
    Q_INVOKABLE void saveLaw();
    // "إرسال واتساب": the form, saved or not, as a WhatsApp message.
    Q_INVOKABLE void sendLawWhatsApp();

    // The row a save stores (stamped with the clock's now).
    SpiritualLaw buildRecord() const;
    // The message a send carries.
    QString lawMessage() const;

signals:
    void statusChanged();
    void searchTextChanged();
    void selectionChanged();
    void lawLoadingChanged();
    void lawReadyChanged();
    void fieldsChanged();

private:
    void registerRead();
    void setLawLoading(bool loading);
    void setLawReady(bool ready);
    void loadLaw();
    void fill(const std::optional<SpiritualLaw> &law);
    std::optional<QString> firstProblem() const;

    ConfessorPicker m_picker{this, ConfessorPicker::Followed, ListFollow::NeverEmpty,
                             [this] { emit statusChanged(); }, [this] { registerRead(); }};

    std::optional<Confessor> m_selected;
    bool m_lawLoading = false;
    bool m_lawReady = false;
    quint64 m_loadTicket = 0;

    QStringList m_chosenHours;
    QString m_psalms, m_jesusPrayer, m_oldTestament, m_newTestament, m_spiritualBook,
        m_otherActivities;
    bool m_fastWedFri = false;
    bool m_communion = false;
    bool m_weeklyMeeting = false;
};
