/*
 * Drives the first booking step, from the searchable register to the confession form. The picker
 * fills the list, a tap copies one confessor out of it and starts an asynchronous booking check,
 * and the answer is turned into a tone and an icon for the card. Going on reads only the stored
 * choice and the stored answer. A counter ties each answer to its pick, so the order in which
 * answers arrive does not matter.
 */
#include "select_confessor_step_screen_state.h"

#include "config/app_routes.h"
#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"

SelectConfessorStepScreenState::SelectConfessorStepScreenState(QObject *parent,
                                                               const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    whenReady([this] { m_picker.follow(providers().confessorsProvider()); });
}

void SelectConfessorStepScreenState::setDate(const QString &date)
{
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged();
}

void SelectConfessorStepScreenState::setSearchText(const QString &text)
{
    // The picker reports whether the text took effect; without that test a binding that writes the
    // same text back would signal again.
    if (m_picker.setSearchText(text))
        emit searchTextChanged();
}

// Must branch on the same types as iconOf, or the card's colour and icon disagree. An unknown type
// falls through to the neutral look in both.
Tone::Value SelectConfessorStepScreenState::toneOf(const QString &type)
{
    if (type == BookingValidationResult::kTypeAllowed)
        return Tone::Success;
    if (type == BookingValidationResult::kTypePending)
        return Tone::Warning;
    if (type == BookingValidationResult::kTypeCooldown)
        return Tone::Danger;
    return Tone::Neutral;
}

QString SelectConfessorStepScreenState::iconOf(const QString &type)
{
    if (type == BookingValidationResult::kTypeAllowed)
        return QStringLiteral("check_circle");
    if (type == BookingValidationResult::kTypePending)
        return QStringLiteral("schedule");
    if (type == BookingValidationResult::kTypeCooldown)
        return QStringLiteral("do_not_disturb_on");
    return QStringLiteral("info");
}

void SelectConfessorStepScreenState::pick(qint64 confessorId)
{
    const Confessor *found = nullptr;
    for (const Confessor &c : m_picker.shown()->items())
        if (c.idOrZero() == confessorId)
            found = &c;
    // An id outside the shown list, for example one the search has filtered away, leaves the
    // earlier choice and its answer as they are.
    if (!found)
        return;
    // Copied by value: the pointer leads into the picker's list, while the choice must survive
    // later searches.
    m_chosen = *found;
    // The previous answer stays on screen until this pick's arrives.
    m_checking = true;
    emit choiceChanged();
    const auto priestId = auth().currentPriestId();
    if (!priestId)
        return;
    // With two quick picks the checks are numbered 1 and 2; if answer 1 comes last, 1 != 2 and it
    // is dropped.
    const quint64 check = ++m_check;
    // A failing check shows nothing: the progress and the last answer stay.
    guard(database().validateConfessionBooking(confessorId, *priestId))
        .then(this, [this, check](const BookingValidationResult &result) {
            if (check != m_check)
                return; // a later pick's answer decides
            m_result = result;
            m_checking = false;
            emit resultChanged();
            emit choiceChanged();
        });
}

void SelectConfessorStepScreenState::continueToForm()
{
    if (!m_chosen)
        return;
    // Only isAllowed decides here; the type merely styles the card. No answer yet also passes.
    if (m_result && !m_result->isAllowed)
        return;
    // A form closed without a true answer leaves this step open with its choice intact.
    openForResult(
        AppRoutes::kRecordConfession,
        {{QStringLiteral("date"), m_date}, {QStringLiteral("confessorId"), m_chosen->idOrZero()}},
        [this](const QVariant &result) {
            // Booked: this step is done too.
            if (result.typeId() == QMetaType::Bool && result.toBool())
                close(true);
        });
}
