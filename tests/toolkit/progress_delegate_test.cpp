// The percent cells' progress bar: which texts get one, how far it is filled, and that it is
// drawn behind the text.
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "ui/toolkit/progress_delegate.h"

namespace tandrel {

class ProgressDelegateTest : public QObject {
    Q_OBJECT

  private:
    // A one-column list of `texts` whose cells use the delegate, drawn into an image.
    static QImage Render(const QStringList& texts, QTableView& view, QStandardItemModel& model) {
        for (const QString& text : texts)
            model.appendRow(new QStandardItem(text));
        view.setModel(&model);
        view.setItemDelegateForColumn(0, new CProgressDelegate(&view));
        view.setColumnWidth(0, 200);
        view.resize(240, 200);
        view.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&view)); }();
        return view.viewport()->grab().toImage();
    }

  private slots:
    void percentOfText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("percent");
        QTest::newRow("number") << "45.3" << 45.3;
        QTest::newRow("with sign") << "99.9%" << 99.9;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("over a hundred is full") << "130" << 100.0;
        QTest::newRow("below zero is empty") << "-4" << 0.0;
        QTest::newRow("dashes") << "--" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("words") << "Finished" << -1.0;
    }

    void percentOfText() {
        QFETCH(QString, text);
        QFETCH(double, percent);
        QCOMPARE(PercentOfText(text), percent);
    }

    void fillFollowsThePercent_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("width");
        // The cell is 104 wide; the bar keeps 2 pixels from each edge, so it is 100 wide.
        QTest::newRow("empty") << 0.0 << 0;
        QTest::newRow("a quarter") << 25.0 << 25;
        QTest::newRow("almost") << 99.9 << 100;
        QTest::newRow("full") << 100.0 << 100;
    }

    void fillFollowsThePercent() {
        QFETCH(double, percent);
        QFETCH(int, width);
        const QRect fill = ProgressFillRect(QRect(10, 20, 104, 18), percent);
        QCOMPARE(fill.width(), width);
        if (width > 0) QCOMPARE(fill.topLeft(), QPoint(12, 22));
    }

    void barIsDrawnBehindTheText() {
        QTableView view;
        QStandardItemModel model;
        const QImage image = Render({"100.0", "0.0", "--"}, view, model);
        const qreal ratio = image.devicePixelRatio();
        auto pixel = [&](int row, int x) {
            const QRect cell = view.visualRect(model.index(row, 0));
            // Near the bottom of the bar, right of any text.
            return image.pixelColor(QPoint(x, cell.bottom() - 4) * ratio);
        };
        const QColor base = view.palette().color(QPalette::Base);
        // A text that is not a number gets no bar at all.
        QCOMPARE(pixel(2, 150), base);
        // A full bar fills the cell's right part, an empty one does not.
        QVERIFY(pixel(0, 150) != pixel(1, 150));
        QVERIFY(pixel(0, 150) != base);
        // The text is drawn over the bar: the empty bar's left part is not all track.
        const QRect cell = view.visualRect(model.index(1, 0));
        bool textSeen = false;
        for (int y = cell.top() + 4; y < cell.bottom() - 4 && !textSeen; ++y) {
            const QColor track = image.pixelColor(QPoint(150, y) * ratio);
            for (int x = cell.left() + 4; x < cell.left() + 40 && !textSeen; ++x)
                textSeen = image.pixelColor(QPoint(x, y) * ratio) != track;
        }
        QVERIFY(textSeen);
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ProgressDelegateTest)
#include "progress_delegate_test.moc"
