#include <QDialog>
#include <QTest>
#include <QTimer>

#include "ui/toolkit/shown_poll.h"

namespace tandrel {

namespace {

// A pane as the search and RSS panes hold one: the timer is a member, so it is gone before
// QDialog's destructor hides the dialog.
class PolledPane : public QDialog {
  public:
    PolledPane() {
        timer.setInterval(3'600'000);
        poll = new ShownPoll(this, timer, [this] { ++ticks; });
    }

    QTimer timer;
    ShownPoll* poll = nullptr;
    int ticks = 0;
};

}  // namespace

class ShownPollTest : public QObject {
    Q_OBJECT

  private slots:
    void runsOnlyWhileShown() {
        PolledPane pane;
        QCOMPARE(pane.ticks, 0);
        QVERIFY(!pane.timer.isActive());

        pane.show();
        QCOMPARE(pane.ticks, 1);  // polled at once, not a whole interval later
        QVERIFY(pane.timer.isActive());

        pane.hide();
        QVERIFY(!pane.timer.isActive());
        pane.show();
        QCOMPARE(pane.ticks, 2);

        pane.poll->Stop();
        QVERIFY(!pane.timer.isActive());
        pane.hide();
        pane.show();
        QCOMPARE(pane.ticks, 2);
        QVERIFY(!pane.timer.isActive());
    }

    // The last Hide comes from QDialog's destructor, after the pane's timer member is gone;
    // the sanitizer builds report any touch of it.
    void aShownPaneIsDestroyedCleanly() {
        auto* pane = new PolledPane;
        pane->show();
        QVERIFY(pane->timer.isActive());
        delete pane;

        auto* stopped = new PolledPane;
        stopped->show();
        stopped->poll->Stop();
        delete stopped;
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ShownPollTest)
#include "shown_poll_test.moc"
