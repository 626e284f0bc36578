#pragma once

#include "app_exception.h"

#include <QFuture>
#include <QPromise>

#include <exception>

// A future that has already failed with `error`.
template <class T = void>
QFuture<T> failedFuture(std::exception_ptr error)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
}

template <class T = void>
QFuture<T> failedFuture(const AppException &error)
{
    return failedFuture<T>(std::make_exception_ptr(error));
}

// A future that has already completed with `value`.
template <class T>
QFuture<std::decay_t<T>> readyFuture(T &&value)
{
    return QtFuture::makeReadyFuture(std::forward<T>(value));
}

inline QFuture<void> readyFuture()
{
    return QtFuture::makeReadyFuture();
}
