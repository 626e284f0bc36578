/*
 * Holds the label tables for status and spiritual state, and converts a confession to and from its
 * database row. Label and tone lookups go through one exact-match search and differ in their
 * fallback: an unknown status gives empty texts, an unknown state gives a neutral entry. Reading a
 * row checks it column by column and throws on the first bad one, while writing produces the
 * stored text forms again.
 */
#include "confession.h"

#include "utils/app_exception.h"
#include "utils/number_parsing.h"

#include <limits>

using namespace RowRead;

QString TimeOfDay::toText() const
{
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

namespace ConfessionCodes {
// Built on the first call and kept until the program ends, so pointers to its entries stay valid
// between calls.
const QList<Entry> &statuses()
{
    static const QList<Entry> table{
        {kCompleted, QStringLiteral("مكتمل حضر فعلأ ✅"), QStringLiteral("مكتمل"), Tone::Success},
        {kMissed, QStringLiteral("لم يحضر ❌"), QStringLiteral("لم يحضر"), Tone::Danger},
        {kPending, QStringLiteral("قيد الانتظار ⏳"), QStringLiteral("قيد الانتظار"),
         Tone::Warning},
    };
    return table;
}

const QList<Entry> &spiritualStates()
{
    static const QList<Entry> table{
        {kGood, QStringLiteral("جيد 😊"), QStringLiteral("جيدة"), Tone::Success},
        {kMedium, QStringLiteral("متوسط 😐"), QStringLiteral("متوسطة"), Tone::Warning},
        {kDifficult, QStringLiteral("صعب 😔"), QStringLiteral("صعبة"), Tone::Danger},
    };
    return table;
}

namespace {
// Returns a pointer into the given table, which must therefore outlive the result. A missing code
// and an unknown one both give null.
const Entry *find(const QList<Entry> &table, const std::optional<QString> &code)
{
    if (!code)
        return nullptr;
    for (const Entry &e : table) {
        if (e.code == *code)
            return &e;
    }
    return nullptr;
}

// Its form label is left empty on purpose of the lookup: only the lists have a word for a state
// that is none of the three.
const Entry kOtherState{QString(), QString(), QStringLiteral("عادية"), Tone::Neutral};

// Both possible results have static storage, so the returned reference does not dangle.
const Entry &stateOrOther(const std::optional<QString> &code)
{
    const Entry *e = find(spiritualStates(), code);
    return e ? *e : kOtherState;
}
} // namespace

// The entry belongs to the table; callers must not delete it.
const Entry *findStatus(const QString &code)
{
    return find(statuses(), code);
}

QString statusFormLabel(const QString &code)
{
    const Entry *e = find(statuses(), code);
    return e ? e->formLabel : QString();
}

QString statusListLabel(const QString &code)
{
    const Entry *e = find(statuses(), code);
    return e ? e->listLabel : QString();
}

// Falls back to Neutral, so an unknown status is never marked as success or danger.
Tone::Value statusTone(const QString &code)
{
    const Entry *e = find(statuses(), code);
    return e ? e->tone : Tone::Neutral;
}

QString spiritualStateFormLabel(const std::optional<QString> &code)
{
    return stateOrOther(code).formLabel;
}

QString spiritualStateListLabel(const std::optional<QString> &code)
{
    return stateOrOther(code).listLabel;
}

Tone::Value spiritualStateTone(const std::optional<QString> &code)
{
    return stateOrOther(code).tone;
}
} // namespace ConfessionCodes

namespace {
// Reads one piece of a time; `text` is the whole time and serves only the error message.
int timePart(const QString &piece, const QString &text)
{
    const auto value = parseInteger(piece);
    // The range is tested before the cast to int, so 3000000000 throws instead of turning into
    // another number. Hours above 23 and minutes above 59 pass.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        throw FormatException(QStringLiteral("Invalid time: ") + text);
    return int(*value);
}
} // namespace

TimeOfDay Confession::parseTimeOfDay(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    // "0930" splits into one piece and throws; "09:30:00" gives three, of which the first two are
    // read.
    if (pieces.size() < 2)
        throw FormatException(QStringLiteral("Invalid time: ") + text);
    return TimeOfDay{timePart(pieces.at(0), text), timePart(pieces.at(1), text)};
}

// The confession is returned only after all columns were read, so an exception leaves no
// half-filled record with the caller.
Confession Confession::fromRow(const Row &row)
{
    Confession c;
    c.id = optionalInt(row, QStringLiteral("id"));
    c.confessorId = requiredInt(row, QStringLiteral("confessor_id"));
    c.priestId = requiredInt(row, QStringLiteral("priest_id"));
    c.confessionDate = requiredDate(row, QStringLiteral("confession_date"));
    // Two checks in turn: the column must hold a text, then that text must parse as a time.
    c.confessionTime = parseTimeOfDay(requiredText(row, QStringLiteral("confession_time")));
    c.duration = optionalInt(row, QStringLiteral("duration"));
    c.status = requiredText(row, QStringLiteral("status"));
    c.spiritualState = optionalText(row, QStringLiteral("spiritual_state"));
    c.confessionNotes = optionalText(row, QStringLiteral("confession_notes"));
    c.adviceGiven = optionalText(row, QStringLiteral("advice_given"));
    c.createdAt = requiredDate(row, QStringLiteral("created_at"));
    return c;
}

// The keys must match those fromRow reads. The confession's date is written without a time of day,
// while the creation moment keeps its full ISO form. A time read as "9:5" goes back as "09:05",
// and unset optional fields become NULL.
Row Confession::toRow() const
{
    return Row{
        {QStringLiteral("id"), intOrNull(id)},
        {QStringLiteral("confessor_id"), confessorId},
        {QStringLiteral("priest_id"), priestId},
        {QStringLiteral("confession_date"), confessionDate.dateText()},
        {QStringLiteral("confession_time"), confessionTime.toText()},
        {QStringLiteral("duration"), intOrNull(duration)},
        {QStringLiteral("status"), status},
        {QStringLiteral("spiritual_state"), textOrNull(spiritualState)},
        {QStringLiteral("confession_notes"), textOrNull(confessionNotes)},
        {QStringLiteral("advice_given"), textOrNull(adviceGiven)},
        {QStringLiteral("created_at"), createdAt.toIso8601()},
    };
}

Confession Confession::copyWith(std::optional<qint64> newId) const
{
    Confession c = *this;
    // No argument means keep the present id, so this cannot be used to clear it.
    if (newId)
        c.id = newId;
    return c;
}
