#pragma once
// The promise boilerplate of the program's asynchronous operations: a promise that callbacks share
// and finish later, and futures that are finished already.

#include <QFuture>
#include <QPromise>

#include <memory>
#include <utility>

namespace futures {

// A started promise, shared by the callbacks that finish it.
template <typename T = void> std::shared_ptr<QPromise<T>> started()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// Gives `value` and finishes.
template <typename T, typename V> void finish(QPromise<T> &promise, V &&value)
{
    promise.addResult(std::forward<V>(value));
    promise.finish();
}

inline QFuture<void> ready()
{
    return QtFuture::makeReadyFuture();
}

template <typename T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

} // namespace futures
