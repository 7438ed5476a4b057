// The results list's own rules: counts it cannot know, the name order people expect, and sorts
// that keep the selection on its result.

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "api/session/nas_session.h"
#include "core/text/shown_text.h"
#include "tests/downloads/downloads_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/search/search_result_model.h"
#include "ui/search/ts_result_dlg.h"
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

// Checks the results model by itself on hand-built records, then the pane that holds it in a real
// window. Qt Test runs the private slots as tests; a slot with a `_data` twin runs once for each
// row the twin adds. The model tests append records, some sort them, and then read back what a
// view would be given. Each test builds its own model or pane, so no state passes between them.
class SearchResultModelTest : public QObject {
    Q_OBJECT

    static SearchResultRecord Result(const char16_t* title, std::int64_t seeds,
                                     const char16_t* size = u"1 MB") {
        SearchResultRecord r;
        r.title = title;
        r.seeds = seeds;
        // Peers copy the seeds, so a record made with -1 has both counts negative.
        r.peers = seeds;
        r.size = size;
        // The link is built from the title, so records with different titles also differ in their
        // link.
        r.torrent = std::u16string(u"http://127.0.0.1/") + title;
        return r;
    }

    // Goes through data() rather than the records, so it returns the shown texts in the current
    // row order, which is how the tests see the effect of a sort.
    static QStringList Column(const SearchResultModel& model, int column) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
        return texts;
    }

  private slots:
    void logicalOrderComparesDigitRunsByValueAndIgnoresCase_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The exact value expected from comparing a with b, not just its sign: -1, 0 or 1.
        QTest::addColumn<int>("order");
        // Character by character "file10" would come first, since '1' is below '9'; by value 9 is
        // below 10.
        QTest::newRow("9 before 10") << "file9"
                                     << "file10" << -1;
        // 007 and 7 have the same value, so the names are equal; zeros do not break the tie.
        QTest::newRow("leading zeros") << "part007"
                                       << "part7" << 0;
        QTest::newRow("case") << "Ubuntu"
                              << "ubuntu" << 0;
        QTest::newRow("letters after digits") << "a2b"
                                              << "a2c" << -1;
        QTest::newRow("prefix first") << "disc"
                                      << "disc 2" << -1;
        // The 21-digit run is beyond what 64 bits can hold, so a comparison that converts runs to
        // an integer type of that size would fail here.
        QTest::newRow("long numbers") << "v123456789012345678901"
                                      << "v99" << 1;
    }

    void logicalOrderComparesDigitRunsByValueAndIgnoresCase() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(CompareLogical(a.toStdU16String(), b.toStdU16String()), order);
        // Swapping the names must flip the result and keep 0 at 0; a sort needs an order that
        // agrees with itself both ways.
        QCOMPARE(CompareLogical(b.toStdU16String(), a.toStdU16String()), -order);
    }

    void negativeCountsReadUnknownAndSortBelowKnownOnes() {
        SearchResultModel model;
        model.Append({Result(u"a", 5), Result(u"b", -1), Result(u"c", 0)});
        QCOMPARE(Column(model, SearchResultModel::kSeeds), (QStringList{"5", "Unknown", "0"}));
        // Direction 1 puts the largest first: 5, 0, -1 gives a, c, b. The unknown count sorts by
        // its stored -1, not by the word shown.
        model.Sort(SearchResultModel::kSeeds, 1);
        QCOMPARE(Column(model, SearchResultModel::kName), (QStringList{"a", "c", "b"}));
        model.Sort(SearchResultModel::kSeeds, -1);
        QCOMPARE(Column(model, SearchResultModel::kName), (QStringList{"b", "c", "a"}));
    }

    void namesSortFromZToAFirstAndSelectionFollowsItsRow() {
        SearchResultModel model;
        model.Append({Result(u"disc 10", 1), Result(u"Disc 9", 2), Result(u"alpha", 3)});
        QItemSelectionModel selection(&model);
        // Selects "disc 10" in row 0. The selection model holds persistent indexes, so the
        // selection follows its result only if the sort updates them.
        selection.select(model.index(0, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        model.Sort(SearchResultModel::kName, 1);
        QCOMPARE(Column(model, SearchResultModel::kName),
                 (QStringList{"disc 10", "Disc 9", "alpha"}));
        // The first sort left the rows as they were appended; this one reverses them, taking "disc
        // 10" from row 0 to row 2.
        model.Sort(SearchResultModel::kName, -1);
        QCOMPARE(Column(model, SearchResultModel::kName),
                 (QStringList{"alpha", "Disc 9", "disc 10"}));
        const QModelIndexList selected = selection.selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(model.result(selected.front().row()).title, std::u16string(u"disc 10"));
    }

    // A title far longer than a row is shown cut; the tool tip and the record keep it whole.
    void longTitlesAreShownCut() {
        SearchResultModel model;
        const std::u16string title = std::u16string(100000, u'T') + u"end";
        model.Append({Result(title.c_str(), 1), Result(u"short", 2)});
        const QModelIndex cut = model.index(0, SearchResultModel::kName);
        // The expected text comes from ShownText itself, so the test does not depend on the length
        // at which it cuts.
        QCOMPARE(cut.data().toString(), QString::fromStdU16String(ShownText(title)));
        QVERIFY(cut.data().toString().endsWith(QChar(kCutMark)));
        QCOMPARE(cut.data(Qt::ToolTipRole).toString(), QString::fromStdU16String(title));
        QCOMPARE(model.result(0).title, title);
        const QModelIndex whole = model.index(1, SearchResultModel::kName);
        QCOMPARE(whole.data().toString(), QStringLiteral("short"));
        // A title shown whole offers no tool tip; data() answers with an invalid QVariant.
        QVERIFY(!whole.data(Qt::ToolTipRole).isValid());
    }

    void appendingAnnouncesOnlyTheNewRows() {
        SearchResultModel model;
        model.Append({Result(u"a", 1), Result(u"b", 1)});
        int first = -1, last = -1, resets = 0;
        // Connected after the first append, so only the second is recorded. Inserting row by row
        // would overwrite the range and leave first at 4 instead of 2.
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int f, int l) { first = f, last = l; });
        // A reset would make views drop their selection, so appending must not cause one.
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        model.Append({Result(u"c", 1), Result(u"d", 1), Result(u"e", 1)});
        QCOMPARE(first, 2);
        QCOMPARE(last, 4);
        QCOMPARE(resets, 0);
    }

    void shortColumnsShowTheirTextsAndTheTitleTakesTheRest_data() {
        QTest::addColumn<int>("width");
        // The two widths lie on either side of the 1000 that decides below whether the title is
        // expected to be cut.
        QTest::newRow("the first start's pane") << 680;
        QTest::newRow("a wide window") << 1200;
    }

    void shortColumnsShowTheirTextsAndTheTitleTakesTheRest() {
        QFETCH(int, width);
        NasSession session;
        CTSResultDlg pane(session, 0);
        pane.resize(width, 400);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // The -1 makes both counts negative, so the seeds column has to fit "Unknown" rather than
        // a short number.
        SearchResultRecord r = Result(u"Orbital open movie Linux 8.9 arm64 netinst 2027 DVD", -1);
        r.category = u"Software";
        r.size = u"553.46 MB";
        r.ageText = u"11 Months";
        r.site = u"FreeMediaIndex";
        pane.AppendResults({r, Result(u"short", 5)});
        QTableView* view = pane.resultList();
        const QAbstractItemModel* model = view->model();
        // Starts after the title column, which may be cut. Only row 0 is checked, as it holds the
        // long texts; each check retries while the layout settles.
        for (int column = SearchResultModel::kCategory; column < SearchResultModel::kColumnCount;
             ++column) {
            QTRY_VERIFY2(!IsCellTextCut(view, model->index(0, column)),
                         qPrintable(model->index(0, column).data().toString()));
        }
        // No width left unused beside the columns; the title shows whole once there is room.
        QTRY_FILLS_WIDTH(view, view->horizontalHeader()->length());
        // At 680 the title must be cut, at 1200 it must be whole.
        QCOMPARE(IsCellTextCut(view, model->index(0, SearchResultModel::kName)), width < 1000);
        QVERIFY(ShowsElidedTextTips(view));
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared first and so destroyed last: the folder outlives the application that was set up to
    // use it. The environment is prepared before the application is constructed.
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    tandrel::SearchResultModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_result_model_test.moc"
