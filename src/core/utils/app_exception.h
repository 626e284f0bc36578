#pragma once

#include <QException>
#include <QString>

#include <exception>

// The one exception family of the application. Services fail with it; screens show
// its text form, which is what the user reads ("Exception: " + message).
// Derived from QException so that it crosses QFuture boundaries with its type.
class AppException : public QException {
public:
    explicit AppException(QString message);

    const QString &message() const { return m_message; }
    virtual QString toString() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    AppException *clone() const override { return new AppException(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// SQLite's own error; its text form is SQLite's message unchanged.
class DatabaseException : public AppException {
public:
    DatabaseException(QString sqliteMessage, int code);
    int code() const { return m_code; }
    QString toString() const override { return message(); }
    void raise() const override { throw *this; }
    DatabaseException *clone() const override { return new DatabaseException(*this); }

private:
    int m_code;
};

// A row or a text that cannot be read (wrong type, NULL in a required field,
// unparsable date or number).
class FormatException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
    void raise() const override { throw *this; }
    FormatException *clone() const override { return new FormatException(*this); }
};

// The text form of any error that reached a continuation.
QString errorText(const std::exception &e);
QString errorText(const std::exception_ptr &e);
