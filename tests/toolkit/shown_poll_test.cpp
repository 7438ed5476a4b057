#include <QDialog>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ui/toolkit/base_pane.h"
#include "ui/toolkit/shown_poll.h"

namespace tandrel {

namespace {

// A pane as the search and RSS panes hold one: the timer is a member, so it is gone before the
// base destructor hides a shown pane.
template <class Base>
class PolledPane : public Base {
  public:
    explicit PolledPane(QWidget* parent = nullptr) : Base(parent) {
        timer.setInterval(3'600'000);
        poll = new ShownPoll(this, timer, [this] { ++ticks; });
    }

    QTimer timer;
    ShownPoll* poll = nullptr;
    int ticks = 0;
};

using Pane = PolledPane<CBasePane>;

}  // namespace

class ShownPollTest : public QObject {
    Q_OBJECT

  private slots:
    void runsOnlyWhileShown() {
        Pane pane;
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

    // Embedded as on a NAS page: the pane follows its page, and Escape in it (on the pane or on
    // a control that leaves the key alone) neither hides it nor stops its poll.
    void anEmbeddedPaneFollowsItsPageAndIgnoresEscape() {
        QWidget page;
        auto* pane = new Pane(&page);
        auto* field = new QWidget(pane);
        field->setFocusPolicy(Qt::StrongFocus);
        page.show();
        QCOMPARE(pane->ticks, 1);
        QVERIFY(pane->timer.isActive());

        for (QWidget* target : {static_cast<QWidget*>(pane), field}) {
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(pane->isVisible());
            QVERIFY(pane->timer.isActive());
        }
        pane->close();  // a dialog would treat this as Cancel; a pane just hides
        QVERIFY(!pane->timer.isActive());
        pane->show();
        QCOMPARE(pane->ticks, 2);

        page.hide();
        QVERIFY(!pane->timer.isActive());
        page.show();
        QCOMPARE(pane->ticks, 3);
        QVERIFY(pane->timer.isActive());
    }

    // The last Hide may come from the base destructor, after the pane's timer member is gone;
    // the sanitizer builds report any touch of it.
    void aShownPaneIsDestroyedCleanly() {
        auto* pane = new Pane;
        pane->show();
        QVERIFY(pane->timer.isActive());
        delete pane;

        auto* stopped = new Pane;
        stopped->show();
        stopped->poll->Stop();
        delete stopped;

        auto page = std::make_unique<QWidget>();
        auto* embedded = new Pane(page.get());
        page->show();
        QVERIFY(embedded->timer.isActive());
        page.reset();

        // A dialog always hides in its destructor.
        auto* dialog = new PolledPane<QDialog>;
        dialog->show();
        QVERIFY(dialog->timer.isActive());
        delete dialog;
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ShownPollTest)
#include "shown_poll_test.moc"
