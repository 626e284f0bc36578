/*
 * Holds the state of the form that adds or edits a confessor. Fields keep the text as typed, and
 * cleaning happens only when they are checked and when the record is built. Saving runs in a fixed
 * order: firstProblem must find nothing, then buildRecord makes a complete record, then the
 * database inserts or updates it. Whether a confessor was handed in decides between the two and
 * also supplies the values the form has no field for.
 */
#include "confessor_form_screen_state.h"

#include "models/marital_status.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/app_exception.h"
#include "utils/futures.h"
#include "utils/number_parsing.h"
#include "utils/text_input.h"
#include "utils/validators.h"

namespace {
// Dates cross to the view as three numbers, with the month counted from 1 as in QDate, not from 0
// as in a JavaScript Date. The setters below expect the same counting.
QVariantMap dayOf(int year, int month, int day)
{
    return {{QStringLiteral("year"), year},
            {QStringLiteral("month"), month},
            {QStringLiteral("day"), day}};
}

QVariantMap dayOf(const DateTime &t)
{
    return dayOf(t.year(), t.month(), t.day());
}

// A nullable column takes the text as typed, NULL when nothing was typed.
std::optional<QString> asTypedOrNull(const QString &text)
{
    // Loading does the reverse with value_or, so an optional field that was NULL and left
    // untouched is saved as NULL again.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

ConfessorFormScreenState::ConfessorFormScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with), m_maritalStatus(MaritalStatus::kSingle)
{
    whenReady([this] { m_joinedDate = now(); });
}

QVariant ConfessorFormScreenState::confessor() const
{
    return m_edited ? QVariant::fromValue(*m_edited) : QVariant();
}

void ConfessorFormScreenState::setConfessor(const QVariant &value)
{
    // A value that holds no confessor switches the form to adding. Nothing is signalled if it was
    // adding already.
    if (!value.canConvert<Confessor>()) {
        if (!m_edited)
            return;
        m_edited.reset();
        emit confessorChanged();
        return;
    }
    const Confessor c = value.value<Confessor>();
    // The whole record is kept, not just a flag: buildRecord later takes the id, the creation time
    // and the last confession date from it.
    m_edited = c;
    m_fullName = c.fullName;
    // The age lives as text because the field may hold anything while it is being typed;
    // firstProblem judges it at save time.
    m_age = QString::number(c.age);
    m_phone1 = c.phone1;
    m_phone2 = c.phone2.value_or(QString());
    m_phone3 = c.phone3.value_or(QString());
    m_whatsapp = c.whatsapp;
    m_address = c.address;
    m_city = c.city.value_or(QString());
    m_governorate = c.governorate.value_or(QString());
    m_occupation = c.occupation;
    m_workplace = c.workplace.value_or(QString());
    m_workAddress = c.workAddress.value_or(QString());
    m_notes = c.additionalNotes.value_or(QString());
    m_wifeName = c.wifeName.value_or(QString());
    m_maritalStatus = c.maritalStatus;
    m_numberOfChildren = c.numberOfChildren;
    m_isDeacon = c.isDeacon;
    m_joinedDate = c.joinedDate;
    m_birthDate = c.birthDate;
    emit confessorChanged();
    emit fieldsChanged();
}

QString ConfessorFormScreenState::title() const
{
    return editing() ? QStringLiteral("تعديل المعترف") : QStringLiteral("إضافة معترف جديد");
}

QString ConfessorFormScreenState::saveText() const
{
    return editing() ? QStringLiteral("تحديث") : QStringLiteral("حفظ");
}

void ConfessorFormScreenState::setMaritalStatus(const QString &code)
{
    // An empty code, as from a drop-down with nothing selected, must not wipe the status, since
    // the record needs one.
    if (code.isEmpty() || code == m_maritalStatus)
        return;
    m_maritalStatus = code;
    emit fieldsChanged();
}

QString ConfessorFormScreenState::maritalStatusLabel() const
{
    return MaritalStatus::label(m_maritalStatus);
}

bool ConfessorFormScreenState::showsWifeName() const
{
    return m_maritalStatus == MaritalStatus::kMarried;
}

QVariantList ConfessorFormScreenState::maritalStatusOptions() const
{
    QVariantList options;
    for (const QString &code : MaritalStatus::codes())
        options.append(QVariantMap{{QStringLiteral("value"), code},
                                   {QStringLiteral("text"), MaritalStatus::label(code)}});
    return options;
}

void ConfessorFormScreenState::setChildrenText(const QString &text)
{
    m_numberOfChildren = parseInteger(text).value_or(0);
    // Always announced: the field must show the number even when it did not change
    // ("0" typed over with a letter still reads 0).
    emit fieldsChanged();
}

QVariantMap ConfessorFormScreenState::birthDatePickerOptions() const
{
    // Without a birth date the picker opens on 1 January 2000. The last day is today, read at each
    // call, so a form left open past midnight offers the new day.
    return {{QStringLiteral("firstDate"), dayOf(1950, 1, 1)},
            {QStringLiteral("initialDate"), m_birthDate ? dayOf(*m_birthDate) : dayOf(2000, 1, 1)},
            {QStringLiteral("lastDate"), dayOf(now())}};
}

QVariantMap ConfessorFormScreenState::joinedDatePickerOptions() const
{
    return {{QStringLiteral("firstDate"), dayOf(1950, 1, 1)},
            {QStringLiteral("initialDate"), dayOf(m_joinedDate)},
            {QStringLiteral("lastDate"), dayOf(now())}};
}

void ConfessorFormScreenState::setBirthDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // An impossible day such as 30 February leaves the earlier date and age in place.
    if (!date.isValid())
        return;
    m_birthDate = DateTime::fromLocal(date);
    // Picking a date overwrites whatever age was typed: the year 2000 picked in 2024 writes "24".
    m_age = QString::number(now().year() - year);
    emit fieldsChanged();
}

void ConfessorFormScreenState::setJoinedDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    m_joinedDate = DateTime::fromLocal(date);
    emit fieldsChanged();
}

// Returns the message of the first failing check, or an empty text when the form can be saved.
// Presence and format come before lengths, so a user with several mistakes sees them one at a time
// in that order.
QString ConfessorFormScreenState::firstProblem() const
{
    using namespace TextInput;
    if (isBlank(m_fullName))
        return QStringLiteral("الاسم مطلوب");
    if (m_age.isEmpty())
        return QStringLiteral("السن مطلوب");
    // The validators answer with a message on failure and with nothing on success, hence the test
    // and dereference in one step.
    if (const auto m = Validators::validateAge(m_age))
        return *m;
    // Only the first phone goes through the phone validator; the other numbers are checked for
    // length alone.
    if (const auto m = Validators::validatePhoneNumber(cleanLine(m_phone1)))
        return *m;
    // Nothing is cut to fit: a text over its field's limit stops the save.
    const struct {
        // Refers to the form's own field without copying it; the table lives only for this call.
        const QString &text;
        int max;
        // Kept as UTF-8 bytes and decoded in the loop, so this source file must stay saved as
        // UTF-8.
        const char *label;
    } limits[] = {
        {m_fullName, kNameMax, "الاسم الكامل"},
        {m_phone1, kPhoneMax, "الهاتف 1"},
        {m_phone2, kPhoneMax, "الهاتف 2"},
        {m_phone3, kPhoneMax, "الهاتف 3"},
        {m_whatsapp, kPhoneMax, "الواتس"},
        {m_address, kAddressMax, "العنوان"},
        {m_city, kShortTextMax, "المدينة"},
        {m_governorate, kShortTextMax, "المحافظة"},
        {m_wifeName, kNameMax, "اسم الزوجة"},
        {m_occupation, kShortTextMax, "المهنة"},
        {m_workplace, kShortTextMax, "مكان العمل / الدراسة"},
        {m_workAddress, kAddressMax, "عنوان العمل / الدراسة"},
    };
    // The cleaned text is measured because that is what buildRecord stores. The trimming there can
    // only shorten it, so a text that passes here still fits.
    for (const auto &field : limits) {
        if (const auto m =
                checkLength(cleanLine(field.text), field.max, QString::fromUtf8(field.label)))
            return *m;
    }
    // Notes stand outside the table because they go through cleanLines, the same cleaning
    // buildRecord gives them, rather than cleanLine.
    if (const auto m = checkLength(cleanLines(m_notes), kNotesMax, QStringLiteral("ملاحظات")))
        return *m;
    return {};
}

// Assumes firstProblem has passed and checks nothing itself. Required texts are trimmed, while
// optional ones go through asTypedOrNull so that an empty field becomes NULL.
Confessor ConfessorFormScreenState::buildRecord(qint64 priestId) const
{
    using TextInput::cleanLine;
    // Read once, so a new record gets exactly the same creation and update time.
    const DateTime stamp = now();
    Confessor c;
    // A new record carries no id; an edited one keeps its own so that the update finds the stored
    // row.
    c.id = m_edited ? m_edited->id : std::nullopt;
    c.priestId = priestId;
    c.fullName = cleanLine(m_fullName).trimmed();
    c.age = parseInteger(m_age).value_or(0); // checked before: always a number here
    c.phone1 = cleanLine(m_phone1).trimmed();
    c.phone2 = asTypedOrNull(cleanLine(m_phone2));
    c.phone3 = asTypedOrNull(cleanLine(m_phone3));
    c.whatsapp = cleanLine(m_whatsapp).trimmed();
    c.address = cleanLine(m_address).trimmed();
    c.city = asTypedOrNull(cleanLine(m_city));
    c.governorate = asTypedOrNull(cleanLine(m_governorate));
    c.maritalStatus = m_maritalStatus;
    c.numberOfChildren = m_numberOfChildren;
    c.occupation = cleanLine(m_occupation).trimmed();
    c.workplace = asTypedOrNull(cleanLine(m_workplace));
    c.workAddress = asTypedOrNull(cleanLine(m_workAddress));
    c.isDeacon = m_isDeacon;
    c.joinedDate = m_joinedDate;
    // The form does not show this date, so it is carried over; otherwise the record built for an
    // edit would have lost it.
    c.lastConfessionDate = m_edited ? m_edited->lastConfessionDate : std::nullopt;
    c.additionalNotes = asTypedOrNull(TextInput::cleanLines(m_notes));
    c.createdAt = m_edited ? m_edited->createdAt : stamp;
    c.updatedAt = stamp;
    // Kept whatever the marital status: a name typed and then hidden is stored.
    c.wifeName = cleanLine(m_wifeName).trimmed();
    c.birthDate = m_birthDate;
    return c;
}

void ConfessorFormScreenState::saveConfessor()
{
    // A second press while a save is running is ignored; otherwise a double tap could insert the
    // same confessor twice.
    if (busy())
        return;
    if (const QString problem = firstProblem(); !problem.isEmpty()) {
        showError(problem);
        return;
    }
    // Fixed before the work starts, so the database call and the success message agree on which
    // kind of save this was.
    const bool adding = !editing();
    // The first lambda starts the save and the second runs once it has succeeded. The closing text
    // is the prefix for error messages.
    runWhileBusy(
        [this, adding]() -> QFuture<void> {
            const auto priestId = auth().currentPriestId();
            // Thrown rather than shown here, so that a missing sign-in takes the same failure path
            // as a database error and the form stays open.
            if (!priestId)
                throw ScreenMessage(QStringLiteral("خطأ في المصادقة"));
            const Confessor record = buildRecord(*priestId);
            // Insert yields an id and update an int. Both results are dropped so that the two
            // branches share the type QFuture<void>, which the conditional expression needs.
            auto &db = database();
            // The service announces the change; whatever shows the register follows it.
            return adding ? db.insertConfessor(record).then([](qint64) {})
                          : db.updateConfessor(record, *priestId).then([](int) {});
        },
        [this, adding] {
            showMessage(adding ? QStringLiteral("تم إضافة المعترف بنجاح")
                               : QStringLiteral("تم تحديث بيانات المعترف بنجاح"));
            // Closing with true tells the opener that something was saved.
            close(true);
        },
        QStringLiteral("خطأ: "));
}

void ConfessorFormScreenState::cancel()
{
    // No value is passed, so an opener can tell this from the true of a finished save.
    close();
}
