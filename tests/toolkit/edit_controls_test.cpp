/*
 * Drives an in-place list editor, its 1 to 99 text rule, a combo box with check marks and a line
 * edit with a delayed Enter signal, through simulated clicks, keys and focus changes. For the
 * list, Fill has to run first because it makes column 1 editable; a click or OpenEditor then opens
 * the editor, and the model is read back to see whether the text was committed. The editor pointer
 * becomes null on closing, so it is fetched again after each opening. Cases that depend on real
 * geometry or focus wait until their window is exposed.
 */
#include <QAbstractItemView>
#include <QDialog>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "ui/toolkit/edit_ext.h"
#include "ui/toolkit/edit_list_ctrl.h"
#include "ui/toolkit/lst_edit.h"
#include "ui/toolkit/multi_check_combo.h"

namespace tandrel {

class EditControlsTest : public QObject {
    Q_OBJECT

  private:
    // Gives column 1 the values 5, 6 and 7 for rows 0 to 2, which the later checks rely on. Column
    // 0 is not made editable, so it serves as the cell that must refuse an editor.
    static void Fill(CEditListCtrl& list) {
        QStandardItemModel* model = list.standardModel();
        for (int row = 0; row < 3; ++row) {
            model->appendRow({new QStandardItem(QStringLiteral("name %1").arg(row)),
                              new QStandardItem(QString::number(row + 5))});
        }
        list.SetColumnEditable(1, true);
    }

    // visualRect answers in viewport coordinates, so the click is sent to the viewport and not to
    // the list, whose frame and header would shift it.
    static void ClickCell(CEditListCtrl& list, int row, int column) {
        QRect cell = list.visualRect(list.standardModel()->index(row, column));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QString Cell(CEditListCtrl& list, int row, int column) {
        return list.standardModel()->index(row, column).data().toString();
    }

  private slots:
    // Valid texts are 1 to 99 written in ASCII digits, with a leading zero allowed. Signs and
    // spaces fail even where a number parser would accept them.
    void countRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("ninety-nine") << "99" << true;
        QTest::newRow("leading zero") << "07" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("hundred") << "100" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "-5" << false;
        QTest::newRow("space") << " 5" << false;
        QTest::newRow("letter") << "5a" << false;
        // U+0665 is a decimal digit to Unicode, and QChar::isDigit says so too; the rule must
        // still turn it down.
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0665)) << false;
        // Too large for a signed 64-bit integer, so the rule must also reject text whose
        // conversion would overflow.
        QTest::newRow("long digits") << "99999999999999999999" << false;
    }
    void countRule() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(CLstEdit::IsValidText(text), valid);
        // The colour is checked on a bare editor with no list around it. In the empty row setText
        // changes nothing and textChanged is not emitted, so the red cannot depend on that signal
        // alone.
        CLstEdit editor;
        editor.setText(text);
        QColor expected = valid ? QColor(Qt::white) : QColor(Qt::red);
        QCOMPARE(editor.palette().color(QPalette::Base), expected);
    }

    void editorOpensOverTheCellAndCommitsValidText() {
        CEditListCtrl list;
        Fill(list);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // One spy covers the whole case, so the counts below are running totals.
        QSignalSpy edited(&list, &CEditListCtrl::cellEdited);

        ClickCell(list, 1, 1);
        CLstEdit* editor = list.editor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("6"));
        QCOMPARE(editor->geometry(), list.visualRect(list.standardModel()->index(1, 1)));
        editor->setText(QStringLiteral("150"));
        QVERIFY(list.IsEditorTextInvalid());
        // Return on invalid text closes the editor but drops the text: the cell stays 6 and no
        // cellEdited is sent.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!list.editor());
        QCOMPARE(Cell(list, 1, 1), QStringLiteral("6"));
        QCOMPARE(edited.count(), 0);

        ClickCell(list, 1, 1);
        editor = list.editor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("42"));
        QVERIFY(!list.IsEditorTextInvalid());
        // A click on another editable cell commits the open editor first.
        ClickCell(list, 2, 1);
        QCOMPARE(Cell(list, 1, 1), QStringLiteral("42"));
        // Still the first signal, as the rejected 150 sent none.
        QCOMPARE(edited.count(), 1);
        editor = list.editor();
        QVERIFY(editor);
        // The cleared text is invalid too, but Escape discards whatever was typed, so row 2 keeps
        // its 2 + 5 = 7.
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(Cell(list, 2, 1), QStringLiteral("7"));

        ClickCell(list, 0, 0);
        QVERIFY(!list.editor());
    }

    void editorCommitsWhenItLosesTheFocus() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* list = new CEditListCtrl(&host);
        auto* other = new QLineEdit(&host);
        layout->addWidget(list);
        layout->addWidget(other);
        Fill(*list);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Qt gives keyboard focus within the active window, so the host is activated before the
        // editor is expected to take it.
        QApplication::setActiveWindow(&host);
        QVERIFY(list->OpenEditor(0, 1));
        // The refused request for column 0 must leave the editor at row 0, column 1 open; the
        // lines below go on to use it.
        QVERIFY(!list->OpenEditor(0, 0));
        CLstEdit* editor = list->editor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        editor->setText(QStringLiteral("12"));
        other->setFocus();
        // Polled, because the editor may close a little after the focus moves. The commit replaces
        // the 5 that Fill put there.
        QTRY_VERIFY(!list->editor());
        QCOMPARE(Cell(*list, 0, 1), QStringLiteral("12"));
    }

    void multiCheckComboShowsCheckedItemsInListOrder() {
        CCMBExt combo;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            combo.AddCheckItem(QString::fromLatin1(name));
        }
        // Attached after the items are added, so signals sent while filling would not be counted.
        QSignalSpy changes(&combo, &CCMBExt::selChange);
        // Gamma is ticked before Alpha, yet the text must list Alpha first: the order is that of
        // the items, not of the clicks.
        combo.Toggle(2);
        combo.Toggle(0);
        QCOMPARE(combo.CheckedText(), QStringLiteral("Alpha, Gamma"));
        QCOMPARE(changes.count(), 2);
        combo.Toggle(2);
        QCOMPARE(combo.CheckedText(), QStringLiteral("Alpha"));
        combo.Toggle(0);
        QCOMPARE(combo.CheckedText(), QString());
        // The combo keeps no current item; what is chosen lives in the check marks.
        QCOMPARE(combo.currentIndex(), -1);
    }

    void clickInTheOpenListTogglesAndKeepsItOpen() {
        QWidget host;
        auto* combo = new CCMBExt(&host);
        combo->AddCheckItem(QStringLiteral("One"));
        // The second argument makes this item start ticked, so the text after the click must
        // combine an old tick with a new one.
        combo->AddCheckItem(QStringLiteral("Two"), true);
        combo->AddCheckItem(QStringLiteral("Three"));
        host.resize(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy changes(combo, &CCMBExt::selChange);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // Taken after the list is visible, since item rectangles are reliable once the popup has
        // been laid out.
        QRect third = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        // An ordinary combo box closes its list when an item is clicked; this one must not.
        QVERIFY(view->isVisible());
        QCOMPARE(changes.count(), 1);
        QVERIFY(combo->IsChecked(2));
        QCOMPARE(combo->CheckedText(), QStringLiteral("Two, Three"));
        QCOMPARE(combo->currentIndex(), -1);
        combo->hidePopup();
    }

    // The release of the click that opens the list lands in the list, over an item: it must
    // not tick that item, however often the list is opened.
    void openingTheListWithAClickChangesNoCheck() {
        QWidget host;
        auto* combo = new CCMBExt(&host);
        combo->AddCheckItem(QStringLiteral("One"));
        combo->AddCheckItem(QStringLiteral("Two"), true);
        combo->AddCheckItem(QStringLiteral("Three"));
        combo->move(10, 10);
        host.resize(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy changes(combo, &CCMBExt::selChange);
        QAbstractItemView* view = combo->view();
        // Through the window, as a real click comes: the release goes to the list just shown.
        const QPoint onCombo = combo->mapTo(&host, combo->rect().center());
        // Opening repeatedly shows that nothing remembered from one opening lets the release
        // through at the next. Waiting for the list to hide makes the next click open it again.
        for (int opening = 0; opening < 3; ++opening) {
            QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, onCombo);
            QTRY_VERIFY(view->isVisible());
            QCOMPARE(changes.count(), 0);
            QCOMPARE(combo->CheckedText(), QStringLiteral("Two"));
            combo->hidePopup();
            QTRY_VERIFY(!view->isVisible());
        }
        // A click of its own in the open list still toggles.
        combo->showPopup();
        QTRY_VERIFY(view->isVisible());
        const QRect first = view->visualRect(view->model()->index(0, 0));
        QWidget* list = view->window();
        const QPoint onFirst(first.left() + 4, first.center().y());
        // The click goes to the popup's own window, so the point is first mapped from the viewport
        // to that window.
        QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {},
                          view->viewport()->mapTo(list, onFirst));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(combo->CheckedText(), QStringLiteral("One, Two"));
        combo->hidePopup();
    }

    void enterIsPostedAndEscapeSwallowed() {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new CEditExt(&dialog);
        layout->addWidget(edit);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        edit->setFocus();
        QSignalSpy enters(edit, &CEditExt::editEnter);
        // The signal must not be sent from within the key press: the count is still 0 here and
        // reaches 1 once wait() runs the event loop.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(enters.count(), 0);
        QVERIFY(enters.wait(5000));
        QCOMPARE(enters.count(), 1);
        // A QDialog closes on an Escape its children leave unhandled. The dialog staying visible
        // shows that the edit consumed it, and the typing after it shows that the edit still
        // works.
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::EditControlsTest)
#include "edit_controls_test.moc"
