#pragma once

#include "app_exception.h"

#include <QException>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <exception>

// A future that has already failed with `error`.
template <class T = void> QFuture<T> failedFuture(std::exception_ptr error)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
}

template <class T = void> QFuture<T> failedFuture(const AppException &error)
{
    return failedFuture<T>(std::make_exception_ptr(error));
}

// A future that has already completed with `value`.
template <class T> QFuture<std::decay_t<T>> readyFuture(T &&value)
{
    return QtFuture::makeReadyFuture(std::forward<T>(value));
}

inline QFuture<void> readyFuture()
{
    return QtFuture::makeReadyFuture();
}

// ---- continuations bound to an object that may go away ----------------------
//
// `future.then(context, f)` of Qt 6.4 asserts when `context` is destroyed before
// the future finishes (and, without asserts, leaves the chain hanging). A screen
// that closes while its query runs is normal, so screens continue through
// `guard(future).then(this, f).onFailed(this, g)` instead: the continuation runs
// on the main thread only while `this` exists; once it is gone the chain ends
// quietly (with ContextGone, which nobody reports).

// The failure that ends a chain whose object has gone.
class ContextGone : public QException {
public:
    void raise() const override { throw *this; }
    ContextGone *clone() const override { return new ContextGone(*this); }
};

// An object of the main thread that lives as long as the process; continuations
// are queued to it and then check their own object.
QObject *mainThreadContext();

template <class T> class GuardedFuture {
public:
    explicit GuardedFuture(QFuture<T> future) : m_future(std::move(future)) {}

    // Runs `fn` (with the value, if any) on the main thread if `context` still exists.
    template <class F> auto then(QObject *context, F fn)
    {
        QPointer<QObject> alive(context);
        if constexpr (std::is_void_v<T>) {
            return wrap(m_future.then(mainThreadContext(), [alive, fn = std::move(fn)]() mutable {
                if (!alive)
                    throw ContextGone();
                return fn();
            }));
        } else {
            return wrap(
                m_future.then(mainThreadContext(), [alive, fn = std::move(fn)](T value) mutable {
                    if (!alive)
                        throw ContextGone();
                    return fn(std::move(value));
                }));
        }
    }

    // Runs `fn` on a failure if `context` still exists; inside `fn`,
    // std::current_exception() is the failure.
    template <class F> GuardedFuture<T> onFailed(QObject *context, F fn)
    {
        QPointer<QObject> alive(context);
        return GuardedFuture<T>(
            m_future.onFailed(mainThreadContext(), [alive, fn = std::move(fn)]() mutable -> T {
                if (!alive)
                    throw; // the chain ends as it failed
                return fn();
            }));
    }

    // For a continuation that returned a future.
    auto unwrap() { return wrap(m_future.unwrap()); }

    QFuture<T> future() const { return m_future; }
    operator QFuture<T>() const { return m_future; }

private:
    template <class U> static GuardedFuture<U> wrap(QFuture<U> f)
    {
        return GuardedFuture<U>(std::move(f));
    }

    QFuture<T> m_future;
};

template <class T> GuardedFuture<T> guard(QFuture<T> future)
{
    return GuardedFuture<T>(std::move(future));
}
