#include "splash_screen_state.h"

#include "config/app_routes.h"
#include "models/priest.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/futures.h"

#include <QTimer>

namespace {
using Kind = DatabaseFileException::Kind;

struct ProblemText {
    const char *kind;
    const char *text;
};

ProblemText describe(Kind kind)
{
    switch (kind) {
    case Kind::Damaged:
        return {"damaged", "ملف قاعدة البيانات تالف أو ليس ملف قاعدة بيانات، ولا يمكن فتحه."};
    case Kind::Locked:
        return {"locked", "ملف قاعدة البيانات مشغول ببرنامج آخر ولم يتحرر في الوقت المحدد. "
                          "أغلق البرنامج الآخر ثم أعد المحاولة."};
    case Kind::NotWritable:
        return {"notWritable", "ملف قاعدة البيانات أو مجلده للقراءة فقط، ولا يمكن حفظ البيانات "
                               "فيه. امنح صلاحية الكتابة ثم أعد المحاولة."};
    case Kind::Folder:
        return {"folder", "يوجد مجلد في مكان ملف قاعدة البيانات. انقل المجلد أو أعد تسميته ثم "
                          "أعد المحاولة."};
    case Kind::Link:
        return {"link", "يوجد رابط رمزي في مكان ملف قاعدة البيانات، ولا يفتح التطبيق قاعدة "
                        "البيانات عبر رابط. ضع الملف نفسه في هذا المسار ثم أعد المحاولة."};
    case Kind::Newer:
        return {"newer", "ملف قاعدة البيانات من إصدار أحدث من هذا التطبيق. ثبّت الإصدار الأحدث "
                         "لفتحه؛ لم يُغيَّر في الملف شيء."};
    case Kind::Unreadable:
        return {"unreadable", "تعذرت قراءة ملف قاعدة البيانات: لا توجد صلاحية قراءته أو ليس "
                              "ملفاً عادياً."};
    }
    return {"other", ""};
}
} // namespace

QString SplashScreenState::problemHint() const
{
    if (m_problemKind != QLatin1String("damaged"))
        return {};
    return QStringLiteral("يمكنك استعادة نسخة احتياطية سابقة: ضع نسخة الملف الاحتياطية في هذا "
                          "المسار مكان الملف التالف ثم اضغط «إعادة المحاولة».");
}

void SplashScreenState::goTo(const QString &route)
{
    navigate(route, {}, PushReplacement);
}

void SplashScreenState::setProblem(const QString &kind, const QString &text, const QString &path)
{
    if (kind == m_problemKind && text == m_problemText && path == m_problemPath)
        return;
    m_problemKind = kind;
    m_problemText = text;
    m_problemPath = path;
    emit problemChanged();
}

void SplashScreenState::showProblem(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseFileException &e) {
        const ProblemText d = describe(e.kind());
        setProblem(QString::fromUtf8(d.kind), QString::fromUtf8(d.text), e.path());
    } catch (...) {
        // No folder for the file, no APPDATA: nothing of the file to name.
        setProblem(QStringLiteral("other"),
                   QStringLiteral("تعذر فتح قاعدة البيانات: ") + errorText(error), QString());
    }
}

void SplashScreenState::checkAuthStatus()
{
    setProblem({}, {}, {});
    // The file is opened and checked on the worker while the name and logo
    // show: the check reads every page of a large file.
    m_opening = database().database();
    QTimer::singleShot(m_delayMs, this, [this] { start(); });
}

void SplashScreenState::retry()
{
    if (busy() || m_problemKind.isEmpty())
        return;
    setProblem({}, {}, {});
    m_opening = database().database();
    start();
}

void SplashScreenState::start()
{
    // The file first: a file that cannot be used must not look like "no
    // account yet", nor be written to by a registration.
    setBusy(true);
    guard(m_opening)
        .then(this,
              [this] {
                  setBusy(false);
                  continueWithSession();
              })
        .onFailed(this, [this] {
            setBusy(false);
            showProblem(std::current_exception());
        });
}

void SplashScreenState::continueWithSession()
{
    auto &auth = this->auth();
    // initialize() alone asks the secure store (once); its answer is the
    // current priest, or none.
    guard(auth.initialize())
        .then(this,
              [this, &auth]() -> QFuture<void> {
                  if (const auto priest = auth.currentPriest()) {
                      auth.setCurrentPriest(*priest);
                      goTo(AppRoutes::kDashboard);
                      return readyFuture();
                  }
                  // No session to restore: the wizard only when there is no
                  // account at all.
                  return guard(database().countPriests())
                      .then(this,
                            [this](qint64 accounts) {
                                goTo(accounts > 0 ? AppRoutes::kLogin : AppRoutes::kSetup);
                            })
                      .future();
              })
        .unwrap()
        .onFailed(this, [this] { showProblem(std::current_exception()); });
}
