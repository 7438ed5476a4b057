/*
 * Drives the list controls with simulated mouse and key events and with direct calls, then
 * compares what they report with expected rows, keys and signals. At the centre are the selection
 * records: rows in the order they were selected, each with a key from a column or a supplied
 * function, which must stay right while rows are selected, removed, sorted or reset. The other
 * tests cover keys, the sort arrow, hidden columns, check boxes and the menu list that turns
 * command numbers into posted signals. Tests that send input first wait until the window is
 * exposed.
 */
#include <QDialog>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/menu_cmd_list_ctrl.h"
#include "ui/toolkit/messages.h"

namespace tandrel {

class ListCtrlTest : public QObject {
    Q_OBJECT

  private:
    // Ten rows "key0".."key9" in column 0, a second column with text.
    static void Fill(CListCtrlExt& list, int rows = 10) {
        // The model takes ownership of the appended items. Rows are added after any already there,
        // so a second call on the same list would repeat the keys.
        QStandardItemModel* model = list.standardModel();
        model->setColumnCount(2);
        for (int row = 0; row < rows; ++row) {
            model->appendRow({new QStandardItem(QStringLiteral("key%1").arg(row)),
                              new QStandardItem(QStringLiteral("text %1").arg(row))});
        }
    }

    static void Click(CListCtrlExt& list, int row, Qt::KeyboardModifiers modifiers = {}) {
        // Column 1 is used so that the click cannot land on a check box, which sits in the first
        // column.
        QRect cell = list.visualRect(list.model()->index(row, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // The preprocessor splits macro arguments at commas inside braces but not inside parentheses,
    // so Rows({5, 2, 9}) can stand in a QCOMPARE where a bare braced list could not.
    static std::vector<int> Rows(std::initializer_list<int> rows) { return rows; }

  private slots:
    void recordsSelectionInSelectionOrder() {
        CListCtrlExt list;
        list.SetFullRowSelect(true);
        Fill(list);
        list.resize(400, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        Click(list, 5);
        Click(list, 2, Qt::ControlModifier);
        Click(list, 9, Qt::ControlModifier);
        QCOMPARE(list.SelectedRows(), Rows({5, 2, 9}));
        QCOMPARE(list.SelectedKeys(), (QStringList{"key5", "key2", "key9"}));
        QCOMPARE(list.SelectedCount(), 3);

        // Losing its selection takes a row out; the others keep their order.
        Click(list, 2, Qt::ControlModifier);
        QCOMPARE(list.SelectedRows(), Rows({5, 9}));

        // A removed row leaves the records first; later rows keep their keys at new indexes.
        Click(list, 3, Qt::ControlModifier);
        // The records hold rows 5, 9 and 3 at this point. Removing row 5 drops key5, moves key9 up
        // from row 9 to 8 and leaves key3 in row 3, which gives 8, 3.
        list.standardModel()->removeRow(5);
        QCOMPARE(list.SelectedRows(), Rows({8, 3}));
        QCOMPARE(list.SelectedKeys(), (QStringList{"key9", "key3"}));
    }

    // In Qt's extended selection mode a plain click on empty space clears the selection; this list
    // must keep it.
    void clickBelowTheLastRowKeepsTheSelection() {
        CListCtrlExt list;
        Fill(list, 3);
        list.resize(300, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        Click(list, 1);
        QRect last = list.visualRect(list.model()->index(2, 1));
        QPoint below(last.center().x(), last.bottom() + 40);
        // Makes sure the point really is empty space; on a cell, the click would test something
        // else.
        QVERIFY(!list.indexAt(below).isValid());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(list.SelectedRows(), Rows({1}));
        // Asks the view's own selection as well, since the records alone could be right while the
        // highlight is gone.
        QVERIFY(list.selectionModel()->isSelected(list.model()->index(1, 1)));
    }

    void selectRowAndDeselectRowKeepTheRecords() {
        CListCtrlExt list;
        list.SetFullRowSelect(true);
        Fill(list);
        list.SelectRow(4);
        list.SelectRow(1);
        // -1 stands for no row and must change neither the records nor the current row, which
        // stays at 1, the last one selected.
        list.SelectRow(-1);
        QCOMPARE(list.SelectedRows(), Rows({4, 1}));
        QCOMPARE(list.currentIndex().row(), 1);
        list.DeselectRow(4);
        list.DeselectRow(-1);
        QCOMPARE(list.SelectedRows(), Rows({1}));
        // Emptied records fill again when the merge re-selects.
        list.ClearSelectionRecords();
        QCOMPARE(list.SelectedCount(), 0);
        // Should row 1 still be selected in the view, Qt reports no selection change for selecting
        // it again, so the record cannot depend on that signal alone.
        list.SelectRow(1);
        QCOMPARE(list.SelectedRows(), Rows({1}));
    }

    void suppliedKeysAreRecorded() {
        CListCtrlExt list;
        Fill(list);
        list.SetKeyProvider([](int row) { return QStringLiteral("id-%1").arg(row * 10); });
        list.SelectRow(3);
        QCOMPARE(list.SelectedKeys(), QStringList{"id-30"});
        // An empty function takes the provider away, and keys come from the key column again.
        list.SetKeyProvider({});
        list.SetKeyColumn(1);
        list.SelectRow(6);
        // Row 3 still reports id-30 and not "text 3": a key is stored when its row is selected,
        // not looked up when the keys are read.
        QCOMPARE(list.SelectedKeys(), (QStringList{"id-30", "text 6"}));
    }

    // The records through every kind of selection change, step by step: rows come in the order
    // they were selected, whatever changed the selection and however the rows moved since.
    void recordsFollowEverySelectionChange() {
        CListCtrlExt list;
        list.SetFullRowSelect(true);
        Fill(list);
        QStandardItemModel* model = list.standardModel();
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<int> rows;
            QStringList keys;
        };
        // Each step starts from the state the previous one left, so the entries cannot be
        // reordered or run alone. The row numbers after the sort follow from key0 to key9 being
        // reversed: key N moves to row 9 - N, so 7, 3, 1 become 2, 6, 8. Removing row 6 then drops
        // key3 and moves key1 from row 8 to 7.
        const Step steps[] = {
            {"select 5, 2, 9",
             [&] {
                 for (int row : {5, 2, 9})
                     list.SelectRow(row);
             },
             {5, 2, 9},
             {"key5", "key2", "key9"}},
            {"deselect 2", [&] { list.DeselectRow(2); }, {5, 9}, {"key5", "key9"}},
            {"select all: the new rows after the old, in row order",
             [&] { list.selectAll(); },
             {5, 9, 0, 1, 2, 3, 4, 6, 7, 8},
             {"key5", "key9", "key0", "key1", "key2", "key3", "key4", "key6", "key7", "key8"}},
            {"select 3 alone",
             [&] {
                 // Goes to the selection model directly, past the list's own calls, so the records
                 // have to follow changes made from outside as well.
                 list.selectionModel()->select(
                     model->index(3, 0),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             },
             {3},
             {"key3"}},
            {"clear", [&] { list.clearSelection(); }, {}, {}},
            {"in order, out of range and twice left out",
             [&] {
                 // 42 and -1 lie outside rows 0 to 9 and the second 7 is already recorded, so
                 // three of the six entries count.
                 list.SelectRowsInOrder({7, 3, 7, 42, -1, 1});
             },
             {7, 3, 1},
             {"key7", "key3", "key1"}},
            {"sorted: rows move, keys and order stay",
             [&] { model->sort(0, Qt::DescendingOrder); },
             {2, 6, 8},
             {"key7", "key3", "key1"}},
            {"selected row removed", [&] { model->removeRow(6); }, {2, 7}, {"key7", "key1"}},
            {"reset", [&] { model->clear(); }, {}, {}},
        };
        for (const Step& step : steps) {
            step.act();
            // The step's name is passed as the message, because the line number is the same for
            // every step of the loop.
            QVERIFY2(list.SelectedRows() == step.rows, step.what);
            QVERIFY2(list.SelectedKeys() == step.keys, step.what);
            QVERIFY2(list.SelectedCount() == static_cast<int>(step.rows.size()), step.what);
        }
        // The reset removed all rows, so no current index may survive it.
        QCOMPARE(list.currentIndex().isValid(), false);
    }

    // Rows with the same key are recorded each; a row whose key changed after it was selected
    // leaves the records when it is removed.
    void recordsAreKeptPerRow() {
        CListCtrlExt list;
        list.SetFullRowSelect(true);
        Fill(list, 6);
        QStandardItemModel* model = list.standardModel();
        QStringList keys{"a", "b", "a", "c", "d", "e"};
        // The function reads keys by reference, so later edits change its answers without the list
        // being told. value() gives an empty string for a row past the end instead of asserting.
        list.SetKeyProvider([&keys](int row) { return keys.value(row); });
        for (int row : {2, 0, 1})
            list.SelectRow(row);
        QCOMPARE(list.SelectedKeys(), (QStringList{"a", "a", "b"}));
        // Rows 2 and 0 both have the key "a". Only a record tied to its row can drop the right one
        // and leave 0, 1.
        list.DeselectRow(2);
        QCOMPARE(list.SelectedRows(), Rows({0, 1}));
        list.SelectRow(4);
        // Row 4 was selected under the key "d". From here the provider answers "renamed", so a
        // search for the record by its current key would find nothing and leave a stale entry
        // behind.
        keys[4] = QStringLiteral("renamed");
        model->removeRow(4);
        // Trimmed after the model, so that the provider's row numbers still match while the list
        // is being told that the row is about to go.
        keys.removeAt(4);
        QCOMPARE(list.SelectedRows(), Rows({0, 1}));
        QCOMPARE(list.SelectedCount(), 2);
        QCOMPARE(list.SelectedKeys(), (QStringList{"a", "b"}));
    }

    void enterAndEscapeStayInTheList() {
        // A plain QDialog closes on Escape and may press its default button on Return, so a key
        // that leaks out of the list would show here.
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new CListCtrlExt(&dialog);
        layout->addWidget(list);
        Fill(*list, 4);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        list->setFocus();
        QSignalSpy changed(list, &CListCtrlExt::listSelectionChanged);
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Escape);
        // result() is 0 for a rejected dialog as well as for a fresh one, so this line is the one
        // that catches Escape; an accepted dialog would fail both checks.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(changed.count(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        // Two keys that move the selection, two signals: neither missed nor told twice.
        QCOMPARE(changed.count(), 2);
    }

    void everyKeyThatMovesTheSelectionIsTold_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("told");  // 1: the selection changed and was told once
        QTest::newRow("home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("end") << int(Qt::Key_End) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("page_up") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("page_down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("shift_down")
            << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
        QTest::newRow("ctrl_a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 1;
        // The cell texts begin with "key" or "text", so the keyboard search for Z finds nothing.
        // The selection stays, and no signal may be sent.
        QTest::newRow("letter_without_match") << int(Qt::Key_Z) << Qt::KeyboardModifiers() << 0;
    }

    void everyKeyThatMovesTheSelectionIsTold() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, told);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new CListCtrlExt(&dialog);
        layout->addWidget(list);
        // Sixty rows do not fit into a dialog 200 pixels high, so the paging keys have somewhere
        // to go.
        Fill(*list, 60);
        dialog.resize(300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        list->setFocus();
        // Starting at row 5 leaves room in both directions: Home and Page Up would change nothing
        // from row 0.
        Click(*list, 5);
        // Created after the click, so the click's own signal is not counted.
        QSignalSpy changed(list, &CListCtrlExt::listSelectionChanged);
        // A copy, because the selection model's contents will change with the key.
        const QItemSelection before = list->selectionModel()->selection();
        QTest::keyClick(list, static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(changed.count(), told);
        // Compares the real selection with the expectation too. Counting signals alone would miss
        // a row in the table that expects the wrong thing.
        QCOMPARE(list->selectionModel()->selection() != before, told == 1);
    }

    void sortArrowShowsOnlyWhatTheOwnerSet() {
        CListCtrlExt list;
        Fill(list);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView* header = list.horizontalHeader();
        // The second argument asks for descending order, as the check below shows.
        list.SetSortArrow(1, true);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // A clickable Qt header moves its sort arrow by itself when a section is clicked. Here the
        // arrow must stay on column 1 until the owner changes it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Clearing a column that does not carry the arrow must leave the arrow alone; only
        // clearing column 1 hides it.
        list.ClearSortArrow(0);
        QVERIFY(header->isSortIndicatorShown());
        list.ClearSortArrow(1);
        QVERIFY(!header->isSortIndicatorShown());
    }

    void hiddenColumnCannotBeWidened() {
        CListCtrlExt list;
        Fill(list);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.HideColumn(1);
        QVERIFY(list.IsColumnHidden(1));
        QHeaderView* header = list.horizontalHeader();
        // The right edge of column 0. Column 1 has no width while hidden, so its divider would be
        // at this same place.
        int edge = header->sectionViewportPosition(0) + header->sectionSize(0);
        int before = header->sectionSize(0);
        // Dragging where column 1's divider would sit must not widen anything into view.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 1, 5));
        QTest::mouseMove(header->viewport(), QPoint(edge + 80, 5));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 80, 5));
        QCOMPARE(header->sectionSize(1), 0);
        QVERIFY(header->isSectionHidden(1));
        // The drag may widen column 0, which is allowed; it must not shrink it or bring column 1
        // back.
        QVERIFY(header->sectionSize(0) >= before);
        // A hidden section reports size 0, so the width to show it with is passed in.
        list.ShowColumn(1, 70);
        QCOMPARE(header->sectionSize(1), 70);
    }

    void checkBoxClickSelectsTheRow() {
        CListCtrlExt list;
        Fill(list, 3);
        list.SetCheckBoxMode(true);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The rows were added before check box mode was switched on, so the mode has to reach
        // existing items too.
        QStandardItem* item = list.standardModel()->item(2, 0);
        QVERIFY(item->isCheckable());
        QRect cell = list.visualRect(item->index());
        // The indicator sits at the left of the first cell.
        QPoint box(cell.left() + 10, cell.center().y());
        // One click has two effects to check: it ticks the box and it selects the row, which a
        // handler that swallows the click would prevent.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(item->checkState(), Qt::Checked);
        QCOMPARE(list.SelectedRows(), Rows({2}));
        QVERIFY(list.showGrid());
    }

    void contextCommandsArePostedToTheOwner_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("message");
        QTest::newRow("start") << 32814 << msg::kListCmdStart;
        QTest::newRow("stop") << 32818 << msg::kListCmdStop;
        QTest::newRow("remove") << 32819 << msg::kListCmdRemove;
        // Two command numbers, 32819 and 32833, lead to the same remove message.
        QTest::newRow("remove download") << 32833 << msg::kListCmdRemove;
        QTest::newRow("up") << 32820 << msg::kListCmdUp;
        QTest::newRow("down") << 32821 << msg::kListCmdDown;
        QTest::newRow("open") << 32823 << msg::kListCmdOpen;
        QTest::newRow("download") << 32825 << msg::kListCmdDownload;
        QTest::newRow("edit") << 32832 << msg::kListCmdEdit;
        QTest::newRow("add") << 32831 << msg::kListCmdAdd;
        QTest::newRow("delete") << 32826 << msg::kListCmdDelete;
    }
    void contextCommandsArePostedToTheOwner() {
        QFETCH(int, command);
        QFETCH(int, message);
        CMenuCmdHandleListCtrl list;
        QSignalSpy forwarded(&list, &CMenuCmdHandleListCtrl::listCommand);
        QVERIFY(list.HandleCommand(command));
        // Posted: nothing arrives before the event loop runs.
        QCOMPARE(forwarded.count(), 0);
        // wait() runs the event loop until the signal arrives or five seconds pass, which lets the
        // posted message through.
        QVERIFY(forwarded.wait(5000));
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(forwarded.at(0).at(0).toInt(), message);
    }

    void removeCommandsShareOneSignal() {
        CMenuCmdHandleListCtrl list;
        QSignalSpy removes(&list, &CMenuCmdHandleListCtrl::listCmdRemove);
        QSignalSpy starts(&list, &CMenuCmdHandleListCtrl::listCmdStart);
        QVERIFY(list.HandleCommand(32819));
        QVERIFY(list.HandleCommand(32833));
        // An unknown number is refused with false, so the caller can tell that it was not handled,
        // and it must add nothing to the counts below.
        QVERIFY(!list.HandleCommand(32999));
        // Delivers both posted commands; before this the spies could not have seen them.
        QCoreApplication::processEvents();
        QCOMPARE(removes.count(), 2);
        // The start signal stays silent, so a command raises its own signal and not its
        // neighbours'.
        QCOMPARE(starts.count(), 0);
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ListCtrlTest)
#include "list_ctrl_test.moc"
