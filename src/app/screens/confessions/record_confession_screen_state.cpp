/*
 * Holds the fields of a confession being booked or edited and takes them through the checks into
 * the database. The form is filled first and then opened; from open() on, a changed duration also
 * asks for a conflict check. A save runs in stages, each started by the success of the one before:
 * local tests, booking validation, a fresh conflict check, the write. Answers come back later than
 * the questions, so m_pickRequest and m_conflictRequest number the questions and outdated answers
 * are kept off the screen. m_saving spans all the stages.
 */
#include "record_confession_screen_state.h"

#include "providers/providers.h"
#include "services/auth_service.h"
#include "services/confession_alerts.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"
#include "utils/number_parsing.h"
#include "utils/text_input.h"

#include <limits>

namespace {
// A chip's whole text, emoji included, is both its key in toggleQuickNote() and what goes into the
// notes, so rewording one leaves notes saved earlier with the old words.
const QStringList kQuickNotes{
    QStringLiteral("هادئ 😊"),
    QStringLiteral("متعب نفسيًا 😔"),
    QStringLiteral("بحاجة متابعة ❤\uFE0F"),
    QStringLiteral("محتاج تشجيع 🙏"),
    QStringLiteral("مضغوط دراسيًا 📚"),
};

QVariantList optionsOf(const QList<ConfessionCodes::Entry> &table)
{
    QVariantList options;
    for (const ConfessionCodes::Entry &e : table)
        options.append(
            QVariantMap{{QStringLiteral("value"), e.code}, {QStringLiteral("text"), e.formLabel}});
    return options;
}

// Blank fields are saved as absent, not as empty strings. setConfession() does the reverse with
// value_or(QString()), so a missing value stays missing through an edit.
std::optional<QString> textOrNothing(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

RecordConfessionScreenState::RecordConfessionScreenState(QObject *parent,
                                                         const ScreenCollaborators &with)
    : ScreenState(parent, with), m_status(ConfessionCodes::kCompleted),
      m_spiritualState(ConfessionCodes::kGood)
{
    whenReady([this] {
        // One reading of the clock serves both fields: two readings around midnight could pair the
        // old day with 0:00 of the new one.
        const DateTime at = now();
        m_day = at.startOfDay();
        m_time = TimeOfDay{at.hour(), at.minute()};
    });
}

void RecordConfessionScreenState::open()
{
    // A repeated call does nothing, so the picker is attached to its provider once.
    if (m_opened)
        return;
    m_opened = true;
    // The field of an edited confession is filled as the form opens, and a
    // filled field is checked like a typed one.
    if (!m_duration.isEmpty())
        checkTimeConflict();
    m_picker.follow(providers().confessorsProvider());
}

void RecordConfessionScreenState::setDate(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || date == m_day.date())
        return;
    m_day = DateTime::fromLocal(date);
    emit openingChanged();
}

QVariant RecordConfessionScreenState::confession() const
{
    return m_edited ? QVariant::fromValue(*m_edited) : QVariant();
}

void RecordConfessionScreenState::setConfession(const QVariant &value)
{
    // A value that is no Confession, such as an unset argument, leaves the form as it was.
    if (!value.canConvert<Confession>())
        return;
    // The confession's own day is not copied: it comes through setDate(), and the day list passes
    // both when it opens an edit.
    const Confession c = value.value<Confession>();
    m_edited = c;
    m_confessorId = c.confessorId;
    m_time = c.confessionTime;
    m_status = c.status;
    m_spiritualState = c.spiritualState.value_or(QString());
    // A missing duration becomes an empty text while 0 becomes "0"; buildRecord() keeps the two
    // apart in the same way.
    m_duration = c.duration ? QString::number(*c.duration) : QString();
    m_notes = c.confessionNotes.value_or(QString());
    m_advice = c.adviceGiven.value_or(QString());
    emit openingChanged();
    emit confessorIdChanged();
    emit fieldsChanged();
}

QString RecordConfessionScreenState::title() const
{
    return editing() ? QStringLiteral("تعديل الاعتراف") : QStringLiteral("تسجيل اعتراف جديد");
}

QString RecordConfessionScreenState::saveText() const
{
    return editing() ? QStringLiteral("تحديث") : QStringLiteral("حفظ الاعتراف");
}

void RecordConfessionScreenState::setConfessorId(qint64 id)
{
    // Zero and negative ids mean nobody: after 7, an id of 0 clears the choice, and -1 after that
    // changes nothing and emits nothing.
    const std::optional<qint64> next = id > 0 ? std::optional(id) : std::nullopt;
    if (next == m_confessorId)
        return;
    m_confessorId = next;
    emit confessorIdChanged();
}

// ---- the picker -------------------------------------------------------------

void RecordConfessionScreenState::setSearchText(const QString &text)
{
    if (m_picker.setSearchText(text))
        emit pickerChanged();
}

void RecordConfessionScreenState::pickConfessor(qint64 id)
{
    setConfessorId(id);
    // Raised before the tests below, so that even a pick of nobody makes the answers still on
    // their way for the previous confessor outdated.
    const quint64 request = ++m_pickRequest;
    const auto priestId = auth().currentPriestId();
    if (!priestId || id <= 0)
        return;
    // A failure of either leaves what was shown before; a later pick's answers
    // replace an earlier one's whatever order they arrive in.
    guard(database().validateConfessionBooking(id, *priestId))
        .then(this,
              [this, request](const BookingValidationResult &result) {
                  if (request != m_pickRequest)
                      return;
                  m_booking = result;
                  emit alertsChanged();
              })
        .onFailed(this, [] {});
    // Asked without waiting for the validation above: each answer fills its own alerts, and one
    // failing does not hold back the other.
    guard(database().getConfessionsByConfessor(id, *priestId))
        .then(this,
              [this, request](const Rows &rows) {
                  if (request != m_pickRequest)
                      return;
                  const auto summary = ConfessionAlerts::summarize(rows, now());
                  m_daysSinceLastCompleted = summary.daysSinceLastCompleted;
                  m_needsVisit = summary.needsVisit;
                  emit alertsChanged();
              })
        .onFailed(this, [] {});
}

// ---- alerts -----------------------------------------------------------------

int RecordConfessionScreenState::lateLevel() const
{
    return ConfessionAlerts::lateBadge(m_daysSinceLastCompleted).level;
}

QString RecordConfessionScreenState::lateText() const
{
    return ConfessionAlerts::lateBadgeText(ConfessionAlerts::lateBadge(m_daysSinceLastCompleted),
                                           m_daysSinceLastCompleted);
}

QString RecordConfessionScreenState::visitText() const
{
    return ConfessionAlerts::kVisitAlert;
}

// A blank or unreadable duration counts as kDefaultMinutes, so a conflict can be looked for while
// the field is half typed. Saving is stricter: buildRecord() throws on a text it cannot read.
int RecordConfessionScreenState::checkedMinutes() const
{
    const auto minutes = parseInteger(m_duration);
    if (!minutes)
        return kDefaultMinutes;
    // Clamped before narrowing: 3000000000 becomes 2147483647, where a bare cast would give a
    // negative length.
    return int(std::clamp<qint64>(*minutes, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Numbers and sends one question about the day, time and length now in the form. With nobody
// logged in it returns a future that is not valid and leaves the number alone, so callers test
// isValid() before attaching to it. They then copy m_conflictRequest at once, before another
// question can raise it.
QFuture<TimeConflict> RecordConfessionScreenState::requestConflictCheck()
{
    const auto priestId = auth().currentPriestId();
    if (!priestId)
        return {};
    ++m_conflictRequest;
    // The id of the record being edited goes along to tell it from the other bookings; a new
    // record has none.
    const std::optional<qint64> left = m_edited ? m_edited->id : std::nullopt;
    return database().validateTimeConflict(m_day, left, checkedMinutes(), m_time, *priestId);
}

void RecordConfessionScreenState::checkTimeConflict()
{
    // Runs on the database's worker; only the answer to the latest question is
    // kept, so a burst of keystrokes ends with the answer for the last one.
    const QFuture<TimeConflict> check = requestConflictCheck();
    if (!check.isValid())
        return;
    const quint64 request = m_conflictRequest;
    guard(check)
        .then(this,
              [this, request](const TimeConflict &answer) {
                  if (request != m_conflictRequest)
                      return;
                  m_conflict = answer;
                  emit alertsChanged();
                  emit conflictChecked();
              })
        .onFailed(this, [] {});
}

// ---- fields -----------------------------------------------------------------

QString RecordConfessionScreenState::timeText() const
{
    // The hour is not padded, the minute is: 9 and 5 give "9:05".
    return QString::number(m_time.hour) + QLatin1Char(':') + twoDigits(m_time.minute);
}

void RecordConfessionScreenState::setTime(int hour, int minute)
{
    m_time = TimeOfDay{hour, minute};
    emit fieldsChanged();
    // Asked even when the same time is picked again, since other bookings may have changed
    // meanwhile.
    checkTimeConflict();
}

void RecordConfessionScreenState::setStatus(const QString &code)
{
    if (code.isEmpty() || code == m_status)
        return;
    m_status = code;
    emit fieldsChanged();
}

void RecordConfessionScreenState::setSpiritualState(const QString &code)
{
    // An empty code is ignored: a choice can be replaced here, but not taken back.
    if (code.isEmpty() || code == m_spiritualState)
        return;
    m_spiritualState = code;
    emit fieldsChanged();
}

QVariantList RecordConfessionScreenState::statusOptions() const
{
    return optionsOf(ConfessionCodes::statuses());
}

QVariantList RecordConfessionScreenState::spiritualStateOptions() const
{
    return optionsOf(ConfessionCodes::spiritualStates());
}

void RecordConfessionScreenState::setDuration(const QString &text)
{
    if (text == m_duration)
        return;
    m_duration = text;
    emit fieldsChanged();
    // While the form is being filled the other fields may not be set yet, so nothing is asked;
    // open() asks once for the whole.
    if (m_opened)
        checkTimeConflict();
}

void RecordConfessionScreenState::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit fieldsChanged();
}

void RecordConfessionScreenState::setAdvice(const QString &text)
{
    if (text == m_advice)
        return;
    m_advice = text;
    emit fieldsChanged();
}

QStringList RecordConfessionScreenState::quickNotes() const
{
    return kQuickNotes;
}

void RecordConfessionScreenState::toggleQuickNote(const QString &text)
{
    if (!kQuickNotes.contains(text))
        return;
    // removeOne() is false when the chip was not selected, and it is then added at the end.
    // Pressing A, then B, gives A and B in that order; pressing A again leaves B.
    if (!m_selectedNotes.removeOne(text))
        m_selectedNotes.append(text);
    // The chips own the notes: whatever was typed is replaced.
    m_notes = m_selectedNotes.join(kSeparator);
    emit fieldsChanged();
}

// ---- saving -----------------------------------------------------------------

void RecordConfessionScreenState::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

// Builds the record from the fields as they stand at this moment. It throws FormatException for an
// unreadable duration, so the call belongs inside a try.
Confession RecordConfessionScreenState::buildRecord(qint64 priestId) const
{
    Confession c;
    c.confessorId = m_confessorId.value_or(0);
    c.priestId = priestId;
    c.confessionDate = m_day.startOfDay();
    c.confessionTime = m_time;
    if (!m_duration.isEmpty()) {
        const auto minutes = parseInteger(m_duration);
        if (!minutes)
            throw FormatException(QStringLiteral("Invalid radix-10 number: ") + m_duration);
        c.duration = *minutes;
    }
    c.status = m_status;
    c.spiritualState = textOrNothing(m_spiritualState);
    // Cleaned as in saveConfession()'s length test, so the length tested there is that of the text
    // stored. Notes that clean down to nothing are saved as absent.
    c.confessionNotes = textOrNothing(TextInput::cleanLines(m_notes));
    c.adviceGiven = textOrNothing(TextInput::cleanLines(m_advice));
    c.createdAt = now();
    // The id is the one thing taken over from the edited record; without it the write could not
    // tell an edit from a new booking.
    if (m_edited)
        c = c.copyWith(m_edited->id);
    return c;
}

void RecordConfessionScreenState::saveConfession()
{
    // One save at a time, from the first press: a second press while the checks
    // run would write twice.
    if (m_saving)
        return;
    // Each way out that does not end in a saved record has to set this back, or the test above
    // would refuse every later press.
    setSaving(true);
    if (!m_confessorId) {
        showError(QStringLiteral("اختر معترف"));
        setSaving(false);
        return;
    }
    // The fields refuse a longer text as it is typed; a text set otherwise is
    // refused here, whole, rather than cut.
    for (const auto &[text, label] : {std::pair{&m_notes, QStringLiteral("الملاحظات")},
                                      std::pair{&m_advice, QStringLiteral("النصائح")}}) {
        if (const auto tooLong =
                TextInput::checkLength(TextInput::cleanLines(*text), TextInput::kNotesMax, label)) {
            showError(*tooLong);
            setSaving(false);
            return;
        }
    }
    const std::optional<qint64> editedId = m_edited ? m_edited->id : std::nullopt;
    guard(database().validateFormBooking(m_confessorId, m_day, editedId, auth().currentPriestId()))
        .then(this,
              [this](const std::optional<QString> &refusal) {
                  // An empty answer means no objection; a text is the reason to show, and the save
                  // ends there.
                  if (refusal) {
                      setSaving(false);
                      emit bookingRefused(*refusal);
                      return;
                  }
                  // Asked afresh rather than read from m_conflict: the last check may still be
                  // running, or may have been made for another day or before someone else's
                  // booking.
                  const QFuture<TimeConflict> check = requestConflictCheck();
                  if (!check.isValid()) { // nobody logged in: the write refuses
                      // No new answer can be had here, so the last one kept decides: a conflict
                      // already found still refuses the save.
                      if (m_conflict.conflict) {
                          setSaving(false);
                          emit bookingRefused(QStringLiteral("يوجد تضارب في الموعد.\nأول وقت "
                                                             "متاح: ") +
                                              m_conflict.nextAvailable);
                          return;
                      }
                      writeConfession();
                      return;
                  }
                  const quint64 request = m_conflictRequest;
                  // This chain is not returned to the outer one, whose onFailed therefore does not
                  // see its failures; it needs its own handler to release the saving state.
                  guard(check)
                      .then(this,
                            [this, request](const TimeConflict &answer) {
                                // A field changed meanwhile may have sent a newer question, which
                                // then owns the alerts. This answer is not shown in that case, but
                                // still decides this save.
                                if (request == m_conflictRequest) {
                                    m_conflict = answer;
                                    emit alertsChanged();
                                    emit conflictChecked();
                                }
                                if (answer.conflict) {
                                    setSaving(false);
                                    emit bookingRefused(
                                        QStringLiteral("يوجد تضارب في الموعد.\nأول وقت متاح: ") +
                                        answer.nextAvailable);
                                    return;
                                }
                                writeConfession();
                            })
                      .onFailed(this, [this] { setSaving(false); }); // stops without a word
              })
        .onFailed(this, [this] {
            setSaving(false);
            showError(failureText(std::current_exception(), QStringLiteral("خطأ: ")));
        });
}

void RecordConfessionScreenState::writeConfession()
{
    // Read again, since the login may have ended while the checks were running.
    const auto priestId = auth().currentPriestId();
    if (!priestId) {
        showError(QStringLiteral("خطأ في المصادقة"));
        setSaving(false);
        return;
    }
    QFuture<qint64> write;
    // buildRecord() can throw before there is a future. Turning that into a failed one brings it
    // to the same onFailed as a database error; otherwise it would escape into the continuation
    // that called this method.
    try {
        write = database().saveConfessionAndStampConfessor(buildRecord(*priestId), *priestId);
    } catch (...) {
        write = failedFuture<qint64>(std::current_exception());
    }
    guard(write)
        .then(this,
              [this](qint64) {
                  showMessage(QStringLiteral("✅ تم حفظ الاعتراف بنجاح"), kSuccess,
                              kDefaultMessageMs);
                  // Saving stays on while the form goes: nothing more is pressed.
                  close(true);
              })
        .onFailed(this, [this] {
            setSaving(false);
            showError(failureText(std::current_exception(), QStringLiteral("خطأ: ")));
        });
}

void RecordConfessionScreenState::cancel()
{
    // Closes without the `true` a save answers with, so the opening screen is not told of a
    // change.
    close();
}
