/*
 * Builds the exceptions' texts and turns a caught error back into one string. The switch in
 * fileFailureSentence decides both the message a DatabaseException shows and the answer of
 * isFileFailure, so the two agree. Both errorText overloads end in the std::exception one, which
 * looks inside Qt's wrapper before it falls back to what().
 */
#include "app_exception.h"

#include <QUnhandledException>

#include <sqlite3.h>

// m_message is declared before m_utf8, so it is already filled when the bytes behind what() are
// made from it.
AppException::AppException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

QString AppException::toString() const
{
    return QStringLiteral("Exception: ") + m_message;
}

namespace {
// What the user reads when the file or the disk under it failed; empty for an
// error of the statement itself. Extended codes count by their primary code.
QString fileFailureSentence(int code)
{
    // SQLITE_IOERR_READ is 266, and 266 & 0xff gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("امتلأ القرص أو بلغ ملف قاعدة البيانات أقصى حجم له، فلم يُحفظ شيء. "
                              "أفرغ بعض المساحة على القرص ثم أعد المحاولة.");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN: // a journal that cannot be made beside the file
        return QStringLiteral("ملف قاعدة البيانات أو المجلد الذي يحتويه للقراءة فقط، فلم يُحفظ "
                              "شيء. امنح صلاحية الكتابة ثم أعد المحاولة.");
    case SQLITE_IOERR:
        return QStringLiteral("تعذرت القراءة من القرص أو الكتابة عليه، فلم يُحفظ شيء. تأكد من "
                              "سلامة القرص واتصاله ثم أعد المحاولة.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("ملف قاعدة البيانات مشغول ببرنامج آخر ولم يتحرر في الوقت المحدد، "
                              "فلم يُحفظ شيء. أغلق البرنامج الآخر ثم أعد المحاولة.");
    default:
        return {};
    }
}

QString shownMessage(const QString &sqliteMessage, int code)
{
    const QString sentence = fileFailureSentence(code);
    return sentence.isEmpty() ? sqliteMessage : sentence;
}
} // namespace

// The base is built before the members, so shownMessage reads sqliteMessage before it is moved
// from.
DatabaseException::DatabaseException(QString sqliteMessage, int code)
    : AppException(shownMessage(sqliteMessage, code)), m_sqliteMessage(std::move(sqliteMessage)), m_code(code)
{}

bool DatabaseException::isFileFailure() const
{
    return !fileFailureSentence(m_code).isEmpty();
}

DatabaseFileException::DatabaseFileException(Kind kind, QString path, QString text)
    : AppException(text), m_kind(kind), m_path(std::move(path)), m_text(std::move(text))
{}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppException *>(&e))
        return app->toString();
    // An exception thrown in a Qt task that is not a QException arrives in this wrapper; one
    // holding nothing falls through to its own what().
    if (const auto *unhandled = dynamic_cast<const QUnhandledException *>(&e)) {
        if (unhandled->exception())
            return errorText(unhandled->exception());
    }
    return QString::fromUtf8(e.what());
}

QString errorText(const std::exception_ptr &e)
{
    try {
        // `e` must not be null: rethrowing a null pointer is undefined behaviour.
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return errorText(ex);
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}
