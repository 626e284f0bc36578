#pragma once

#include "context/screen_collaborators.h"
#include "utils/app_exception.h"
#include "utils/date_time.h"
#include "utils/futures.h"
#include "utils/whatsapp_link.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

// A failure shown as its message alone (no error prefix, no "Exception: ").
class ScreenMessage : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return message(); }
    void raise() const override { throw *this; }
    ScreenMessage *clone() const override { return new ScreenMessage(*this); }
};

// The state and the algorithms of one screen. The QML view (a ScreenPage) lays
// out and binds; the state reports outcomes by signals, which ScreenPage turns
// into message bars, navigation and closing. Continuations of asynchronous work
// use the state as their context, so they are dropped once the screen is gone.
//
// A state made in C++ is handed its collaborators; one made by QML takes them
// from its engine's application context as it begins, and only then sets itself
// up (whenReady).
class ScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("Base of the screen states")

    // Set while runWhileBusy's step runs; buttons show their progress then.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Colours of the message bar: completed actions, failures, warnings.
    static inline const QColor kSuccess{0x4C, 0xAF, 0x50};
    static inline const QColor kFailure{0xF4, 0x43, 0x36};
    static inline const QColor kWarning{0xFF, 0x98, 0x00};

    // How long things last, in milliseconds.
    static constexpr int kDefaultMessageMs = 4000;  // a message bar
    static constexpr int kShortMessageMs = 3000;    // login and setup failures, export, import
    static constexpr int kSplashMs = 2000;          // the splash shows before its check

    enum NavigationMode {
        Push,             // on top of this screen
        PushReplacement,  // in place of this screen
        PushAndRemoveAll, // in place of every screen
    };
    Q_ENUM(NavigationMode)

    using ResultHandler = std::function<void(const QVariant &result)>;

    explicit ScreenState(QObject *parent = nullptr, const ScreenCollaborators &with = {});
    ~ScreenState() override;

    bool busy() const { return m_busy; }

    // Opens the screen of `route` (a name of AppRoutes) with `arguments`.
    Q_INVOKABLE void navigate(const QString &route, const QVariantMap &arguments = {},
                              ScreenState::NavigationMode mode = Push);
    // Opens the screen of `route` on top of this one; `onResult` receives what it
    // closes with (an invalid QVariant after the back action), but only while
    // this screen is open: once it has closed the answer is dropped.
    void openForResult(const QString &route, const QVariantMap &arguments, ResultHandler onResult);

    // For the view: the screen opened under `requestId` closed with `result`.
    Q_INVOKABLE void deliverResult(int requestId, const QVariant &result);
    // For the view: this screen has left the navigation stack for good.
    Q_INVOKABLE void screenClosed();
    bool isClosed() const { return m_closed; }

    DatabaseService &database() const;
    AuthService &auth() const;
    SecureStorageService &secureStorage() const;
    Providers &providers() const;
    FileChoice &fileChoice() const;
    // The run's time (the system's in the application).
    DateTime now() const;

    void classBegin() override;
    void componentComplete() override {}

signals:
    void busyChanged();
    // A message bar at the bottom of the window.
    void message(const QString &text, const QColor &color, int durationMs);
    // Open a named route; a non-zero `requestId` asks for the screen's result
    // (deliverResult).
    void navigationRequested(const QString &route, const QVariantMap &arguments,
                             ScreenState::NavigationMode mode, int requestId);
    // Close this screen, handing `result` to the screen that opened it.
    void closeRequested(const QVariant &result);
    // An information dialog: a title, a text and "حسنًا".
    void infoRequested(const QString &title, const QString &text);

protected:
    // Runs `setUp` once the collaborators are known: at once for a state handed
    // them, as QML begins the state otherwise.
    void whenReady(std::function<void()> setUp);
    void setBusy(bool busy);
    void showMessage(const QString &text, const QColor &color = kSuccess,
                     int durationMs = kDefaultMessageMs);
    void showError(const QString &text, int durationMs = kDefaultMessageMs);
    // Closes this screen with `result` (a save answers true).
    void close(const QVariant &result = {});

    // Sends `text` to `whatsapp` through WhatsApp. An empty number shows
    // `noNumberMessage` in a bar; a link the system cannot open shows the
    // "تعذر فتح واتساب" dialog. True when the link was opened.
    bool sendWhatsApp(const QString &whatsapp, WhatsAppLink::NumberStyle style,
                      const QString &text, const QString &noNumberMessage);

    // Runs one asynchronous step while busy: nothing happens while already busy
    // (answers false). `start` makes the step's future; when it completes, busy is
    // cleared and `onDone` gets its value. A failure (thrown by `start` too)
    // clears busy and shows a red message: `errorPrefix` and the error's text
    // form ("Exception: …"), or a ScreenMessage's text alone. Nothing runs once
    // the screen is gone.
    template <class Start, class OnDone>
    bool runWhileBusy(Start start, OnDone onDone, const QString &errorPrefix = {},
                      int errorMs = kDefaultMessageMs);

    // What the red message shows for `error`.
    static QString failureText(const std::exception_ptr &error, const QString &prefix);

private:
    template <class F> struct FutureOf;
    template <class T> struct FutureOf<QFuture<T>> {
        using Value = T;
    };

    ScreenCollaborators m_with;
    std::vector<std::function<void()>> m_setUp;
    bool m_busy = false;
    bool m_closed = false;
    int m_lastRequest = 0;
    QHash<int, ResultHandler> m_pendingResults;
};

template <class Start, class OnDone>
bool ScreenState::runWhileBusy(Start start, OnDone onDone, const QString &errorPrefix, int errorMs)
{
    using T = typename FutureOf<std::invoke_result_t<Start>>::Value;
    if (m_busy)
        return false;
    setBusy(true);
    QFuture<T> step;
    try {
        step = start();
    } catch (...) {
        step = failedFuture<T>(std::current_exception());
    }
    guard(step)
        .then(this,
              [this, onDone = std::move(onDone)](auto &&...value) mutable {
                  setBusy(false);
                  onDone(std::forward<decltype(value)>(value)...);
              })
        .onFailed(this, [this, errorPrefix, errorMs] {
            setBusy(false);
            showError(failureText(std::current_exception(), errorPrefix), errorMs);
        });
    return true;
}
