// The desktop alert through the notification service, against a fake service on a private
// session bus (the test runs under dbus-run-session).
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

#include "tests/desktop/fake_notifications.h"
#include "ui/skyren/notification_alert.h"

using namespace tandrel::skyren;
using tandrel::testing::FakeNotifications;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

void Emit(const QString& name, const QVariantList& args) {
    FakeNotifications::Emit(name, args);
}

}  // namespace

class NotificationAlertTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void usedOnlyWhereTheServiceShowsActions();
    void actionsAndClosingEndTheAlert_data();
    void actionsAndClosingEndTheAlert();

  private:
    // One fake serves every test function, so its registration and its withActions setting carry
    // over from one to the next.
    FakeNotifications fake_;
};

void NotificationAlertTest::initTestCase() {
    // A skip in initTestCase leaves out the whole test class. The check for a missing service has
    // to come before Register(), which makes the service appear.
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus");
    QVERIFY(!NotificationAlert::Available());  // no service yet
    QVERIFY(fake_.Register());
}

void NotificationAlertTest::usedOnlyWhereTheServiceShowsActions() {
    fake_.withActions = false;
    QVERIFY(!NotificationAlert::Available());
    // Also leaves actions switched on for the tests that follow.
    fake_.withActions = true;
    QVERIFY(NotificationAlert::Available());
}

void NotificationAlertTest::actionsAndClosingEndTheAlert_data() {
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("detail");
    // The first argument is the notification's id. The rows use 7 for the alert under test, and
    // the test below uses 8 for a stranger.
    QTest::newRow("Detail") << QStringLiteral("ActionInvoked")
                            << QVariantList{uint(7), QStringLiteral("detail")} << true;
    QTest::newRow("Close") << QStringLiteral("ActionInvoked")
                           << QVariantList{uint(7), QStringLiteral("close")} << false;
    QTest::newRow("expired or dismissed")
        << QStringLiteral("NotificationClosed") << QVariantList{uint(7), uint(1)} << false;
}

void NotificationAlertTest::actionsAndClosingEndTheAlert() {
    QFETCH(QString, signal);
    QFETCH(QVariantList, args);
    QFETCH(bool, detail);
    NotificationAlert alert(std::chrono::milliseconds(3000));
    // Made before Show() so that no early closed signal is lost.
    QSignalSpy closed(&alert, &DesktopAlert::closed);
    alert.Show(QStringLiteral("Tandrel"));
    // QCOMPARE leaves the function when it fails, so the indexes 3 to 6 below are in range.
    QCOMPARE(fake_.lastNotify.size(), 7);
    QCOMPARE(fake_.lastNotify[3].toString(),
             QStringLiteral("New updates are ready to be installed."));
    QCOMPARE(fake_.lastNotify[4].toString(),
             QStringLiteral("The latest version of Tandrel is ready for download."));
    // Keys and labels alternate; the key is what ActionInvoked hands back, as in the rows above.
    QCOMPARE(fake_.lastNotify[5].toStringList(),
             (QStringList{QStringLiteral("detail"), QStringLiteral("Detail"),
                          QStringLiteral("close"), QStringLiteral("Close")}));
    QCOMPARE(fake_.lastNotify[6].toInt(), 3000);

    // Another notification's events are not this alert's.
    Emit(QStringLiteral("ActionInvoked"), {uint(8), QStringLiteral("detail")});
    // Had the alert taken id 8 for its own, closed would carry true, which the two rows that
    // expect false would catch.
    Emit(signal, args);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), detail);
    // The closing that follows an action is not told twice.
    Emit(QStringLiteral("NotificationClosed"), {uint(7), uint(2)});
    // A round trip through the bus: the signal sent before it has arrived once it returns.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    // Runs what the bus has delivered, so that a second closed signal would be counted by now.
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 1);
}

QTEST_MAIN(NotificationAlertTest)
#include "notification_alert_test.moc"
