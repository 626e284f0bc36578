/*
 * Keeps the session's values in the system's keychain through QtKeychain. Reads, writes and
 * removals each build a job and hand it to runJob(), whose future is settled by the job's answer
 * or by a timer, whichever comes first. The typed methods convert ids and the session owner to
 * text and back on top of these, and logout() chains several of them in a fixed order. Answers and
 * time-outs arrive through the calling thread's event loop, so blocking that thread on a returned
 * future would keep it from ever finishing.
 */
#include "secure_storage_service.h"

#include "utils/app_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
const QString kTimeoutText = QStringLiteral("انتهت مهلة الاستجابة من مخزن البيانات الآمن");

// Runs one keychain job and settles the promise once: with the job's outcome, or
// with a time-out failure if the store does not answer in time. A job that answers
// late is still cleaned up when it finishes.
template <class T, class OnSuccess>
QFuture<T> runJob(QKeychain::Job *job, int timeoutMs, const QString &failurePrefix,
                  bool notFoundIsSuccess, OnSuccess onSuccess)
{
    // The finished handler and the timer both outlive this call, so they share the promise and the
    // flag; the first to set the flag decides the outcome and the other does nothing.
    auto promise = std::make_shared<QPromise<T>>();
    auto settled = std::make_shared<bool>(false);
    QFuture<T> future = promise->future();
    promise->start();

    auto fail = [promise, settled, failurePrefix](const QString &text) {
        if (*settled)
            return;
        *settled = true;
        promise->setException(std::make_exception_ptr(AppException(failurePrefix + text)));
        promise->finish();
    };

    // The handler below deletes the job itself, after its error and text have been read, and with
    // deleteLater() because the job is still emitting its signal at that point.
    job->setAutoDelete(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [promise, settled, fail, notFoundIsSuccess, onSuccess](QKeychain::Job *j) {
                         const auto error = j->error();
                         // An absent entry is a valid outcome for a read or a removal, so removing
                         // twice succeeds; for a write it stays a failure.
                         if (error == QKeychain::NoError ||
                             (notFoundIsSuccess && error == QKeychain::EntryNotFound)) {
                             if (!*settled) {
                                 *settled = true;
                                 // The result has to be added before finish(), since a finished
                                 // promise takes no more results.
                                 onSuccess(*promise, j);
                                 promise->finish();
                             }
                         } else {
                             fail(j->errorString());
                         }
                         j->deleteLater();
                     });
    // With the job as context, the timer dies with it and never fires after a prompt answer. A
    // time-out fails only the future: the job is not cancelled, so a write reported as failed may
    // still reach the store.
    QTimer::singleShot(timeoutMs, job, [fail] { fail(kTimeoutText); });
    job->start();
    return future;
}
} // namespace

QFuture<void> SecureStorageService::setSecureValue(const QString &key, const QString &value)
{
    ++m_calls;
    auto *job = new QKeychain::WritePasswordJob(m_serviceName);
    // Without a system store the job fails instead of falling back to plain text settings.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    return runJob<void>(job, m_timeoutMs, QStringLiteral("خطأ في تخزين البيانات: "), false,
                        [](QPromise<void> &, QKeychain::Job *) {});
}

QFuture<std::optional<QString>> SecureStorageService::getSecureValue(const QString &key)
{
    ++m_calls;
    auto *job = new QKeychain::ReadPasswordJob(m_serviceName);
    job->setInsecureFallback(false);
    job->setKey(key);
    // An absent entry gives an empty optional, an entry holding empty text gives one with a value;
    // logout() depends on the difference when it reads the id back.
    return runJob<std::optional<QString>>(
        job, m_timeoutMs, QStringLiteral("خطأ في استرجاع البيانات: "), true,
        [](QPromise<std::optional<QString>> &p, QKeychain::Job *j) {
            if (j->error() == QKeychain::EntryNotFound)
                p.addResult(std::optional<QString>());
            else
                p.addResult(std::optional<QString>(
                    static_cast<QKeychain::ReadPasswordJob *>(j)->textData()));
        });
}

QFuture<void> SecureStorageService::deleteSecureValue(const QString &key)
{
    ++m_calls;
    auto *job = new QKeychain::DeletePasswordJob(m_serviceName);
    job->setInsecureFallback(false);
    job->setKey(key);
    return runJob<void>(job, m_timeoutMs, QStringLiteral("خطأ في حذف البيانات: "), true,
                        [](QPromise<void> &, QKeychain::Job *) {});
}

QFuture<void> SecureStorageService::setCurrentPriestId(qint64 id)
{
    return setSecureValue(kCurrentPriestId, QString::number(id));
}

QFuture<std::optional<qint64>> SecureStorageService::getCurrentPriestId()
{
    return getSecureValue(kCurrentPriestId).then([](const std::optional<QString> &value) {
        if (!value)
            return std::optional<qint64>();
        bool ok = false;
        const qint64 id = value->trimmed().toLongLong(&ok, 10);
        // Text that is no number fails the future instead of passing for "no session". That
        // includes the empty text logout() leaves behind if its removal does not go through.
        if (!ok)
            throw FormatException(QStringLiteral("Invalid radix-10 number: ") + *value);
        return std::optional<qint64>(id);
    });
}

// Stores the text as it comes: nothing is hashed here, so the caller passes the digest.
QFuture<void> SecureStorageService::setMasterPassword(const QString &digest)
{
    return setSecureValue(kMasterPassword, digest);
}

QFuture<void> SecureStorageService::setSessionOwner(const SessionOwner &owner)
{
    const QJsonObject json{{QStringLiteral("email"), owner.email},
                           {QStringLiteral("database"), owner.databasePath}};
    return setSecureValue(kSessionOwner,
                          QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

QFuture<std::optional<SecureStorageService::SessionOwner>> SecureStorageService::getSessionOwner()
{
    return getSecureValue(kSessionOwner).then([](const std::optional<QString> &value) {
        if (!value)
            return std::optional<SessionOwner>();
        // Damaged JSON yields an empty object whose members are not strings, so it reads as no
        // owner, just like an absent entry.
        const QJsonObject json = QJsonDocument::fromJson(value->toUtf8()).object();
        const QJsonValue email = json.value(QStringLiteral("email"));
        const QJsonValue path = json.value(QStringLiteral("database"));
        if (!email.isString() || !path.isString())
            return std::optional<SessionOwner>();
        return std::optional<SessionOwner>(SessionOwner{email.toString(), path.toString()});
    });
}

// Each unwrap() makes the next step wait for the store's answer to the one before, and a failure
// skips the remaining steps down to onFailed(). The steps use this object, so it must live until
// the future finishes.
QFuture<void> SecureStorageService::logout()
{
    // A locked collection answers reads and removals with "not found" while its
    // entries stay, but refuses writes: the id is overwritten with nothing first,
    // which only an open store accepts, and which no start can take for a session.
    return setSecureValue(kCurrentPriestId, QString())
        .then([this] { return deleteSecureValue(kCurrentPriestId); })
        .unwrap()
        .then([this] { return deleteSecureValue(kSessionOwner); })
        .unwrap()
        .then([this] { return getSecureValue(kCurrentPriestId); })
        .unwrap()
        .then([](const std::optional<QString> &left) {
            // A removal also succeeds on "not found", so only reading the id back shows whether it
            // is still there.
            if (left)
                throw AppException(QStringLiteral("خطأ في حذف البيانات: ") +
                                   QStringLiteral("ما زالت الجلسة محفوظة بعد حذفها"));
        })
        .onFailed([](const AppException &e) {
            // The overwrite speaks of storing; what failed is the removal.
            const QString store = QStringLiteral("خطأ في تخزين البيانات: ");
            // Only the prefix is exchanged and the store's own reason is kept; failures with
            // another prefix pass on unchanged.
            if (e.message().startsWith(store))
                throw AppException(QStringLiteral("خطأ في حذف البيانات: ") +
                                   e.message().mid(store.size()));
            throw;
        });
}
