/*
 * Runs the form for one confessor's spiritual law, from picking him to saving the law or sending
 * it. A pick stores a copy of his record, starts an asynchronous read and, when the answer comes,
 * fills the form and marks it ready; saving and sending both refuse to act before that mark. A
 * ticket number ties each answer to the pick that asked for it. New readings of the register
 * refresh the selected record or clear the selection, and a save builds its row from the form's
 * current fields.
 */
#include "spiritual_law_screen_state.h"

#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/bidi.h"
#include "utils/futures.h"
#include "utils/number_parsing.h"

namespace {
const QString kYes = QStringLiteral("نعم");
const QString kNo = QStringLiteral("لا");

QString yesNo(bool on)
{
    return on ? kYes : kNo;
}

// A count as its field shows it: empty when there is none.
QString countText(const std::optional<qint64> &count)
{
    // A stored count of 0 shows as "0"; only a missing one leaves the field empty.
    return count ? QString::number(*count) : QString();
}
} // namespace

SpiritualLawScreenState::SpiritualLawScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] { m_picker.follow(providers().confessorsProvider()); });
}

QStringList SpiritualLawScreenState::hours()
{
    // These names are also what is stored, joined by commas, so none may contain a comma, and
    // renaming one would leave laws already stored with a name setHourChosen() no longer accepts.
    static const QStringList all = {
        QStringLiteral("باكر"),  QStringLiteral("الثالثة"), QStringLiteral("السادسة"),
        QStringLiteral("التاسعة"), QStringLiteral("الغروب"),  QStringLiteral("النوم"),
        QStringLiteral("نصف الليل"),
    };
    return all;
}

// The selected confessor's card shows his latest record, and a confessor
// deleted meanwhile is no longer selected.
void SpiritualLawScreenState::registerRead()
{
    if (!m_selected)
        return;
    const std::optional<Confessor> now = m_picker.find(m_selected->idOrZero());
    if (!now) {
        m_selected.reset();
        // With the ticket moved on, both handlers in loadLaw() return early, so the loading flag
        // has to be cleared here: the abandoned reading will not do it.
        ++m_loadTicket; // a reading still under way is for nobody now
        setLawLoading(false);
        setLawReady(false);
        fill(std::nullopt);
    } else {
        // Only the record behind the card is replaced. The form is left alone, so a change in the
        // register does not wipe what is being typed.
        m_selected = now;
    }
    emit selectionChanged();
}

void SpiritualLawScreenState::setSearchText(const QString &text)
{
    if (m_picker.setSearchText(text))
        emit searchTextChanged();
}

QVariantMap SpiritualLawScreenState::card() const
{
    if (!m_selected)
        return {};
    const Confessor &c = *m_selected;
    QString birth;
    // Year-month-day without leading zeros: 5 March 1990 reads "1990-3-5".
    if (c.birthDate)
        birth = QStringLiteral("🎂 ") + QString::number(c.birthDate->year()) + QLatin1Char('-') +
                QString::number(c.birthDate->month()) + QLatin1Char('-') +
                QString::number(c.birthDate->day());
    // A missing name and an empty one are treated alike: both leave the wife line empty.
    const QString wife = c.wifeName.value_or(QString());
    return {
        {QStringLiteral("initial"), ConfessorListModel::initialOf(c.fullName)},
        {QStringLiteral("name"), c.fullName},
        {QStringLiteral("phone"), QStringLiteral("📞 ") + Bidi::isolate(c.phone1)},
        {QStringLiteral("whatsapp"), QStringLiteral("💬 ") + Bidi::isolate(c.whatsapp)},
        {QStringLiteral("birth"), birth},
        {QStringLiteral("marital"), c.maritalStatus == QStringLiteral("married")
                                        ? QStringLiteral("💍 متزوج")
                                        : QStringLiteral("👤 أعزب")},
        {QStringLiteral("wife"),
         wife.isEmpty() ? QString() : QStringLiteral("👩 ") + Bidi::isolate(wife)},
    };
}

void SpiritualLawScreenState::select(qint64 confessorId)
{
    // An id the picker does not find changes nothing. Picking the confessor already selected does
    // read his law again.
    if (const std::optional<Confessor> c = m_picker.find(confessorId)) {
        m_selected = c;
        emit selectionChanged();
        loadLaw();
    }
}

void SpiritualLawScreenState::setLawLoading(bool loading)
{
    if (loading == m_lawLoading)
        return;
    m_lawLoading = loading;
    emit lawLoadingChanged();
}

void SpiritualLawScreenState::setLawReady(bool ready)
{
    if (ready == m_lawReady)
        return;
    m_lawReady = ready;
    emit lawReadyChanged();
}

void SpiritualLawScreenState::loadLaw()
{
    if (!m_selected)
        return;
    // Only the latest pick's answer fills the form: a slower answer for a
    // confessor picked before would put his law under another's name. Until
    // it comes, the form still holds the former confessor's law.
    const quint64 ticket = ++m_loadTicket;
    // Closes saving and sending before the read starts, while the fields still hold the former
    // law.
    setLawReady(false);
    setLawLoading(true);
    QFuture<std::optional<SpiritualLaw>> reading;
    // An exception thrown by the call itself becomes a failed future, so it reaches the same
    // onFailed handler as a failure during the read.
    try {
        reading = database().getSpiritualLaw(m_selected->idOrZero(),
                                             auth().currentPriestId().value_or(0));
    } catch (...) {
        reading = failedFuture<std::optional<SpiritualLaw>>(std::current_exception());
    }
    guard(reading)
        .then(this,
              [this, ticket](const std::optional<SpiritualLaw> &law) {
                  // Picking A takes ticket 1 and picking B ticket 2; if A's answer comes last, 1
                  // differs from 2 and it is dropped.
                  if (ticket != m_loadTicket)
                      return;
                  setLawLoading(false);
                  // Filled before the form is marked ready, so it cannot be saved with the former
                  // law in it. A confessor with no stored law gets an empty form that is still
                  // ready, which is how his first law is written.
                  fill(law);
                  setLawReady(true);
              })
        .onFailed(this, [this, ticket] {
            if (ticket != m_loadTicket)
                return;
            // Nothing of the former confessor stays to be saved or sent under
            // this one's name; picking him again reads his law again.
            setLawLoading(false);
            // The ready mark stays false from the start of loadLaw(), so the emptied form cannot
            // be saved over the law that failed to load.
            fill(std::nullopt);
            showError(failureText(std::current_exception(), QStringLiteral("خطأ: ")));
        });
}

void SpiritualLawScreenState::fill(const std::optional<SpiritualLaw> &law)
{
    // No law means a default record, so every field is overwritten and nothing of the previous
    // confessor remains.
    const SpiritualLaw shown = law.value_or(SpiritualLaw{});
    // Undoes the comma join of buildRecord(). Skipping empty parts matters for an empty text,
    // which would otherwise give a list holding one empty hour.
    m_chosenHours = shown.agpeyaPrayers.split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_psalms = countText(shown.psalmsCount);
    m_jesusPrayer = countText(shown.jesusPrayer);
    m_oldTestament = shown.oldTestament;
    m_newTestament = shown.newTestament;
    m_spiritualBook = shown.spiritualBooks;
    m_otherActivities = shown.otherActivities;
    m_fastWedFri = shown.fastWedFri;
    m_communion = shown.communion;
    m_weeklyMeeting = shown.weeklyMeeting;
    emit fieldsChanged();
}

void SpiritualLawScreenState::setHourChosen(const QString &hour, bool chosen)
{
    // Only names from hours() get in, which keeps stray text and commas out of the stored list.
    if (!hours().contains(hour))
        return;
    const bool held = m_chosenHours.contains(hour);
    // Repeating the present state does nothing, so an hour is not added twice and keeps its place.
    if (chosen == held)
        return;
    if (chosen)
        m_chosenHours.append(hour);
    else
        m_chosenHours.removeAll(hour);
    emit fieldsChanged();
}

std::optional<QString> SpiritualLawScreenState::firstProblem() const
{
    // The fields refuse longer text as it is typed; this holds for any other
    // way in as well.
    const struct {
        const QString &text;
        int max;
        const char *label;
    } checks[] = {
        {m_psalms, kCountMax, "عدد المزامير"},
        {m_jesusPrayer, kCountMax, "عدد صلاة يسوع"},
        {m_oldTestament, kReadingMax, "العهد القديم"},
        {m_newTestament, kReadingMax, "العهد الجديد"},
        {m_spiritualBook, kReadingMax, "كتاب روحي"},
        {m_otherActivities, kActivitiesMax, "أنشطة أخرى"},
    };
    // Stops at the first text over its limit, in the order of the table, so one problem is
    // reported at a time.
    for (const auto &check : checks)
        if (auto problem =
                TextInput::checkLength(check.text, check.max, QString::fromUtf8(check.label)))
            return problem;
    return std::nullopt;
}

// Turns the form into a row without changing the form. Without a selection it gives a default
// record. Both time stamps come from a single reading of the clock, so they are equal in the
// record built here.
SpiritualLaw SpiritualLawScreenState::buildRecord() const
{
    if (!m_selected)
        return {};
    SpiritualLaw law;
    law.confessorId = m_selected->idOrZero();
    // Taken from the confessor's own record, while saveLaw() passes the logged-in priest's id
    // separately.
    law.priestId = m_selected->priestId;
    law.agpeyaPrayers = m_chosenHours.join(QLatin1Char(','));
    law.psalmsCount = parseInteger(m_psalms);
    law.jesusPrayer = parseInteger(m_jesusPrayer);
    law.oldTestament = m_oldTestament;
    law.newTestament = m_newTestament;
    law.spiritualBooks = m_spiritualBook;
    law.fastWedFri = m_fastWedFri;
    law.communion = m_communion;
    law.weeklyMeeting = m_weeklyMeeting;
    law.otherActivities = m_otherActivities;
    // The form has no notes: saving leaves them empty.
    law.createdAt = law.updatedAt = now().toIso8601();
    return law;
}

void SpiritualLawScreenState::saveLaw()
{
    // Until his law has been read the form holds another's, or nothing of his.
    if (!m_selected || !m_lawReady)
        return;
    if (const auto problem = firstProblem()) {
        showError(*problem);
        return;
    }
    // Built once and copied into the function below, so later typing or another pick cannot alter
    // what is stored.
    const SpiritualLaw record = buildRecord();
    runWhileBusy(
        [this, record] {
            return database().saveSpiritualLaw(record, auth().currentPriestId().value_or(0));
        },
        [this] { showMessage(QStringLiteral("تم حفظ القانون الروحي بنجاح")); },
        QStringLiteral("خطأ: "));
}

QString SpiritualLawScreenState::lawMessage() const
{
    const QString name = m_selected ? m_selected->fullName : QString();
    // Each heading is written even when its field is empty. The hours are joined with " - " for
    // the reader, unlike the commas of the stored row.
    return QStringLiteral("ابني/ابنتي الغالي/ة\n") + name +
           QStringLiteral("\n\nالقانون الروحي لهذا الأسبوع\n\n📖 صلوات الأجبية:\n") +
           m_chosenHours.join(QStringLiteral(" - ")) + QStringLiteral("\n\n📜 عدد المزامير:\n") +
           m_psalms + QStringLiteral("\n\n🙏 صلاة يسوع:\n") + m_jesusPrayer +
           QStringLiteral("\n\n📘 العهد القديم:\n") + m_oldTestament +
           QStringLiteral("\n\n📗 العهد الجديد:\n") + m_newTestament +
           QStringLiteral("\n\n📚 الكتاب الروحي:\n") + m_spiritualBook +
           QStringLiteral("\n\n✝️ صوم الأربعاء والجمعة:\n") + yesNo(m_fastWedFri) +
           QStringLiteral("\n\n⛪ التناول:\n") + yesNo(m_communion) +
           QStringLiteral("\n\n🏛 الاجتماع الأسبوعي:\n") + yesNo(m_weeklyMeeting) +
           QStringLiteral("\n\n📝 أنشطة أخرى:\n") + m_otherActivities +
           QStringLiteral("\n\nالرب يبارك حياتك ويعطيك نمواً روحياً دائماً ❤️\n");
}

void SpiritualLawScreenState::sendLawWhatsApp()
{
    // Needs the same ready mark as saving, or the message could carry one confessor's law under
    // another's name.
    if (!m_selected || !m_lawReady)
        return;
    // The number keeps its inner spaces and signs: only the ends are trimmed.
    sendWhatsApp(m_selected->whatsapp, WhatsAppLink::NumberStyle::Trimmed, lawMessage(),
                 QStringLiteral("لا يوجد رقم واتساب"));
}
