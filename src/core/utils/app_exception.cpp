#include "app_exception.h"

#include <QUnhandledException>

AppException::AppException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

QString AppException::toString() const
{
    return QStringLiteral("Exception: ") + m_message;
}

DatabaseException::DatabaseException(QString sqliteMessage, int code)
    : AppException(std::move(sqliteMessage)), m_code(code)
{}

DatabaseFileException::DatabaseFileException(Kind kind, QString path, QString text)
    : AppException(text), m_kind(kind), m_path(std::move(path)), m_text(std::move(text))
{}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppException *>(&e))
        return app->toString();
    if (const auto *unhandled = dynamic_cast<const QUnhandledException *>(&e)) {
        if (unhandled->exception())
            return errorText(unhandled->exception());
    }
    return QString::fromUtf8(e.what());
}

QString errorText(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return errorText(ex);
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}
