/*
 * Shows the update alert as a desktop notification and reduces what comes back to one
 * closed(detail) signal. The constructor connects the service's signals before Show() sends the
 * notice, and both the answers and a failed send end in Finish(). MakeDesktopAlert() falls back to
 * the corner window where the service cannot show actions.
 */
#include "ui/skyren/notification_alert.h"

#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/skyren_texts.h"

namespace tandrel::skyren {
namespace {

const QString kDetailAction = QStringLiteral("detail");

}  // namespace

NotificationAlert::NotificationAlert(std::chrono::milliseconds autoClose) : autoClose_(autoClose) {
    // Only "detail" counts as a yes; the "close" action ends the alert like a dismissal.
    connect(&service_, &NotificationService::actionInvoked, this,
            [this](uint, const QString& action) { Finish(action == kDetailAction); });
    connect(&service_, &NotificationService::closed, this, [this](uint) { Finish(false); });
}

bool NotificationAlert::Available() {
    return NotificationService::Available(QStringLiteral("actions"));
}

void NotificationAlert::Show(const QString& product) {
    DesktopNotice notice;
    notice.appName = SkyrenText(text::kTitle);
    notice.summary = SkyrenText(text::kUpdatesReady);
    notice.body = SkyrenText(text::kReadyForDownload, product.toStdU16String());
    // Keys and labels alternate: the fixed key comes back in actionInvoked, the label is the text
    // shown.
    notice.actions = {kDetailAction, SkyrenText(text::kDetail), QStringLiteral("close"),
                      SkyrenText(text::kClose)};
    notice.timeoutMs = static_cast<int>(autoClose_.count());
    if (service_.Show(notice) == 0) {
        // Told from the event loop, as any other outcome of the alert.
        QMetaObject::invokeMethod(
            this, [this] { Finish(false); }, Qt::QueuedConnection);
    }
}

// A chosen action may be followed by the notice's own closed signal. The first result wins, so
// "detail" and then closed still reports true, once.
void NotificationAlert::Finish(bool detail) {
    if (finished_) return;
    finished_ = true;
    emit closed(detail);
}

std::unique_ptr<DesktopAlert> MakeDesktopAlert(std::chrono::milliseconds autoClose) {
    if (NotificationAlert::Available()) return std::make_unique<NotificationAlert>(autoClose);
    return std::make_unique<CSkyrenDesktopAlertWnd>(autoClose);
}

}  // namespace tandrel::skyren
