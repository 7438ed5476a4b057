#pragma once
// Drives a modal dialog that a test's call opens and waits in.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace tandrel::testing {

// Hands the first modal dialog of type `Dialog` that opens while it lives to `handle`. It looks
// again and again: a dialog may open only after the waits that come before it.
template <class Dialog>
class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(Dialog*)> handle) : handle_(std::move(handle)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer_.stop();
            handled = true;
            handle_(dialog);
        });
        timer_.start();
    }
    bool handled = false;

  private:
    std::function<void(Dialog*)> handle_;
    QTimer timer_;
};

}  // namespace tandrel::testing
