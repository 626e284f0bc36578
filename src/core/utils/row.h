#pragma once

#include "date_time.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// One row: column names to values, in a fixed order. Values are what SQLite holds:
// qint64, double, QString, QByteArray, or an invalid QVariant for NULL.
class Row {
public:
    Row() = default;
    Row(std::initializer_list<std::pair<QString, QVariant>> entries);
    // A row of values for keys known to be distinct, such as the columns of one
    // statement; the rows of one result then share one key list.
    Row(QList<QString> distinctKeys, QList<QVariant> values)
        : m_keys(std::move(distinctKeys)), m_values(std::move(values))
    {}

    // Sets a value; a new key goes to the end, an existing key keeps its place.
    void insert(const QString &key, const QVariant &value);
    bool contains(const QString &key) const { return m_keys.contains(key); }
    // The value, or NULL (an invalid QVariant) when the key is missing.
    QVariant value(const QString &key) const { return valueRef(key); }
    // The same without a copy, for readers of many rows.
    const QVariant &valueRef(const QString &key) const;
    bool isNull(const QString &key) const { return isNullValue(value(key)); }
    void remove(const QString &key);

    const QList<QString> &keys() const { return m_keys; }
    const QList<QVariant> &values() const { return m_values; }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

    QVariantMap toVariantMap() const;

    static bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

    friend bool operator==(const Row &a, const Row &b)
    {
        return a.m_keys == b.m_keys && a.m_values == b.m_values;
    }

private:
    QList<QString> m_keys;
    QList<QVariant> m_values;
};

using Rows = QList<Row>;

Q_DECLARE_METATYPE(Row)

// Strict readers for record conversion: each throws FormatException when the value
// has another type (or is NULL where a value is required).
namespace RowRead {
qint64 requiredInt(const Row &row, const QString &key);
std::optional<qint64> optionalInt(const Row &row, const QString &key);
QString requiredText(const Row &row, const QString &key);
std::optional<QString> optionalText(const Row &row, const QString &key);
// A date-time text, parsed; FormatException when absent or unreadable.
DateTime requiredDate(const Row &row, const QString &key);
// NULL gives nothing; otherwise as requiredDate.
std::optional<DateTime> optionalDate(const Row &row, const QString &key);
// Whether a value is one of SQLite's integers (as opposed to a real, a text...).
bool isInteger(const QVariant &value);
} // namespace RowRead

// Optional values as row values: NULL when absent.
QVariant textOrNull(const std::optional<QString> &text);
QVariant intOrNull(const std::optional<qint64> &value);
