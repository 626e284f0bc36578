#pragma once

#include <QString>
#include <QStringList>

// The marital-status codes stored in `confessors.marital_status` and the Arabic
// labels shown for them. Every screen and the spreadsheet code read this one table.
namespace MaritalStatus {

inline const QString kSingle = QStringLiteral("single");
inline const QString kMarried = QStringLiteral("married");
inline const QString kDivorced = QStringLiteral("divorced");
inline const QString kWidowed = QStringLiteral("widowed");

// The four codes in the order the form offers them.
const QStringList &codes();

// The label of a code; a code outside the table is its own label.
QString label(const QString &code);

// The code whose label is exactly `text`; any other text is returned unchanged,
// so that a code (or a status of someone's own wording) is kept as it is.
QString codeForLabel(const QString &text);

} // namespace MaritalStatus
