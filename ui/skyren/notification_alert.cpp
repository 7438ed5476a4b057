#include "ui/skyren/notification_alert.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/skyren_texts.h"

namespace tandrel::skyren {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDetailAction = QStringLiteral("detail");
constexpr int kCallMillis = 1000;

}  // namespace

NotificationAlert::NotificationAlert(std::chrono::milliseconds autoClose) : autoClose_(autoClose) {}

bool NotificationAlert::Available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(kService)) return false;
    QDBusInterface service(kService, kPath, kInterface, bus);
    service.setTimeout(kCallMillis);
    QDBusReply<QStringList> capabilities = service.call(QStringLiteral("GetCapabilities"));
    return capabilities.isValid() && capabilities.value().contains(QStringLiteral("actions"));
}

void NotificationAlert::Show(const QString& product) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
    QDBusInterface service(kService, kPath, kInterface, bus);
    service.setTimeout(kCallMillis);
    const QStringList actions = {kDetailAction, SkyrenText(text::kDetail), QStringLiteral("close"),
                                 SkyrenText(text::kClose)};
    QDBusReply<uint> reply =
        service.call(QStringLiteral("Notify"), SkyrenText(text::kTitle), uint(0),
                     QStringLiteral("tandrel"), SkyrenText(text::kUpdatesReady),
                     SkyrenText(text::kReadyForDownload, product.toStdU16String()), actions,
                     QVariantMap(), static_cast<int>(autoClose_.count()));
    if (!reply.isValid()) {
        // Told from the event loop, as any other outcome of the alert.
        QMetaObject::invokeMethod(
            this, [this] { Finish(false); }, Qt::QueuedConnection);
        return;
    }
    id_ = reply.value();
}

void NotificationAlert::OnActionInvoked(uint id, const QString& action) {
    if (id == id_) Finish(action == kDetailAction);
}

void NotificationAlert::OnClosed(uint id, uint) {
    if (id == id_) Finish(false);
}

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
