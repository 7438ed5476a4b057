#pragma once
// A fake of the desktop's notification service for tests on a private session bus (run under
// dbus-run-session): tells its capabilities, records each notice, and sends the service's
// signals on request.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tandrel::testing {

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    // The id every notice gets.
    static constexpr uint kId = 7;

    // Registers the service on the session bus; false when there is no bus or the name is taken.
    bool Register();

    // Sends one of the service's signals ("ActionInvoked", "NotificationClosed").
    static void Emit(const QString& name, const QVariantList& args);

    bool withActions = true;
    // app_name, replaces_id, app_icon, summary, body, actions, expire_timeout of the last Notify.
    QVariantList lastNotify;
    int notifyCount = 0;

  public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout);
};

}  // namespace tandrel::testing
