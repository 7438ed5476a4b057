// Columns sized from what they show: fitted columns take their header, samples and rows; the
// stretched ones share the rest of the width by weight and never drop below their minimum; a
// cell cut to "…" shows its whole text as its tool tip.
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/elided_tips.h"

namespace tandrel {

// The columns fill the list's width, less the room a hidden vertical scroll bar keeps free.
#define QTRY_FILLS_WIDTH(view, length)                                                         \
    QTRY_VERIFY2(                                                                              \
        (length) <= (view)->viewport()->width() &&                                             \
            (length) >=                                                                        \
                (view)->viewport()->width() -                                                  \
                    (view)->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, (view)), \
        qPrintable(QStringLiteral("%1 of %2").arg(length).arg((view)->viewport()->width())))

// The cases share an order: fill the model, set it on the view, attach CColumnFit to the view and
// its header, register the columns, then size the window. The view is declared before its model,
// so the model is destroyed first and the view drops it through Qt's own signal.
class ColumnFitTest : public QObject {
    Q_OBJECT

  private:
    // Three columns: a name, a short number and a site; `rows` rows of the given texts.
    static void Fill(QStandardItemModel& model, const QStringList& row, int rows) {
        // The header labels are a fixed three, so row is expected to hold three texts. With a
        // shorter list Qt would still widen the model to three columns to fit the labels.
        model.setColumnCount(row.size());
        model.setHorizontalHeaderLabels({"Name", "Age", "Site"});
        for (int r = 0; r < rows; ++r) {
            // New items are made for each row because appendRow hands them over to the model; one
            // item cannot sit in two rows.
            QList<QStandardItem*> items;
            for (const QString& text : row)
                items << new QStandardItem(text);
            model.appendRow(items);
        }
    }

    // Width of the bare text in the view's own font, without cell margins. A column that shows the
    // text whole must therefore be strictly wider than this, which is why the callers compare with
    // > for shown cells.
    static int Advance(const QTableView& view, const QString& text) {
        return view.fontMetrics().horizontalAdvance(text);
    }

    static int Sum(const QTableView& view) {
        int total = 0;
        for (int c = 0; c < view.model()->columnCount(); ++c)
            total += view.columnWidth(c);
        return total;
    }

  private slots:
    // The last value picks the branch checked at the end: false expects the columns to fill the
    // viewport, true expects them to overflow it and bring up the horizontal scroll bar.
    void widthsFollowTextsAndTheWindow_data() {
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("wide window: the name takes what is left")
            << 700 << "PublicArchive" << false;
        QTest::newRow("first start's width") << 480 << "FreeMediaIndex" << false;
        QTest::newRow("too narrow: the name keeps its minimum") << 200 << "FreeMediaIndex" << true;
    }

    void widthsFollowTextsAndTheWindow() {
        QFETCH(int, viewWidth);
        QFETCH(QString, site);
        QFETCH(bool, scrolls);
        QTableView view;
        QStandardItemModel model;
        Fill(model, {"Open Movie Collection 2019 1080p", "11 Months", site}, 5);
        view.setModel(&model);
        auto* fit = new CColumnFit(&view, view.horizontalHeader());
        // The second argument caps the measured width in characters. "11 Months" has 9 against 14,
        // and the sites have 13 or 14 against 22, so neither cap cuts these texts.
        fit->MeasureRows(1, 14);
        fit->MeasureRows(2, 22);
        // Weight 1 and a minimum of 16 characters. As the sole stretched column it takes all the
        // width the other two leave, whatever its weight.
        fit->SetStretch(0, 1, 16);
        view.resize(viewWidth, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The short columns show their texts whole, at any width.
        QVERIFY(view.columnWidth(1) > Advance(view, "11 Months"));
        QVERIFY(view.columnWidth(2) > Advance(view, site));
        // Sixteen average lower-case letters. Multiplying before dividing keeps the fraction: for
        // an alphabet 185 pixels wide, 16 * 185 / 26 gives 113, while 16 * (185 / 26) would give
        // 112.
        const int minimum = 16 * Advance(view, "abcdefghijklmnopqrstuvwxyz") / 26;
        // Polled, because the header can still be laid out again after the window is exposed.
        QTRY_VERIFY(view.columnWidth(0) >= minimum);
        if (scrolls) {
            QTRY_VERIFY(view.horizontalScrollBar()->isVisible());
        } else {
            // Nothing left unused beside the columns, and nothing beyond the list's edge.
            QTRY_FILLS_WIDTH(&view, Sum(view));
        }
        // Cut or whole, the whole name is one tool tip away.
        const QModelIndex name = model.index(0, 0);
        // The expectation is worked out apart from the helper: the cell counts as cut when its
        // size hint is wider than the column. The check holds at every tested width, whether the
        // name fits or not.
        QCOMPARE(IsCellTextCut(&view, name),
                 view.sizeHintForIndex(name).width() > view.columnWidth(0));
    }

    void rowsThatComeLaterWidenTheirColumnUpToItsCap() {
        QTableView view;
        QStandardItemModel model;
        Fill(model, {"a", "1", "x"}, 1);
        view.setModel(&model);
        auto* fit = new CColumnFit(&view, view.horizontalHeader());
        fit->MeasureRows(2, 14);
        fit->SetStretch(0, 1, 4);
        view.resize(600, 200);
        // The view is never shown here, and the checks below do not wait, so a new row has to
        // change the width during appendRow itself.
        const int before = view.columnWidth(2);
        model.appendRow(
            {new QStandardItem("b"), new QStandardItem("2"), new QStandardItem("a-site-name")});
        // "a-site-name" has 11 characters, below the cap of 14, so it must widen the column and
        // also fit whole.
        QVERIFY(view.columnWidth(2) > before);
        QVERIFY(view.columnWidth(2) >= Advance(view, "a-site-name"));
        model.appendRow({new QStandardItem("c"), new QStandardItem("3"),
                         new QStandardItem(QString(200, QLatin1Char('w')))});
        // Capped: fourteen characters and the cell's margins, not two hundred.
        QVERIFY(view.columnWidth(2) < Advance(view, QString(20, QLatin1Char('w'))));
    }

    void theUsersWidthIsKept() {
        QTableView view;
        QStandardItemModel model;
        Fill(model, {"name", "11 Months", "PublicArchive"}, 3);
        view.setModel(&model);
        auto* fit = new CColumnFit(&view, view.horizontalHeader());
        fit->MeasureRows(1, 14);
        fit->MeasureRows(2, 22);
        fit->SetStretch(0, 1, 8);
        view.resize(600, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Resizing the section from code emits the same header signal as a drag of its edge, so
        // this stands in for the user.
        view.horizontalHeader()->resizeSection(2, 300);
        model.appendRow(
            {new QStandardItem("n"), new QStandardItem("1"), new QStandardItem("AnotherSiteName")});
        // The new site has 15 characters, under the cap of 22, so measuring alone would set some
        // other width; the 300 must win. The name column then has to absorb what is left of the
        // window.
        QCOMPARE(view.columnWidth(2), 300);
        QTRY_FILLS_WIDTH(&view, Sum(view));
    }

    void stretchedColumnsGetWhatTheirTextsNeedFirst() {
        // A short name and a long link: the link is not cut while the name has room to spare.
        QTableView view;
        QStandardItemModel model;
        Fill(model, {"Orbital 5.3", "2 Days", "http://feeds.example.org/item/100007"}, 4);
        view.setModel(&model);
        auto* fit = new CColumnFit(&view, view.horizontalHeader());
        // Both columns are stretched and measured as well. The cap of 120 is far above the link's
        // 36 characters, so the full text counts as its need.
        for (int column : {0, 2}) {
            fit->SetStretch(column, 1, 8);
            fit->MeasureRows(column, 120);
        }
        fit->MeasureRows(1, 14);
        const int link = Advance(view, "http://feeds.example.org/item/100007");
        // Room for all three texts plus 120 pixels for margins and headers. The weights are equal,
        // so a split by weight alone could cut the link while the name had space left over.
        view.resize(link + Advance(view, "Orbital 5.3 2 Days") + 120, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(!IsCellTextCut(&view, model.index(0, 2)));
        QVERIFY(!IsCellTextCut(&view, model.index(0, 0)));
        QTRY_FILLS_WIDTH(&view, Sum(view));
    }

    void cutCellsShowTheirWholeTextAsToolTip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("modelTip");
        QTest::addColumn<QString>("shown");
        const QString longName = "A name far too long for a column only forty pixels wide";
        QTest::newRow("cut: the whole text") << longName << QString() << longName;
        QTest::newRow("whole: no tip") << "ab" << QString() << QString();
        QTest::newRow("the model's tip wins") << longName << "from the model"
                                              << "from the model";
    }

    void cutCellsShowTheirWholeTextAsToolTip() {
        QFETCH(QString, text);
        QFETCH(QString, modelTip);
        QFETCH(QString, shown);
        QTableView view;
        QStandardItemModel model(1, 1);
        auto* item = new QStandardItem(text);
        // An empty modelTip leaves the item without a tip of its own, so the first two rows test
        // what happens when the model has nothing to offer.
        if (!modelTip.isEmpty()) item->setToolTip(modelTip);
        model.setItem(0, 0, item);
        view.setModel(&model);
        // The width is set after the model, since the header has no section to resize until then.
        view.setColumnWidth(0, 40);
        ShowElidedTextTips(&view);
        QVERIFY(ShowsElidedTextTips(&view));
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The tip window is shared by the whole application. One left from the previous row could
        // satisfy the check below, and hideText closes it with a delay, hence the wait.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = view.visualRect(model.index(0, 0)).center();
        // Sending the help event by hand avoids the hover delay. It goes to the viewport, where
        // item views handle tips, with the same point given in local and global coordinates.
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &help);
        if (shown.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), shown);
        }
    }
};

}  // namespace tandrel

// Supplies main() with an application object. The moc output is included below it because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tandrel::ColumnFitTest)
#include "column_fit_test.moc"
