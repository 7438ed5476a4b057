#pragma once
// The desktop alert through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), with "Detail" and "Close" as its actions.

#include <QString>
#include <chrono>

#include "ui/skyren/desktop_alert.h"

namespace tandrel::skyren {

class NotificationAlert : public DesktopAlert {
    Q_OBJECT

  public:
    explicit NotificationAlert(std::chrono::milliseconds autoClose);

    // True when the session bus has a notification service that shows actions.
    static bool Available();

    void Show(const QString& product) override;

  private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

  private:
    void Finish(bool detail);

    std::chrono::milliseconds autoClose_;
    uint id_ = 0;
    bool finished_ = false;
};

}  // namespace tandrel::skyren
