/*
 * Drives a split container through synthetic mouse events, resizes and direct calls, then checks
 * where its two panes and the bar between them end up. Each test builds a container inside a host
 * widget and waits until the host is exposed before it measures. The numbers hang together through
 * one rule: the first pane ends at the position, the bar takes 2 pixels, and the second pane fills
 * the rest. Mouse input goes straight to the container, so a drag is a press, moves and a release
 * sent in that order.
 */
#include <QMouseEvent>
#include <QTest>

#include "ui/toolkit/split_container.h"
#include "ui/toolkit/split_strategy.h"

namespace tandrel {

class SplitContainerTest : public QObject {
    Q_OBJECT

  private:
    // A container of `size` whose first pane starts with `firstSize`.
    static CSplitContainer* Make(QWidget* host, CSplitContainer::Orientation orientation,
                                 QSize size, QSize firstSize) {
        auto* first = new QWidget;
        first->resize(firstSize);
        auto* second = new QWidget;
        auto* container = new CSplitContainer(host);
        // The first pane is resized before this call because its extent along the split becomes
        // the starting position: a 100 high pane in a 300 high top-bottom container starts at 100.
        container->Create(QRect(QPoint(0, 0), size), first, second, orientation);
        return container;
    }

    static void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // Qt names no causing button for a move; what is held down travels in `buttons`, which is
        // why a release passes NoButton there.
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        // Delivery is synchronous and skips the search for a child under the point, so the
        // container has handled the event before the next line runs.
        QApplication::sendEvent(target, &event);
    }

  private slots:
    void keepsItsShareWhenTheContainerDoubles_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("first");
        QTest::newRow("top-bottom, a third") << 0 << QSize(200, 300) << 100;
        // 301 doubles to 602, and a third of that is 200 in integer division; 199 to 201 pass.
        QTest::newRow("top-bottom, odd height") << 0 << QSize(200, 301) << 100;
        QTest::newRow("side by side, a third") << 1 << QSize(450, 100) << 150;
        QTest::newRow("side by side, odd width") << 1 << QSize(451, 100) << 150;
    }
    void keepsItsShareWhenTheContainerDoubles() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(int, first);
        // The rows hold the enum as a number, so 0 has to remain kTopBottom and 1 kSideBySide.
        auto kind = static_cast<CSplitContainer::Orientation>(orientation);
        QWidget host;
        host.resize(1200, 1200);
        QSize firstSize = kind == CSplitContainer::Orientation::kTopBottom
                              ? QSize(size.width(), first)
                              : QSize(first, size.height());
        CSplitContainer* container = Make(&host, kind, size, firstSize);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(container->position(), first);

        // Extent picks the height or the width according to the split, so the same checks serve
        // both orientations.
        const CSplitStrategy& strategy = container->strategy();
        container->resize(kind == CSplitContainer::Orientation::kTopBottom
                              ? QSize(size.width(), size.height() * 2)
                              : QSize(size.width() * 2, size.height()));
        int extent = strategy.Extent(container->size());
        int firstPane = strategy.Extent(container->pane(0)->size());
        QVERIFY2(std::abs(firstPane - extent / 3) <= 1,
                 qPrintable(QStringLiteral("first pane %1 of %2").arg(firstPane).arg(extent)));
        // The second pane starts past the bar and fills the rest.
        int secondStart = kind == CSplitContainer::Orientation::kTopBottom
                              ? container->pane(1)->geometry().top()
                              : container->pane(1)->geometry().left();
        QCOMPARE(secondStart, CSplitStrategy::SecondPaneStart(firstPane));
        // Start plus size equals the whole extent: no gap and no overhang at the far edge.
        QCOMPARE(secondStart + strategy.Extent(container->pane(1)->size()), extent);
    }

    void resizeAcrossTheSplitKeepsThePosition() {
        QWidget host;
        host.resize(800, 800);
        CSplitContainer* container =
            Make(&host, CSplitContainer::Orientation::kTopBottom, QSize(200, 300), QSize(200, 120));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Only the width grows, from 200 to 500; the split runs along the height, so its 120 must
        // not be rescaled.
        container->resize(500, 300);
        QCOMPARE(container->position(), 120);
        QCOMPARE(container->pane(0)->height(), 120);
        QCOMPARE(container->pane(0)->width(), 500);
    }

    void dragStopsAtTheMinimumPaneSizes() {
        QWidget host;
        host.resize(600, 600);
        CSplitContainer* container = Make(&host, CSplitContainer::Orientation::kSideBySide,
                                          QSize(300, 100), QSize(100, 100));
        // With 20 for each pane and a 2 pixel bar, positions 20 to 278 are allowed in the 300 wide
        // container.
        container->SetMinPaneSizes(20, 20);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // Press on the bar, try to pull it too far left, then to an allowed place, release.
        Send(container, QEvent::MouseButtonPress, QPoint(101, 50), Qt::LeftButton);
        Send(container, QEvent::MouseMove, QPoint(10, 50), Qt::LeftButton);
        // 290 would leave the second pane 300 - 292 = 8 pixels. Neither refused move may end the
        // drag, as the next one still has to work.
        Send(container, QEvent::MouseMove, QPoint(290, 50), Qt::LeftButton);
        Send(container, QEvent::MouseMove, QPoint(200, 50), Qt::LeftButton);
        Send(container, QEvent::MouseButtonRelease, QPoint(200, 50), Qt::NoButton);
        // The press was at 101, one pixel into the bar, yet the result is exactly 200: the grab
        // offset is not subtracted.
        QCOMPARE(container->position(), 200);
        QCOMPARE(container->pane(0)->width(), 200);
        // The ratio is taken over the full 300, bar included.
        QCOMPARE(container->ratio(), 200.0f / 300.0f);

        QVERIFY(!container->DragTo(19));
        QVERIFY(container->DragTo(20));
        // 300 - (278 + 2) = 20 is the least the second pane may keep.
        QVERIFY(container->DragTo(278));
        QVERIFY(!container->DragTo(279));
    }

    void pressBesideTheBarDoesNotDrag() {
        QWidget host;
        host.resize(600, 600);
        CSplitContainer* container =
            Make(&host, CSplitContainer::Orientation::kTopBottom, QSize(100, 300), QSize(100, 100));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // For a bar at 100 the hits are 100 to 102, both ends included.
        QVERIFY(container->strategy().HitsBar(QPoint(5, 100), 100));
        QVERIFY(container->strategy().HitsBar(QPoint(5, 102), 100));
        QVERIFY(!container->strategy().HitsBar(QPoint(5, 103), 100));
        QVERIFY(!container->strategy().HitsBar(QPoint(5, 99), 100));
        Send(container, QEvent::MouseButtonPress, QPoint(5, 104), Qt::LeftButton);
        // The left button counts as held here, so a container that ignored where the press landed
        // would jump to 200.
        Send(container, QEvent::MouseMove, QPoint(5, 200), Qt::LeftButton);
        Send(container, QEvent::MouseButtonRelease, QPoint(5, 200), Qt::NoButton);
        QCOMPARE(container->position(), 100);
    }

    void replacingAPaneLaysItOut() {
        QWidget host;
        host.resize(600, 600);
        CSplitContainer* container = Make(&host, CSplitContainer::Orientation::kSideBySide,
                                          QSize(400, 200), QSize(100, 200));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* replacement = new QWidget;
        QWidget* old = container->ReplacePane(1, replacement);
        QVERIFY(old != replacement);
        QCOMPARE(replacement->parentWidget(), container);
        // The left edge is 100 + 2 and the width 400 - 102 = 298. No resize follows the swap, so
        // ReplacePane itself has to place the new pane.
        QCOMPARE(replacement->geometry(), QRect(102, 0, 298, 200));
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::SplitContainerTest)
#include "split_container_test.moc"
