/*
 * Stores a row as two parallel lists, where the value of m_keys[i] is m_values[i], so every change
 * has to touch both. The strict readers in RowRead all fetch through valueRef(), test for NULL
 * first and for the type second, and report a mismatch through typeError().
 */
#include "row.h"

#include "app_exception.h"

Row::Row(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    m_keys.reserve(qsizetype(entries.size()));
    m_values.reserve(qsizetype(entries.size()));
    // Going through insert() keeps the keys distinct: for a repeated key the last value wins, at
    // the place of the first.
    for (const auto &[k, v] : entries)
        insert(k, v);
}

void Row::insert(const QString &key, const QVariant &value)
{
    const qsizetype i = m_keys.indexOf(key);
    if (i >= 0) {
        m_values[i] = value;
    } else {
        m_keys.append(key);
        m_values.append(value);
    }
}

const QVariant &Row::valueRef(const QString &key) const
{
    // A shared invalid value lets a missing key be answered by reference.
    static const QVariant null;
    // Records read a row key after key, mostly in the row's own order, and a list
    // reads thousands of rows: start at the place after this thread's last find,
    // so that each key costs one comparison instead of a scan from the start.
    thread_local qsizetype next = 0;
    const qsizetype n = m_keys.size();
    // The hint is shared by all rows a thread reads, so it may lie past the end of this one. A
    // stale hint costs comparisons, not correctness: with keys a, b, c, reading a then b takes one
    // comparison each, and going back to a takes two (c, then a).
    qsizetype i = next < n ? next : 0;
    for (qsizetype tried = 0; tried < n; ++tried) {
        if (m_keys.at(i) == key) {
            next = i + 1;
            return m_values.at(i);
        }
        if (++i == n)
            i = 0;
    }
    // Reached after n comparisons; the hint stays where it was.
    return null;
}

void Row::remove(const QString &key)
{
    const qsizetype i = m_keys.indexOf(key);
    if (i >= 0) {
        m_keys.removeAt(i);
        m_values.removeAt(i);
    }
}

QVariantMap Row::toVariantMap() const
{
    QVariantMap m;
    // The map sorts by key, so the row's own order is lost here.
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m.insert(m_keys.at(i), m_values.at(i));
    return m;
}

bool RowRead::isInteger(const QVariant &v)
{
    // The narrower types let rows built in code from a plain int pass as well. A bool, a double or
    // an invalid value is not an integer.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

namespace {
[[noreturn]] void typeError(const QString &key, const char *expected, const QVariant &v)
{
    // A missing key reads as NULL, so it is reported as "null" too.
    const QString got =
        Row::isNullValue(v) ? QStringLiteral("null") : QString::fromLatin1(v.typeName());
    throw FormatException(
        QStringLiteral("'%1' must be %2, got %3").arg(key, QString::fromLatin1(expected), got));
}
} // namespace

namespace RowRead {
qint64 requiredInt(const Row &row, const QString &key)
{
    const QVariant &v = row.valueRef(key);
    if (Row::isNullValue(v) || !isInteger(v))
        typeError(key, "an integer", v);
    return v.toLongLong();
}

std::optional<qint64> optionalInt(const Row &row, const QString &key)
{
    const QVariant &v = row.valueRef(key);
    // NULL is settled before the type check, since an invalid value would fail it and throw.
    if (Row::isNullValue(v))
        return std::nullopt;
    if (!isInteger(v))
        typeError(key, "an integer or null", v);
    return v.toLongLong();
}

QString requiredText(const Row &row, const QString &key)
{
    const QVariant &v = row.valueRef(key);
    if (Row::isNullValue(v) || v.typeId() != QMetaType::QString)
        typeError(key, "a text", v);
    return v.toString();
}

DateTime requiredDate(const Row &row, const QString &key)
{
    // A NULL or a value of another type throws in requiredText(), before any parsing.
    return DateTime::parse(requiredText(row, key));
}

std::optional<DateTime> optionalDate(const Row &row, const QString &key)
{
    const auto text = optionalText(row, key);
    if (!text)
        return std::nullopt;
    return DateTime::parse(*text);
}

std::optional<QString> optionalText(const Row &row, const QString &key)
{
    const QVariant &v = row.valueRef(key);
    if (Row::isNullValue(v))
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        typeError(key, "a text or null", v);
    return v.toString();
}
} // namespace RowRead

QVariant textOrNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant intOrNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}
