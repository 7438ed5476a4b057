// The clip check itself: which cut texts it reports and which it lets pass.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "ui/toolkit/elided_tips.h"
#include "ui/tools/screenshots/clip_check.h"

namespace tandrel {

// Each data row carries a function that fills a 300 x 200 window and a piece of the report
// expected for it. The rows set up one defect at a time, so that a second report line is a failure
// too.
class ClipCheckTest : public QObject {
    Q_OBJECT

  private:
    using Build = std::function<void(QWidget& window)>;

    // A two-column list in `window`: a long name and a short number; `width` for the name.
    static QTableView* List(QWidget& window, int nameWidth, int numberWidth) {
        auto* view = new QTableView(&window);
        // The view is the model's parent and the window the view's, so all of it goes when the
        // test's window does.
        auto* model = new QStandardItemModel(1, 2, view);
        model->setHorizontalHeaderLabels({"Name", "N"});
        model->setItem(0, 0, new QStandardItem("A task name longer than its narrow column"));
        model->setItem(0, 1, new QStandardItem("7"));
        view->setModel(model);
        // The last column must keep its given width. Stretched to the edge, it would leave nothing
        // free in the row with 60 + 60 pixels.
        view->horizontalHeader()->setStretchLastSection(false);
        view->setColumnWidth(0, nameWidth);
        view->setColumnWidth(1, numberWidth);
        view->setGeometry(0, 0, 300, 120);
        return view;
    }

  private slots:
    void reportsWhatTheUserCannotRead_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("expected");  // part of the one line reported; empty: none
        QTest::newRow("label narrower than its text") << Build([](QWidget& w) {
            auto* label = new QLabel("Download folder of the task", &w);
            label->setGeometry(0, 0, 40, 20);
        }) << "QLabel 'Download folder of the task'";
        QTest::newRow("field cut, no tool tip") << Build([](QWidget& w) {
            auto* edit = new QLineEdit("/Download/Movies/Series", &w);
            edit->setGeometry(0, 0, 60, 24);
        }) << "QLineEdit '/Download/Movies/Series'";
        QTest::newRow("field cut, its tool tip shows it") << Build([](QWidget& w) {
            auto* edit = new QLineEdit("/Download/Movies/Series", &w);
            edit->setToolTip(edit->text());
            edit->setGeometry(0, 0, 60, 24);
        }) << QString();
        // The columns fill the list and no tool tips are installed, yet one line is expected: the
        // missing ellipsis is reported, not the missing tool tip as well.
        QTest::newRow("cell cut without an ellipsis") << Build([](QWidget& w) {
            QTableView* view = List(w, 60, 240);
            view->setTextElideMode(Qt::ElideNone);
        }) << "without an ellipsis";
        QTest::newRow("cell cut, no tool tip")
            << Build([](QWidget& w) { List(w, 60, 200); }) << "no tool tip";
        // With tool tips in place, what remains to report is the room: the columns use 120 of 300
        // pixels while the name is cut.
        QTest::newRow("cell cut with width left unused")
            << Build([](QWidget& w) { ShowElidedTextTips(List(w, 60, 60)); })
            << "free beside the columns";
        QTest::newRow("cell cut, tool tip, the columns fill the list") << Build([](QWidget& w) {
            // 300 px wide: the two columns reach its edge.
            ShowElidedTextTips(List(w, 60, 240));
        }) << QString();
        // The columns add up to 404 pixels, so no width is free. The second header starts at 400,
        // beyond the visible edge, and must be reported all the same.
        QTest::newRow("header narrower than its title") << Build([](QWidget& w) {
            QTableView* view = List(w, 400, 4);
            view->model()->setHeaderData(1, Qt::Horizontal, "Downloaded");
            ShowElidedTextTips(view);
        }) << "column header 'Downloaded'";
    }

    void reportsWhatTheUserCannotRead() {
        QFETCH(Build, build);
        QFETCH(QString, expected);
        QWidget window;
        window.resize(300, 200);
        // Children are added before the window is shown; added later, they would stay hidden until
        // shown themselves.
        build(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList found = shots::FindClippedTexts(&window);
        if (expected.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        } else {
            // The size is tested first, so found[0] is not read from an empty list.
            QVERIFY2(found.size() == 1 && found[0].contains(expected),
                     qPrintable(found.join('\n')));
        }
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ClipCheckTest)
#include "clip_check_test.moc"
