#pragma once
// The desktop alert of a silent check that found an update: the desktop's notification service
// with "Detail" and "Close" actions where one runs, else a small frameless window that slides
// into the screen's corner and closes by itself.

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

namespace tandrel::skyren {

class DesktopAlert : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    // Shows the alert for `product`.
    virtual void Show(const QString& product) = 0;

  signals:
    // Once: `detail` when the user chose "Detail"; false for "Close", a time-out or dismissal.
    void closed(bool detail);
};

// The notification service's alert when the session bus has one that offers actions, else the
// corner window closing after `autoClose`.
std::unique_ptr<DesktopAlert> MakeDesktopAlert(std::chrono::milliseconds autoClose);

}  // namespace tandrel::skyren
