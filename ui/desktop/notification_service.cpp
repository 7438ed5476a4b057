/*
 * Client for desktop notices over the session bus. Show sends a notice and remembers the id the
 * service returns; the two slots pass on only signals whose id is remembered. The newest id also
 * goes out with the next notice, so that it replaces the previous one instead of piling up.
 */
#include "ui/desktop/notification_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace tandrel {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The service answers at once or not at all: a hung one must not hold the window long.
constexpr int kCallMillis = 1000;
// Ids of notices long gone are forgotten; a few are enough to match late signals.
constexpr qsizetype kRememberedIds = 8;

}  // namespace

NotificationService::NotificationService(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Slots connected by string are matched at run time: renaming one or changing its parameters
    // still compiles, but the signal no longer arrives.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
}

bool NotificationService::Available(const QString& capability) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // Asks whether the service runs now, before spending up to kCallMillis on a blocking call.
    if (!bus.interface()->isServiceRegistered(kService)) return false;
    QDBusInterface service(kService, kPath, kInterface, bus);
    service.setTimeout(kCallMillis);
    QDBusReply<QStringList> capabilities = service.call(QStringLiteral("GetCapabilities"));
    return capabilities.isValid() &&
           (capability.isEmpty() || capabilities.value().contains(capability));
}

uint NotificationService::Show(const DesktopNotice& notice) {
    QDBusInterface service(kService, kPath, kInterface, QDBusConnection::sessionBus());
    service.setTimeout(kCallMillis);
    // An id of 0 tells the service to show a new notice.
    const uint replaces = shown_.isEmpty() ? 0 : shown_.back();
    QDBusReply<uint> reply =
        service.call(QStringLiteral("Notify"), notice.appName, replaces, QStringLiteral("tandrel"),
                     notice.summary, notice.body, notice.actions, QVariantMap(), notice.timeoutMs);
    if (!reply.isValid() || reply.value() == 0) return 0;
    // A replaced notice normally keeps its id. Removing it first avoids a duplicate and moves it
    // to the back, where the next Show looks for it.
    shown_.removeAll(reply.value());
    shown_.push_back(reply.value());
    if (shown_.size() > kRememberedIds) shown_.pop_front();
    return reply.value();
}

bool NotificationService::Mine(uint id) const {
    // The bus match covers the whole service, so signals for other programs' notices can arrive
    // too.
    return id != 0 && shown_.contains(id);
}

void NotificationService::OnActionInvoked(uint id, const QString& action) {
    if (Mine(id)) emit actionInvoked(id, action);
}

void NotificationService::OnClosed(uint id, uint) {
    if (Mine(id)) emit closed(id);
}

}  // namespace tandrel
