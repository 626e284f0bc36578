/*
 * Carries a priest's session through registration, login, lapse, resume, logout and restoring at
 * start, as chains of futures over the database and the secure store. Continuations bound to
 * `this` change the held priest first and publish the state afterwards, so a listener of the state
 * already finds the right priest. The current and the lapsed priest are separate members: a lapse
 * moves him from one to the other, a resume moves him back. A removal marker in an ini file ties
 * runs together: it is set when a stored session may have survived, and cleared once one is
 * removed or fully stored.
 */
#include "auth_service.h"

#include "services/database_service.h"
#include "services/encryption_service.h"
#include "services/secure_storage_service.h"
#include "utils/futures.h"

#include <QDir>
#include <QMetaEnum>
#include <QSettings>

namespace {
// Present and true only while a removal is unconfirmed; clearing it removes the key rather than
// storing false.
const QString kRemovalPendingKey = QStringLiteral("session/removalPending");

// The application's settings beside the database file: a marker read before the
// secure store is asked anything.
std::unique_ptr<QSettings> settings()
{
    // Without a known data folder there are no settings: the callers take the null as "no marker"
    // and write nothing.
    try {
        const QString folder = DatabaseService::folderPath();
        return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("qelvora.ini")),
                                           QSettings::IniFormat);
    } catch (const AppException &) {
        return nullptr;
    }
}

void setRemovalPending(bool pending)
{
    // Writes only on a change. A missing key reads as false, so clearing a marker that was never
    // set creates no file.
    auto s = settings();
    if (!s)
        return;
    if (pending == s->value(kRemovalPendingKey).toBool())
        return;
    if (pending) {
        // The folder may not exist yet, and the ini file needs it before it can be written.
        QDir().mkpath(DatabaseService::folderPath());
        s->setValue(kRemovalPendingKey, true);
    } else {
        s->remove(kRemovalPendingKey);
    }
    // Written out at once rather than at some later moment, since the next start depends on it
    // even if this run ends abruptly.
    s->sync();
}

// The failure's message without the "Exception: " of its text form.
QString messageOf(const std::exception_ptr &error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr; whatever is not an
    // AppException falls through to the general text.
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.message();
    } catch (...) {
    }
    return errorText(error);
}

// An empty path stands for "unknown". initialize() never accepts an empty path as agreeing, so a
// session stored with one is not restored.
QString databasePathOrEmpty()
{
    try {
        return DatabaseService::filePath();
    } catch (const AppException &) {
        return {};
    }
}
} // namespace

bool AuthService::sessionRemovalPending()
{
    const auto s = settings();
    return s && s->value(kRemovalPendingKey).toBool();
}

AuthService::AuthService(DatabaseService &database, SecureStorageService &store,
                         const TimeSource &clock)
    : m_db(database), m_store(store), m_clock(clock)
{
    m_sessionTimer.setInterval(kSessionCheckIntervalMs);
    connect(&m_sessionTimer, &QTimer::timeout, this, &AuthService::checkSessionTimeout);
    // Follows writes made through this service as well as those made elsewhere; announcements that
    // leave the priests' rows alone cost no reading.
    connect(&m_db.changes(), &DataChanges::changed, this, [this](DataChanges::Areas areas) {
        if (areas.testFlag(DataChanges::Priests))
            readHeldPriestAgain();
    });
}

QString AuthService::stateText(AuthState state)
{
    return QStringLiteral("AuthState.") +
           QString::fromLatin1(QMetaEnum::fromType<AuthState>().valueToKey(int(state)));
}

// Emits even when the state stays the same, so two failures in a row announce `error` twice if
// nothing came between.
void AuthService::publish(AuthState state)
{
    m_state = state;
    emit stateChanged(state);
}

// Announces a change of priest. lapse() and resumeSession() assign the member directly instead,
// because to the screens the priest is still the same one.
void AuthService::setCurrent(std::optional<Priest> priest)
{
    m_currentPriest = std::move(priest);
    emit currentPriestChanged();
}

// The only place that sets the time the limit is counted from, so the 15 minutes run from the
// start of the session.
void AuthService::startSession()
{
    m_lastActivityTime = m_clock.now();
    m_sessionTimer.stop();
    m_sessionTimer.start();
}

void AuthService::checkSessionTimeout()
{
    // The time is null until a first startSession(), as after a session restored by initialize();
    // such a session does not lapse here.
    if (m_lastActivityTime.isNull() || !m_currentPriest)
        return;
    const qint64 elapsedUs =
        m_clock.now().microsecondsSinceEpoch() - m_lastActivityTime.microsecondsSinceEpoch();
    // Compared in microseconds: 15 * 60 s is 900,000,000. Exactly that much still passes; the
    // first tick beyond it ends the session, so the end can come about one 30-second interval
    // late.
    if (elapsedUs > kSessionLengthSeconds * 1000 * 1000)
        lapse();
}

void AuthService::lapse()
{
    m_sessionTimer.stop();
    // A moved-from optional still holds a value, so without the reset below a hollow priest would
    // remain current.
    m_lapsedPriest = std::move(m_currentPriest);
    m_currentPriest.reset();
    publish(AuthState::unauthenticated);
    emit sessionLapsed();
    // Kept so that resumeSession() can wait for it. No caller waits for a lapse, so the failure
    // goes out as a signal and the kept future ends normally.
    m_lapseRemoval = removeStoredSession().onFailed(
        this, [this] { emit storeProblem(messageOf(std::current_exception())); });
}

// Both outcomes settle the marker before the caller hears of them: cleared after a confirmed
// removal, set before the failure is passed on with its cause inside the Arabic message.
QFuture<void> AuthService::removeStoredSession()
{
    return m_store
        .logout()
        .then(this, [] { setRemovalPending(false); })
        .onFailed(this, [] {
            const QString cause = messageOf(std::current_exception());
            setRemovalPending(true);
            throw AppException(QStringLiteral("تعذّر حذف الجلسة المحفوظة من مخزن البيانات الآمن (") +
                               cause +
                               QStringLiteral("). ستُحذف عند التشغيل التالي، ولن يُفتح الحساب "
                                              "دون كلمة المرور."));
        });
}

// The priest must have an id, as it is dereferenced unchecked. The marker is cleared last, only
// when both id and owner are stored: cleared earlier, a half-stored session would no longer be
// refused at the next start.
QFuture<void> AuthService::storeSession(const Priest &priest)
{
    auto &store = m_store;
    const SecureStorageService::SessionOwner owner{priest.email, databasePathOrEmpty()};
    return store.setCurrentPriestId(*priest.id)
        .then(this, [&store, owner] { return store.setSessionOwner(owner); })
        .unwrap()
        .then(this, [] { setRemovalPending(false); });
}

QFuture<void> AuthService::registerPriest(const QString &fullName, const QString &email,
                                          const QString &phone, const QString &whatsapp,
                                          const QString &churchName, const QString &password)
{
    publish(AuthState::loading);
    // Phone and WhatsApp may be empty. These early failures lie outside the chain below, so each
    // publishes `error` itself.
    if (fullName.isEmpty() || email.isEmpty() || churchName.isEmpty()) {
        publish(AuthState::error);
        return failedFuture(AppException(QStringLiteral("جميع الحقول المطلوبة مفقودة")));
    }
    if (!EncryptionService::isPasswordStrong(password)) {
        publish(AuthState::error);
        return failedFuture(
            AppException(QStringLiteral("كلمة المرور ضعيفة. يجب أن تحتوي على: أحرف كبيرة وصغيرة، "
                                        "أرقام، رموز، و8 أحرف على الأقل")));
    }

    auto &db = m_db;
    auto &store = m_store;
    // Order matters: the address is checked before anything is written, the row is inserted before
    // the store is touched (the session needs the new id), and the priest becomes current last.
    return db.getPriestByEmail(email)
        .then(this,
              [=, this, &db](const std::optional<Priest> &existing) {
                  if (existing)
                      throw AppException(QStringLiteral("هذا البريد الإلكتروني مسجل بالفعل"));
                  Priest priest;
                  priest.fullName = fullName;
                  priest.email = email;
                  priest.phone = phone;
                  priest.whatsapp = whatsapp;
                  priest.churchName = churchName;
                  priest.passwordHash = m_encryption.hashPassword(password);
                  priest.createdAt = priest.updatedAt = m_clock.now();
                  return db.insertPriest(priest).then(
                      [priest](qint64 id) { return priest.copyWith(id); });
              })
        .unwrap()
        .then(this,
              [this, &store, &db](const Priest &priest) {
                  // The store receives the hash, not the typed password.
                  return store.setMasterPassword(priest.passwordHash)
                      .then(this, [this, priest] { return storeSession(priest); })
                      .unwrap()
                      .then(this,
                            [this, &store, &db, priest](QFuture<void> stored) {
                                // Taking the future instead of its value makes this continuation
                                // run after a failure too. It has already finished, so the wait
                                // does not block; it only rethrows.
                                try {
                                    stored.waitForFinished(); // rethrows the store's failure
                                } catch (...) {
                                    return takeBackRegistration(
                                        db, store, *priest.id, messageOf(std::current_exception()));
                                }
                                setCurrent(priest);
                                startSession();
                                publish(AuthState::authenticated);
                                return readyFuture();
                            })
                      .unwrap();
              })
        .unwrap()
        .onFailed(this, [this] {
            // Reached from any step of the chain, including the take-back; the bare throw hands
            // the same exception on to the caller.
            publish(AuthState::error);
            throw;
        });
}

// Ends in failure on both paths, since the registration has failed either way; only the message
// differs. If the row could not be deleted, the account exists and the priest is told to log in;
// otherwise he may register again.
QFuture<void> AuthService::takeBackRegistration(DatabaseService &db, SecureStorageService &store,
                                                qint64 id, const QString &cause)
{
    // The store failed after the row was written: take the row back, so that
    // the address is free for another try, and whatever the store took.
    store.logout().onFailed([] {});
    return db.deletePriest(id).then([cause](QFuture<int> removal) {
        try {
            removal.result();
        } catch (...) {
            throw AppException(QStringLiteral("أُنشئ الحساب لكن تعذّر حفظ الجلسة (") + cause +
                               QStringLiteral("). سجّل الدخول بالبريد الإلكتروني وكلمة المرور."));
        }
        throw AppException(cause + QStringLiteral(". لم يُنشأ الحساب، ويمكن التسجيل من جديد."));
    });
}

// The password is checked before the store is touched, so a refused login leaves the stored
// session as it was.
QFuture<void> AuthService::login(const QString &email, const QString &password)
{
    publish(AuthState::loading);
    return m_db
        .getPriestByEmail(email)
        .then(this,
              [this, password](const std::optional<Priest> &priest) {
                  if (!priest)
                      throw AppException(QStringLiteral("البريد الإلكتروني غير موجود"));
                  if (!m_encryption.verifyPassword(password, priest->passwordHash))
                      throw AppException(QStringLiteral("كلمة المرور غير صحيحة"));
                  const Priest found = *priest;
                  // Current only once the session is stored.
                  return storeSession(found).then(this, [this, found] {
                      // A successful login replaces a lapsed session, whoever it belonged to, so
                      // that it cannot be resumed afterwards.
                      m_lapsedPriest.reset();
                      setCurrent(found);
                      startSession();
                      publish(AuthState::authenticated);
                  });
              })
        .unwrap()
        .onFailed(this, [this] {
            publish(AuthState::error);
            throw;
        });
}

QFuture<void> AuthService::logout()
{
    // Stopped first, so that no tick can lapse the session while the removal is under way.
    m_sessionTimer.stop();
    // Forgotten whatever the store answers: the priest asked to leave.
    auto forget = [this] {
        m_lapsedPriest.reset();
        setCurrent(std::nullopt);
    };
    return removeStoredSession()
        .then(this,
              [this, forget] {
                  forget();
                  publish(AuthState::unauthenticated);
              })
        .onFailed(this, [this, forget] {
            // After a failed removal the priest is forgotten all the same, but the state is
            // `error` and the caller receives the message.
            forget();
            publish(AuthState::error);
            throw;
        });
}

// Checks the password against the row as the file holds it now, not against the held copy. A
// refusal publishes no state and keeps the lapsed priest, so he can try again.
QFuture<void> AuthService::resumeSession(const QString &password)
{
    if (!m_lapsedPriest || !m_lapsedPriest->id)
        return failedFuture(AppException(QStringLiteral("لا توجد جلسة منتهية")));
    const qint64 id = *m_lapsedPriest->id;
    // After the lapse's removal, so that it cannot remove the session stored anew.
    return m_lapseRemoval.onFailed([] {})
        .then([this, id] { return m_db.getPriestById(id); })
        .unwrap()
        .then(this, [this, id, password](const std::optional<Priest> &priest) {
            // Checked again because the wait leaves room for a logout or another login: if priest
            // 7 lapsed and was forgotten meanwhile, his password must not bring him back.
            if (!m_lapsedPriest || m_lapsedPriest->id != id)
                throw AppException(QStringLiteral("لا توجد جلسة منتهية"));
            if (!priest ||
                !m_encryption.verifyPassword(password, priest->passwordHash))
                throw AppException(QStringLiteral("كلمة المرور غير صحيحة"));
            m_lapsedPriest.reset();
            m_currentPriest = *priest; // the same priest: nothing to read again
            startSession();
            publish(AuthState::authenticated);
            emit sessionResumed();
            // Not waited for: the session is already running. On failure the marker makes the next
            // start discard whatever part was stored.
            storeSession(*priest).onFailed(this, [this] {
                setRemovalPending(true);
                emit storeProblem(
                    QStringLiteral("تعذّر حفظ الجلسة في مخزن البيانات الآمن (") +
                    messageOf(std::current_exception()) +
                    QStringLiteral("). تستمر الجلسة الآن، وستُطلب كلمة المرور في التشغيل "
                                   "التالي."));
            });
        });
}

// Restores only on full agreement; any doubt removes the stored session. Failures end as the state
// `error`, with the returned future finishing normally.
QFuture<void> AuthService::initialize()
{
    auto &store = m_store;
    // A removal left unconfirmed: nothing is restored, and the removal is tried again.
    if (sessionRemovalPending()) {
        return removeStoredSession()
            .then(this, [this] { publish(AuthState::unauthenticated); })
            .onFailed(this, [this] { publish(AuthState::error); });
    }
    auto discard = [this] {
        return removeStoredSession().then(this, [this] { publish(AuthState::unauthenticated); });
    };
    return store.getSecureValue(SecureStorageService::kCurrentPriestId)
        .then(this,
              [this, &store, discard](const std::optional<QString> &text) -> QFuture<void> {
                  if (!text) {
                      publish(AuthState::unauthenticated);
                      return readyFuture();
                  }
                  bool ok = false;
                  // Surrounding blanks are tolerated, other text is not: " 12 " gives 12, while
                  // "12a" is no id and the session is discarded.
                  const qint64 id = text->trimmed().toLongLong(&ok, 10);
                  if (!ok)
                      return discard();
                  return store.getSessionOwner()
                      .then(this,
                            [this, id, discard](
                                const std::optional<SecureStorageService::SessionOwner> &owner) {
                                return m_db
                                    .getPriestById(id)
                                    .then(
                                        this,
                                        [this, owner, discard](
                                            const std::optional<Priest> &priest) -> QFuture<void> {
                                            const QString path = databasePathOrEmpty();
                                            // The id alone is not enough, since another database
                                            // file may hold a different priest under the same
                                            // number. A session whose owner was never stored fails
                                            // here too.
                                            const bool agree = priest && owner && !path.isEmpty() &&
                                                               owner->email == priest->email &&
                                                               owner->databasePath == path;
                                            if (!agree)
                                                return discard();
                                            setCurrent(priest);
                                            publish(AuthState::authenticated);
                                            return readyFuture();
                                        })
                                    .unwrap();
                            })
                      .unwrap();
              })
        .unwrap()
        .onFailed(this, [this] { publish(AuthState::error); });
}

QFuture<void> AuthService::updateProfile(const QString &fullName, const QString &phone,
                                         const QString &whatsapp)
{
    if (!m_currentPriest || !m_currentPriest->id)
        throw AppException(QStringLiteral("لا يوجد كاهن مسجل الدخول"));
    const qint64 id = *m_currentPriest->id;
    return m_db.updatePriestProfile(id, fullName, phone, whatsapp)
        .then(this,
              [this](int changed) {
                  // No row changed means the account is gone from the file, for example after it
                  // was replaced while he was logged in.
                  if (changed == 0)
                      throw AppException(QStringLiteral("لم يعد حساب الكاهن موجودًا"));
                  // The write's announcement reads him again too; this reading is
                  // the one the caller waits for.
                  return readHeldPriestAgain();
              })
        .unwrap();
}

QFuture<void> AuthService::readHeldPriestAgain()
{
    // The current priest comes first, the lapsed one only when nobody is current; with neither
    // there is nothing to read.
    const std::optional<Priest> &held = m_currentPriest ? m_currentPriest : m_lapsedPriest;
    if (!held || !held->id)
        return QtFuture::makeReadyFuture();
    const qint64 id = *held->id;
    return m_db.getPriestById(id)
        .then(this,
              [this, id](const std::optional<Priest> &row) {
                  if (!row)
                      return;
                  bool changed = false;
                  // Another e-mail under the same id is another account (a file
                  // restored or replaced): whoever checks the session decides, not this.
                  for (std::optional<Priest> *p : {&m_currentPriest, &m_lapsedPriest}) {
                      if (*p && (*p)->id == id && (*p)->email == row->email && !(**p == *row)) {
                          *p = row;
                          changed = true;
                      }
                  }
                  if (changed)
                      emit currentPriestUpdated();
              })
        .onFailed(this, [] {});
}

// Makes him current with a running session but writes nothing to the secure store.
void AuthService::setCurrentPriest(const Priest &priest)
{
    m_lapsedPriest.reset();
    setCurrent(priest);
    startSession();
    publish(AuthState::authenticated);
}
