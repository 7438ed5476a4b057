#pragma once
// The desktop alert through the desktop's notification service, with "Detail" and "Close" as its
// actions.

#include <QString>
#include <chrono>

#include "ui/desktop/notification_service.h"
#include "ui/skyren/desktop_alert.h"

namespace tandrel::skyren {

class NotificationAlert : public DesktopAlert {
    Q_OBJECT

  public:
    explicit NotificationAlert(std::chrono::milliseconds autoClose);

    // True when the session bus has a notification service that shows actions.
    static bool Available();

    void Show(const QString& product) override;

  private:
    void Finish(bool detail);

    std::chrono::milliseconds autoClose_;
    NotificationService service_;
    bool finished_ = false;
};

}  // namespace tandrel::skyren
