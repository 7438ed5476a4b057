// The finished-task notice through the desktop's notification service, against a fake service on
// a private session bus (the test runs under dbus-run-session): the corner window until a service
// runs, then the service; a click calls back once, and only for this notifier's notice.
#include <QApplication>
#include <QDBusConnection>
#include <QTest>

#include "tests/desktop/fake_notifications.h"
#include "ui/downloads/task_notifier.h"

using namespace tandrel;
using tandrel::testing::FakeNotifications;

class TaskNoticeTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus");
    }

    // Runs first: the fake is registered at its end and stays for the other cases.
    void cornerWindowWithoutAService() {
        std::unique_ptr<TaskNotifier> notifier = MakeTaskNotifier({});
        QVERIFY(dynamic_cast<CornerNotifier*>(notifier.get()));
        QVERIFY(fake_.Register());
        notifier = MakeTaskNotifier({});
        QVERIFY(dynamic_cast<DesktopTaskNotifier*>(notifier.get()));
    }

    void noticeCarriesTheTextsAndAClickWhereTheServiceHasActions_data() {
        QTest::addColumn<bool>("withActions");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("actions") << true
                                 << QStringList{QStringLiteral("default"),
                                                QStringLiteral("Download complete")};
        QTest::newRow("no actions") << false << QStringList{};
    }

    void noticeCarriesTheTextsAndAClickWhereTheServiceHasActions() {
        QFETCH(bool, withActions);
        QFETCH(QStringList, actions);
        fake_.withActions = withActions;
        std::unique_ptr<TaskNotifier> notifier = MakeTaskNotifier({});
        notifier->Notify(QStringLiteral("Download complete"), QStringLiteral("iso has finished."));
        QCOMPARE(fake_.lastNotify.size(), 7);
        QCOMPARE(fake_.lastNotify[1].toUInt(), 0u);  // replaces nothing
        QCOMPARE(fake_.lastNotify[3].toString(), QStringLiteral("Download complete"));
        QCOMPARE(fake_.lastNotify[4].toString(), QStringLiteral("iso has finished."));
        QCOMPARE(fake_.lastNotify[5].toStringList(), actions);
        QCOMPARE(fake_.lastNotify[6].toInt(), CornerNotifier::kShownMs);
        // A newer notice replaces the one still shown.
        notifier->Notify(QStringLiteral("Download complete"), QStringLiteral("2 tasks"));
        QCOMPARE(fake_.lastNotify[1].toUInt(), FakeNotifications::kId);
        fake_.withActions = true;
    }

    void clickOnTheNoticeCallsBackOnce_data() {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("activations");
        QTest::newRow("click") << QStringLiteral("ActionInvoked")
                               << QVariantList{FakeNotifications::kId, QStringLiteral("default")}
                               << 1;
        QTest::newRow("another notice's click")
            << QStringLiteral("ActionInvoked") << QVariantList{uint(8), QStringLiteral("default")}
            << 0;
        QTest::newRow("another action")
            << QStringLiteral("ActionInvoked")
            << QVariantList{FakeNotifications::kId, QStringLiteral("other")} << 0;
        QTest::newRow("closed") << QStringLiteral("NotificationClosed")
                                << QVariantList{FakeNotifications::kId, uint(2)} << 0;
    }

    void clickOnTheNoticeCallsBackOnce() {
        QFETCH(QString, signal);
        QFETCH(QVariantList, args);
        QFETCH(int, activations);
        int activated = 0;
        std::unique_ptr<TaskNotifier> notifier = MakeTaskNotifier([&activated] { ++activated; });
        notifier->Notify(QStringLiteral("Download complete"), QStringLiteral("iso"));
        FakeNotifications::Emit(signal, args);
        // The bus keeps one sender's signals in order: once this click has arrived, the signal
        // before it has been handled too.
        FakeNotifications::Emit(QStringLiteral("ActionInvoked"),
                                {FakeNotifications::kId, QStringLiteral("default")});
        QTRY_COMPARE(activated, activations + 1);
        QCoreApplication::processEvents();
        QCOMPARE(activated, activations + 1);
    }

  private:
    FakeNotifications fake_;
};

QTEST_MAIN(TaskNoticeTest)
#include "task_notice_test.moc"
