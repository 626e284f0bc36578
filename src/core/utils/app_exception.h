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

// SQLite's own error. When the file or the disk under it failed (full, read-only,
// an I/O error, held by another program past the wait) the message is a sentence
// in Arabic saying what happened and that nothing was saved, and SQLite's words
// are kept for the log; any other error reads as SQLite's message unchanged.
// The text form is the message alone.
class DatabaseException : public AppException {
public:
    DatabaseException(QString sqliteMessage, int code);
    int code() const { return m_code; }
    const QString &sqliteMessage() const { return m_sqliteMessage; }
    // The failure lies with the file or the disk, not with the statement.
    bool isFileFailure() const;
    QString toString() const override { return message(); }
    void raise() const override { throw *this; }
    DatabaseException *clone() const override { return new DatabaseException(*this); }

private:
    QString m_sqliteMessage;
    int m_code;
};

// The database file exists but cannot be used. Its text form is that of the
// underlying failure (SQLite's message, or our own); `kind` says what is wrong
// with the file so that the start can tell the priest, and `path` which file.
class DatabaseFileException : public AppException {
public:
    enum class Kind {
        Damaged,     // not a database, or a damaged one
        Locked,      // held by another program past the busy time
        NotWritable, // read-only file or folder
        Folder,      // a folder stands at the file's path
        Link,        // a symbolic link stands at the file's path
        Newer,       // written by a later build
        Unreadable,  // no read permission, not a regular file, or a read error
    };

    DatabaseFileException(Kind kind, QString path, QString text);
    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    QString toString() const override { return m_text; }
    void raise() const override { throw *this; }
    DatabaseFileException *clone() const override { return new DatabaseFileException(*this); }

private:
    Kind m_kind;
    QString m_path;
    QString m_text;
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
