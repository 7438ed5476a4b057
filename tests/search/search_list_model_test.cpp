// The search pane's rows: merged in place by position, announced as runs of changed rows, and
// keywords too long for a row shown cut while the row keeps the whole keyword.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "core/text/shown_text.h"
#include "tests/downloads/downloads_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/search/search_list_model.h"
#include "ui/search/search_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using Rows = std::vector<SearchRow>;
using Runs = QList<QPair<int, int>>;

}  // namespace tandrel

// This must stand at global scope, so the namespace is closed before it and reopened after. QFETCH
// and addColumn need Rows known to Qt's meta-type system; Runs needs no such line, as Qt handles
// QList and QPair of int itself.
Q_DECLARE_METATYPE(tandrel::Rows)

namespace tandrel {

class SearchListModelTest : public QObject {
    Q_OBJECT

    static QStringList Texts(const SearchListModel& model) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row).data().toString();
        return texts;
    }

  private slots:
    // Each case gives the list before and after a merge, the row texts expected afterwards, and
    // the signals the second merge must send. In a row such as {u"a", 1, 1, false} the first
    // number is the total shown in brackets, the second the search id.
    void mergeRewritesOnlyChangedRows_data() {
        QTest::addColumn<Rows>("before");
        QTest::addColumn<Rows>("after");
        QTest::addColumn<QStringList>("texts");
        // Runs hold first and last row, both inclusive, so {3, 3} is a single row.
        QTest::addColumn<Runs>("changed");
        QTest::addColumn<Runs>("inserted");
        QTest::addColumn<Runs>("removed");
        const Rows abcd = {
            {u"a", 1, 1, false}, {u"b", 2, 2, false}, {u"c", 3, 3, true}, {u"d", 4, 4, true}};
        QTest::newRow("same list") << abcd << abcd << QStringList{"a(1)", "b(2)", "c(3)", "d(4)"}
                                   << Runs{} << Runs{} << Runs{};
        // Rows 0 and 1 join into one run, unchanged row 2 ends it, and row 3 forms its own. Row 1
        // differs only in its finished flag: its text stays "b(2)", yet it must still be
        // announced.
        QTest::newRow("totals and states in two runs")
            << abcd
            << Rows{{u"a", 5, 1, false}, {u"b", 2, 2, true}, {u"c", 3, 3, true}, {u"d", 9, 4, true}}
            << QStringList{"a(5)", "b(2)", "c(3)", "d(9)"} << Runs{{0, 1}, {3, 3}} << Runs{}
            << Runs{};
        // Rows are matched by position, not keyword: row 1 turns from b to c, row 2 from c to d,
        // and the surplus row 3 is removed. Hence the removal is reported at the end, not where b
        // stood.
        QTest::newRow("one gone from the middle moves the rest up")
            << abcd << Rows{{u"a", 1, 1, false}, {u"c", 3, 3, true}, {u"d", 4, 4, true}}
            << QStringList{"a(1)", "c(3)", "d(4)"} << Runs{{1, 2}} << Runs{} << Runs{{3, 3}};
        // The count is added even when it is 0 or the keyword itself ends in brackets.
        QTest::newRow("appended at the end")
            << abcd << Rows{{u"a", 1, 1, false}, {u"b", 2, 2, false}, {u"c", 3, 3, true},
                            {u"d", 4, 4, true},  {u"e", 0, 5, false}, {u"f(x)", 0, 6, false}}
            << QStringList{"a(1)", "b(2)", "c(3)", "d(4)", "e(0)", "f(x)(0)"} << Runs{}
            << Runs{{4, 5}} << Runs{};
        QTest::newRow("all gone") << abcd << Rows{} << QStringList{} << Runs{} << Runs{}
                                  << Runs{{0, 3}};
    }

    void mergeRewritesOnlyChangedRows() {
        QFETCH(Rows, before);
        QFETCH(Rows, after);
        QFETCH(QStringList, texts);
        QFETCH(Runs, changed);
        QFETCH(Runs, inserted);
        QFETCH(Runs, removed);
        SearchListModel model{QIcon(), QIcon()};
        // Filled before the signals are connected, so these first insertions are not recorded.
        model.Merge(before);
        Runs seenChanged, seenInserted, seenRemoved;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& top, const QModelIndex& bottom) {
                    seenChanged.append({top.row(), bottom.row()});
                });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) {
                    seenInserted.append({first, last});
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) {
                    seenRemoved.append({first, last});
                });
        // A reset would make attached views drop their selection and current row, so the merge
        // must manage without one.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.Merge(after);
        // Compared first because a failed QCOMPARE leaves the test: past this point the model has
        // as many rows as after, which keeps the indexing below in range.
        QCOMPARE(Texts(model), texts);
        QCOMPARE(seenChanged, changed);
        QCOMPARE(seenInserted, inserted);
        QCOMPARE(seenRemoved, removed);
        QCOMPARE(resets.count(), 0);
        for (int row = 0; row < model.rowCount(); ++row) {
            const SearchRow& search = after[static_cast<size_t>(row)];
            const QModelIndex index = model.index(row);
            QCOMPARE(index.data(SearchListModel::kKeywordRole).toString(),
                     QString::fromStdU16String(search.keyword));
            QCOMPARE(index.data(SearchListModel::kFinishedRole).toBool(), search.finished);
            QCOMPARE(index.data(SearchListModel::kSearchIdRole).toLongLong(), search.searchId);
            // Lookup must follow rows that moved: once b is gone, c is found at 1 instead of 2.
            QCOMPARE(model.RowOf(search.keyword), row);
        }
        // An empty list gives false, so "all gone" also checks that nothing counts as running.
        const bool running =
            std::any_of(after.begin(), after.end(), [](const SearchRow& s) { return !s.finished; });
        QCOMPARE(model.AnyRunning(), running);
    }

    void longKeywordsAreShownCutAndKeptWhole() {
        const std::u16string longKeyword = std::u16string(300000, u'k') + u"end";
        const std::u16string edge(kLongestShownText, u'e');  // the longest shown whole
        SearchListModel model{QIcon(), QIcon()};
        model.Merge({{longKeyword, 7, 1, false}, {edge, 2, 2, true}});

        const QModelIndex cut = model.index(0);
        const QString shown = cut.data().toString();
        QCOMPARE(shown, QString::fromStdU16String(ShownText(longKeyword)) + "(7)");
        // A fixed bound that doesn't depend on ShownText, which the comparison above uses for its
        // expected value.
        QVERIFY(shown.size() < 600);
        QVERIFY(shown.endsWith(QString(QChar(kCutMark)) + "(7)"));
        QCOMPARE(cut.data(SearchListModel::kKeywordRole).toString(),
                 QString::fromStdU16String(longKeyword));
        QCOMPARE(model.KeywordAt(0), longKeyword);
        QCOMPARE(model.RowOf(longKeyword), 0);
        // The tool tip names the whole keyword and the state.
        const QString tip = cut.data(Qt::ToolTipRole).toString();
        QVERIFY(tip.startsWith(QString::fromStdU16String(longKeyword) + '\n'));
        QVERIFY(tip.endsWith(UiText(search_text::kSearching)));

        const QModelIndex whole = model.index(1);
        QCOMPARE(whole.data().toString(), QString::fromStdU16String(edge) + "(2)");
        // With the keyword shown in full, the tip holds the state alone.
        QCOMPARE(whole.data(Qt::ToolTipRole).toString(), UiText(search_text::kSearchFinished));
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared first so that the directory outlives the app and the test; the environment is
    // prepared with its path before the app is constructed.
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    tandrel::SearchListModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_list_model_test.moc"
