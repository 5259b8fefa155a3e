#pragma once
// The phone remote's way into the Qt window's thread: queued calls on the surface, which drop
// themselves once it is gone, and one single-shot timer.

#include <QObject>
#include <QTimer>

#include "remotehost.h"

namespace seatrush::ui {

class QtRemoteHost final : public RemoteHost {
  public:
    // context: the window's object, living on the window's thread.
    explicit QtRemoteHost(QObject& context);
    void post(std::function<void()> task) override;
    void callAfter(int ms, std::function<void()> task) override;

  private:
    QObject& context_;
    QTimer timer_;
    std::function<void()> pending_;
};

}  // namespace seatrush::ui
