/*
 * Stands in for the desktop's notification service on the session bus. Once Register has
 * succeeded, clients' calls arrive at the exported slots, where Notify stores the arguments for
 * the test to read, and Emit sends signals back the other way.
 */
#include "tests/desktop/fake_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tandrel::testing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

bool FakeNotifications::Register() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is exported before the name is claimed, so a client that sees the service finds
    // it ready to answer.
    return bus.isConnected() && bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(kService);
}

void FakeNotifications::Emit(const QString& name, const QVariantList& args) {
    // The service name serves as the interface name here, as both are the same string.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
    signal.setArguments(args);
    QDBusConnection::sessionBus().send(signal);
}

QStringList FakeNotifications::GetCapabilities() {
    return withActions ? QStringList{QStringLiteral("body"), QStringLiteral("actions")}
                       : QStringList{QStringLiteral("body")};
}

uint FakeNotifications::Notify(const QString& app, uint replaces, const QString& icon,
                               const QString& summary, const QString& body,
                               const QStringList& actions, const QVariantMap&, int timeout) {
    // Tests read these by position; the hints are not recorded.
    lastNotify = {app, replaces, icon, summary, body, actions, timeout};
    ++notifyCount;
    return kId;
}

}  // namespace tandrel::testing
