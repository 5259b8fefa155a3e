/*
 * Gives the remote a way onto the context object's thread: post queues each task there, and
 * callAfter keeps one pending task behind a single-shot timer.
 */
#include "remotehost_qt.h"

#include <utility>

namespace seatrush::ui {

QtRemoteHost::QtRemoteHost(QObject& context) : context_(context) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
        // The task is taken out and cleared before it runs, so a task that calls callAfter again
        // keeps its new successor.
        std::function<void()> task = std::move(pending_);
        pending_ = nullptr;
        if (task) {
            task();
        }
    });
}

void QtRemoteHost::post(std::function<void()> task) {
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtRemoteHost::callAfter(int ms, std::function<void()> task) {
    pending_ = std::move(task);
    timer_.start(ms);
}

}  // namespace seatrush::ui
