// The NAS folder chooser against a simulated NAS: the share folders, lazy levels asked on every
// press of an expand button, merging without duplicates, escaped node texts and create bodies,
// creating under a share never expanded, refusals, the chosen path, and the current item as the
// chosen one however the keyboard or the mouse reached it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <chrono>
#include <memory>

#include "api/bodies/folder_bodies.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/create_folder_dlg.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/adding/tree_file_explorer.h"
#include "ui/app/ornell_app.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

using testing::ScriptedSink;
using testing::SimNas;

namespace {

// Number of the message the sink counts when a folder level cannot be read.
constexpr int kTextFolderListFailed = 287;
constexpr int kTextCreateFailed = 247;

// Takes the direct children only, in tree order. A name listed twice appears twice here, which
// lets the tests count occurrences and so notice a folder that was merged in again.
QStringList ChildNames(const QTreeWidgetItem* item) {
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

// The match is exact, case included, and the first hit wins. A share that is not in the tree gives
// null.
QTreeWidgetItem* TopLevel(QTreeWidget* tree, const QString& name) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
    }
    return nullptr;
}

// The loop condition also tests `item`, so a null parent gives null and lookups can be chained.
// Case matters: asking for "Movies" does not find "movies".
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& name) {
    for (int i = 0; item && i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == name) return item->child(i);
    }
    return nullptr;
}

// A press on the item's expand button, as the user makes it.
void PressExpandButton(QTreeWidget* tree, QTreeWidgetItem* item) {
    // visualItemRect() gives viewport coordinates, the same ones mouseClick() needs for the
    // viewport. The item must be on show: under a collapsed parent the rectangle is not valid.
    const QRect cell = tree->visualItemRect(item);
    // The button lies left of the cell, within one indentation step, so half a step back hits its
    // middle. With an indentation of 20 and a cell starting at x = 40, the press lands at x = 30.
    const QPoint button(cell.left() - tree->indentation() / 2, cell.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, button);
}

// The items that look chosen: selected, or marked with a background of their own.
QList<QTreeWidgetItem*> LookChosen(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> chosen;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->isSelected() || (*it)->background(0).style() != Qt::NoBrush) chosen << *it;
    }
    return chosen;
}

// The centre of the cell lies clear of the expand button, so this selects the item without asking
// for its level.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Answers the create-folder dialog that opens next with `name`.
void AnswerCreateFolder(const QString& name, bool* seen) {
    // Call this before opening the dialog. The dialog blocks its caller, and the zero timer fires
    // inside the dialog's own event loop. `seen` is written at that point, so it must still exist
    // then.
    QTimer::singleShot(0, [name, seen] {
        // The cast gives null when no modal window is open and also when a different one is, so
        // `*seen` is true only for the expected dialog.
        auto* ask = qobject_cast<CCreateFolderDlg*>(QApplication::activeModalWidget());
        *seen = ask != nullptr;
        if (!ask) return;
        // The name has to come first: OK is disabled while the name is empty, and click() does
        // nothing on a disabled button.
        ask->nameEdit()->setText(name);
        ask->okButton()->click();
    });
}

}  // namespace

class FolderBrowserTest : public QObject {
    Q_OBJECT

  private:
    int GetTreeCount(const std::string& escapedNode) const {
        int n = 0;
        for (const sim::LoggedRequest& r : nas_->Requests()) {
            if (r.act == "get_tree" && r.query.find("node=" + escapedNode) != std::string::npos)
                ++n;
        }
        return n;
    }
    // Makes a folder on the NAS behind the chooser's back.
    bool MakeOnNas(const std::u16string& parent, const std::u16string& name) {
        return session_->RunRequest(RequestKind::CreateDir, args::Text{CreateDirBody(parent, name)},
                                    nullptr, false);
    }
    std::unique_ptr<CSelectFolderDlg> OpenChooser() {
        auto chooser = std::make_unique<CSelectFolderDlg>(*session_);
        chooser->show();
        chooser->Load();
        return chooser;
    }

    // Not owned here; init() replaces it for each test.
    ScriptedSink* sink_ = nullptr;
    // Members are destroyed in reverse order, so the session goes before the hooks and the NAS it
    // was made with.
    std::unique_ptr<SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;

  private slots:
    void initTestCase() {
        nas_ = std::make_unique<SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error, 0, true), error.c_str());
    }

    void init() {
        sink_ = testing::InstallSink();
        // A failed check leaves a test at once and can skip its own ClearFailures(). Clearing
        // here, before the login, keeps such a leftover from spoiling the next test.
        nas_->sim().ClearFailures();
        hooks_ = std::make_unique<UiSessionHooks>();
        bool loggedIn = false;
        session_ = testing::PageLikeSession(*nas_, hooks_.get(), &loggedIn);
        QVERIFY(loggedIn);
        // Comes after the login so that the login's own requests are not counted by the test.
        nas_->sim().ClearRequests();
    }

    void cleanup() {
        session_->RunRequest(RequestKind::Logout, {}, nullptr, false);
        session_.reset();
    }

    void opensOnTheShareFoldersWithTheFirstCurrent() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QVERIFY(tree->topLevelItemCount() >= 4);
        for (const char* share : {"Download", "Multimedia", "Public", "USBDisk1"}) {
            QTreeWidgetItem* item = TopLevel(tree, QString::fromLatin1(share));
            QVERIFY2(item, share);
            // Nothing is known below a share yet, so the button has to be forced on; otherwise an
            // item without children would show none and could not be opened.
            QCOMPARE(item->childCount(), 0);
            QCOMPARE(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        }
        QCOMPARE(tree->CurrentItem(), tree->topLevelItem(0));
        QCOMPARE(GetTreeCount("share_folders"), 1);
        QVERIFY(chooser->okButton()->isEnabled());
        QVERIFY(chooser->createButton()->isEnabled());
        // OK returns the current folder's path.
        chooser->okButton()->click();
        // Compared with whichever share comes first, so the test does not depend on the NAS's
        // order. For "Download" the path is "/Download".
        QCOMPARE(chooser->resultPath(), u'/' + tree->topLevelItem(0)->text(0));
    }

    // The chosen folder is the tree's current item however it was reached: the first share at
    // open, then wherever the arrow keys move. Exactly one item looks chosen, and OK and Create
    // take that one.
    void theKeyboardsCurrentItemIsTheChosenOne() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QVERIFY(tree->topLevelItemCount() >= 3);
        QCOMPARE(tree->CurrentItem(), tree->topLevelItem(0));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(tree->topLevelItem(0)->isSelected());
        QCOMPARE(LookChosen(tree), QList<QTreeWidgetItem*>{tree->topLevelItem(0)});

        const struct {
            Qt::Key key;
            int share;  // the top-level item current after the key
        } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
        for (const auto& step : steps) {
            QTest::keyClick(tree, step.key);
            QTreeWidgetItem* share = tree->topLevelItem(step.share);
            QCOMPARE(tree->currentItem(), share);
            QCOMPARE(tree->CurrentItem(), share);
            QCOMPARE(LookChosen(tree), QList<QTreeWidgetItem*>{share});
            QVERIFY(chooser->okButton()->isEnabled());
            QVERIFY(chooser->createButton()->isEnabled());
        }

        // Create makes the folder under the share the keys reached, and it becomes the one.
        QTreeWidgetItem* share = tree->topLevelItem(1);
        nas_->sim().ClearRequests();
        bool asked = false;
        AnswerCreateFolder(QStringLiteral("Keyed"), &asked);
        chooser->createButton()->click();
        QVERIFY(asked);
        const std::vector<sim::LoggedRequest> sent = nas_->Requests();
        QCOMPARE(sent.size(), size_t{1});
        QCOMPARE(QString::fromStdString(sent[0].body), QStringLiteral("dest_path=%2F") +
                                                           share->text(0) +
                                                           QStringLiteral("&dest_folder=Keyed"));
        QTreeWidgetItem* made = Child(share, QStringLiteral("Keyed"));
        QVERIFY(made);
        QCOMPARE(tree->CurrentItem(), made);
        QCOMPARE(LookChosen(tree), QList<QTreeWidgetItem*>{made});

        // Up goes back to its share; OK returns that.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(LookChosen(tree), QList<QTreeWidgetItem*>{share});
        chooser->okButton()->click();
        QCOMPARE(chooser->resultPath(), u'/' + share->text(0));
        QVERIFY(sink_->seen().empty());
    }

    void everyPressOfTheButtonAsksAndOnlyNewFoldersAreAdded() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QTreeWidgetItem* download = TopLevel(tree, QStringLiteral("Download"));
        PressExpandButton(tree, download);
        QVERIFY(download->isExpanded());
        QCOMPARE(GetTreeCount("%2FDownload"), 1);
        // Kept as the baseline for the later size check, so the test need not know every folder in
        // the share.
        const QStringList first = ChildNames(download);
        QVERIFY(first.contains(QStringLiteral("Movies")));
        QVERIFY(first.contains(QStringLiteral("TV")));

        // Collapsing asks too; a folder made meanwhile, and one differing only in case, come in
        // once each at the next press.
        QVERIFY(MakeOnNas(u"/Download", u"Extra"));
        QVERIFY(MakeOnNas(u"/Download", u"movies"));
        PressExpandButton(tree, download);
        QVERIFY(!download->isExpanded());
        QCOMPARE(GetTreeCount("%2FDownload"), 2);
        PressExpandButton(tree, download);
        QCOMPARE(GetTreeCount("%2FDownload"), 3);
        const QStringList after = ChildNames(download);
        // The second and third answers repeat the old folders. With two at first, the list must
        // now hold 4, not 6 or more.
        QCOMPARE(after.size(), first.size() + 2);
        QCOMPARE(after.count(QStringLiteral("Extra")), 1);
        // "movies" stands beside "Movies", so merging compares names with their case.
        QCOMPARE(after.count(QStringLiteral("movies")), 1);
        QCOMPARE(after.count(QStringLiteral("Movies")), 1);

        // A folder without sub-folders loses its button once asked.
        QTreeWidgetItem* extra = Child(download, QStringLiteral("Extra"));
        // The button of "Extra" can be pressed because its parent was expanded again above.
        PressExpandButton(tree, extra);
        QCOMPARE(extra->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
        // Clicking a folder makes it the chosen one.
        QTreeWidgetItem* movies = Child(download, QStringLiteral("Movies"));
        ClickItem(tree, movies);
        QCOMPARE(tree->CurrentItem(), movies);
        chooser->okButton()->click();
        QCOMPARE(chooser->resultPath(), QStringLiteral("/Download/Movies"));
        QVERIFY(sink_->seen().empty());
    }

    void spacesAndPercentGoEscapedInNodeAndCreateBody() {
        QVERIFY(MakeOnNas(u"/Public", u"Half 50% Off"));
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QTreeWidgetItem* share = TopLevel(tree, QStringLiteral("Public"));
        PressExpandButton(tree, share);
        QTreeWidgetItem* odd = Child(share, QStringLiteral("Half 50% Off"));
        QVERIFY(odd);
        PressExpandButton(tree, odd);
        // Slash, space and percent become %2F, %20 and %25, so "/Public/Half 50% Off" is sent in
        // exactly this form, with no plus signs for the spaces.
        QCOMPARE(GetTreeCount("%2FPublic%2FHalf%2050%25%20Off"), 1);

        ClickItem(tree, odd);
        // Leaves only what CreateFolder() sends in the log, which makes the exact count below
        // possible.
        nas_->sim().ClearRequests();
        bool asked = false;
        AnswerCreateFolder(QStringLiteral("a b%"), &asked);
        chooser->CreateFolder();
        QVERIFY(asked);
        const std::vector<sim::LoggedRequest> sent = nas_->Requests();
        // A single request means the new folder is put into the tree without reading its parent
        // again.
        QCOMPARE(sent.size(), size_t{1});
        QCOMPARE(sent[0].act, std::string("createdir"));
        QCOMPARE(QString::fromStdString(sent[0].body),
                 QStringLiteral("dest_path=%2FPublic%2FHalf%2050%25%20Off&dest_folder=a%20b%25"));
        QCOMPARE(tree->CurrentItem()->text(0), QStringLiteral("a b%"));
    }

    void aFolderMadeUnderAShareNeverExpandedIsNotListedTwice() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QTreeWidgetItem* share = TopLevel(tree, QStringLiteral("Multimedia"));
        ClickItem(tree, share);
        bool asked = false;
        AnswerCreateFolder(QStringLiteral("Fresh"), &asked);
        chooser->CreateFolder();
        QVERIFY(asked);
        // The share has other folders, but its level was never read, so only the new one is known.
        QCOMPARE(ChildNames(share), QStringList{QStringLiteral("Fresh")});
        QCOMPARE(tree->CurrentItem()->text(0), QStringLiteral("Fresh"));
        QCOMPARE(GetTreeCount("%2FMultimedia"), 0);  // the parent is not read again
        // This first real answer contains "Fresh" as well, and it must meet the item already there
        // rather than add another.
        PressExpandButton(tree, share);
        const QStringList names = ChildNames(share);
        QCOMPARE(names.count(QStringLiteral("Fresh")), 1);
        QVERIFY(names.contains(QStringLiteral("Photos")));
        QVERIFY(names.contains(QStringLiteral("Videos")));
        // A press on the button makes its item the current one, as any press on an item does.
        chooser->okButton()->click();
        QCOMPARE(chooser->resultPath(), QStringLiteral("/Multimedia"));
    }

    void refusalsShowTheirMessageAndChangeNothing() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QTreeWidgetItem* share = TopLevel(tree, QStringLiteral("Download"));

        // A level that cannot be read: message 287, the tree as it was, the item still expands.
        nas_->sim().SetFailure("get_tree", sim::FailMode::Fail);
        PressExpandButton(tree, share);
        QCOMPARE(sink_->Count(kTextFolderListFailed), 1);
        QCOMPARE(share->childCount(), 0);
        nas_->sim().ClearFailures();

        // A name the NAS refuses: message 247, the dialog stays open while the NAS is there.
        CCreateFolderDlg ask(*session_, QStringLiteral("/Download"));
        ask.show();
        QVERIFY(!ask.okButton()->isEnabled());
        ask.nameEdit()->setText(QStringLiteral("bad:name"));
        // Any text enables OK here, even one with a colon; the refusal comes from the NAS.
        QVERIFY(ask.okButton()->isEnabled());
        ask.okButton()->click();
        QCOMPARE(sink_->Count(kTextCreateFailed), 1);
        QVERIFY(ask.isVisible());
        QCOMPARE(ask.result(), 0);
        ask.nameEdit()->clear();
        QVERIFY(!ask.okButton()->isEnabled());

        // Without a selection there is nothing to choose or create under.
        ClickItem(tree, share);
        QVERIFY(chooser->okButton()->isEnabled());
        tree->clearSelection();
        QVERIFY(!chooser->okButton()->isEnabled());
        QVERIFY(!chooser->createButton()->isEnabled());
    }

    // Given up while the NAS makes the folder: no message, and the chooser reads the parent
    // again, so the folder the NAS has is shown and chosen.
    void aCreateGivenUpShowsNothingAndTheFolderTheNasHas() {
        auto chooser = OpenChooser();
        CTreeFileExplorer* tree = chooser->tree();
        QTreeWidgetItem* share = TopLevel(tree, QStringLiteral("Download"));
        ClickItem(tree, share);
        // The NAS has it, whatever became of the request that is given up on.
        QVERIFY(MakeOnNas(u"/Download", u"Made Anyway"));
        nas_->sim().SetFailure("createdir", sim::FailMode::Silent);
        const int readsBefore = GetTreeCount("%2FDownload");

        UiRequestWaiter& waiter = UiRequestWaiter::ForApplication();
        waiter.SetWindowDelay(std::chrono::milliseconds(20));
        bool cancelled = false;
        connect(
            &waiter, &UiRequestWaiter::waitWindowShown, this,
            [&] {
                if (CRequestWaitWindow* window = waiter.waitWindow()) {
                    window->cancelButton()->click();
                    cancelled = true;
                }
                // A dialog left open after the cancel would hold the test: closed, it fails.
                QTimer::singleShot(2000, [] {
                    if (auto* ask =
                            qobject_cast<CCreateFolderDlg*>(QApplication::activeModalWidget()))
                        ask->reject();
                });
            },
            Qt::SingleShotConnection);
        bool asked = false;
        AnswerCreateFolder(QStringLiteral("Made Anyway"), &asked);
        chooser->createButton()->click();
        waiter.SetWindowDelay(UiRequestWaiter::kWindowDelay);
        nas_->sim().ClearFailures();

        QVERIFY(asked);
        QVERIFY(cancelled);
        QCOMPARE(sink_->Count(kTextCreateFailed), 0);
        QCOMPARE(sink_->Count(kTextFolderListFailed), 0);
        QCOMPARE(GetTreeCount("%2FDownload"), readsBefore + 1);
        QTreeWidgetItem* made = Child(share, QStringLiteral("Made Anyway"));
        QVERIFY(made);
        QCOMPARE(tree->CurrentItem(), made);
    }

    void cleanupTestCase() { nas_.reset(); }
};

}  // namespace tandrel

// The environment is set up before the application object and, as an earlier local, outlives it.
// If it is not valid, the program ends with 2 and runs no test; otherwise the exit code is
// qExec's.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::FolderBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "folder_browser_test.moc"
