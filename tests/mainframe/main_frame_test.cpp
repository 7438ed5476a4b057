// The main window against a simulated NAS: the first start, the three-NAS limit, removing,
// closing, placement, and torrents handed over by other starts.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "api/session/nas_session.h"
#include "core/handoff/handoff_item.h"
#include "core/handoff/share_buffer.h"
#include "core/strings/languages.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/icon_only_buttons.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_row.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/mainframe/about_dlg.h"
#include "ui/mainframe/language_menu.h"
#include "ui/mainframe/main_frame.h"
#include "ui/mainframe/main_view.h"
#include "ui/mainframe/tray_icon.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/nas_sheet.h"
#include "ui/prefs/prefer_sheet.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/rss/rss_toolbar.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using testing::ScriptedSink;
using testing::SimNas;

namespace {

// Checks the main window from start to close against one simulated NAS that serves the whole run.
// init resets what tests share (saved entries, settings, hand-off buffer, simulator switches),
// then each test prepares its state and builds a window with MakeFrame, or with FrameWithPages
// when saved pages must have settled. Hooks replace the wizard and the updater, and a scripted
// sink answers and counts messages. State has to be prepared before the window is made, since the
// window reads it as it starts. Logins, layout and hand-offs run on the event loop, so their
// results are waited for.
constexpr int kWaitMs = 20000;
// Messages are answered and counted by text id, so most checks do not depend on the wording or the
// language.
constexpr int kTextRemove = 184;
constexpr int kTextTooMany = 185;
constexpr int kTextClose = 186;
constexpr int kTextNeedsNas = 308;
constexpr int kTextUnreadableNas = 9142;

// Answers every content dialog a hand-off opens, recording what it showed.
class ContentDialogDriver : public QObject {
  public:
    // Looks for a dialog every 20 ms, also while that dialog's modal loop blocks the code that
    // opened it. With accept false each dialog is recorded and then rejected.
    explicit ContentDialogDriver(bool accept) : accept_(accept) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<CTaskContentAskDlg*>(QApplication::activeModalWidget());
            // A dialog can stay active for more than one tick. Remembering the last one keeps it
            // from being recorded and answered twice.
            if (!dialog || dialog == last_) return;
            last_ = dialog;
            // The contents are read before the dialog is answered, since it need not exist after
            // the click.
            names << dialog->nameValue()->text();
            folders << dialog->folderEdit()->text();
            existing << dialog->existingTask();
            if (accept_) {
                dialog->okButton()->click();
            } else {
                dialog->reject();
            }
        });
        timer_.start();
    }
    // The three lists grow together: index 0 in each describes the first dialog, index 1 the
    // second.
    QStringList names, folders;
    QList<bool> existing;

  private:
    bool accept_;
    QTimer timer_;
    // Turns null when the dialog is destroyed, so a later dialog that happens to get the same
    // address is still seen as new.
    QPointer<QWidget> last_;
};

// Keeps the wanted names in the order they were logged, repeats included, and drops the rest.
// Names must match whole: asking for "torrent-add" does not keep "torrent-add-url".
std::vector<std::string> Only(const std::vector<std::string>& acts,
                              std::initializer_list<const char*> wanted) {
    std::vector<std::string> kept;
    for (const std::string& act : acts) {
        for (const char* name : wanted) {
            if (act == name) kept.push_back(act);
        }
    }
    return kept;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

  private:
    // Settings, store and hand-off buffer all hang on this one object, which outlives each window
    // a test makes.
    COrnellApp& app() { return *COrnellApp::instance(); }

    // `tray`: whether the desktop has a tray (the offscreen platform has none of its own).
    std::unique_ptr<CMainFrame> MakeFrame(bool tray = false) {
        // The hooks refer to this test object, so a window must not outlive it. Here windows are
        // locals of the tests, which takes care of that.
        MainFrameHooks hooks;
        hooks.trayAvailable = tray;
        hooks.runWizard = [this](CMainView&, NasEntry& entry) {
            // Counted before the outcome is chosen, so cancelled runs count too. An empty
            // wizardResult_ means the user cancelled.
            ++wizardRuns_;
            if (!wizardResult_) return false;
            entry = *wizardResult_;
            return true;
        };
        // Records each updater start instead of launching a program: false for the start the
        // window makes by itself, true for the menu's check.
        hooks.launchUpdater = [this](bool active) { updaterStarts_ << active; };
        auto frame = std::make_unique<CMainFrame>(app(), std::move(hooks));
        frame->show();
        return frame;
    }

    // A frame with the saved entries loaded and every page logged in as far as it can.
    std::unique_ptr<CMainFrame> FrameWithPages(int expected, bool tray = false) {
        // Expects pages in slots 0 to expected - 1. The waits sit in void lambdas because the QTRY
        // macros leave by a plain return, which this function's return type does not allow.
        auto frame = MakeFrame(tray);
        CMainView* view = frame->view();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), expected, kWaitMs); }();
        for (int slot = 0; slot < expected; ++slot) {
            CNasPage* page = view->PageForSlot(slot);
            // Comes before the look at the status, so that the status is not read from a page that
            // has not been activated yet.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(page->firstActivationDone(), kWaitMs); }();
            [&] {
                // Ends as soon as the attempt is over, whether it worked or not, so entries with
                // no NAS behind them do not hold the test up. A test that needs a login checks
                // IsConnected itself.
                QTRY_VERIFY_WITH_TIMEOUT(page->session().status() != ConnectionStatus::Connecting,
                                         kWaitMs);
            }();
        }
        return frame;
    }

    ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_;
    // What the next wizard run hands back. init empties it, so a test whose wizard should succeed
    // sets it before the wizard can open.
    std::optional<NasEntry> wizardResult_;
    int wizardRuns_ = 0;
    // One item for each updater start, holding the flag it was started with. An empty list means
    // no start at all.
    QList<bool> updaterStarts_;
    QTemporaryDir files_;

  private slots:
    void initTestCase() {
        // One simulator serves all tests, so a test changes its switches only until the next init.
        nas_ = std::make_unique<SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error), error.c_str());
    }

    void init() {
        sink_ = testing::InstallSink();
        // Entries and settings are cleared before a test makes its window, which reads both when
        // it starts.
        testing::DeleteAllEntries();
        app().settings() = AppSettings{};
        // An item left over from an earlier test would be picked up by the next window as if
        // another start had handed it over.
        app().shareBuffer().Clear();
        app().shareBuffer().Open();
        wizardResult_.reset();
        wizardRuns_ = 0;
        updaterStarts_.clear();
        nas_->sim().ClearRequests();
        nas_->sim().ClearFailures();
        // A test that makes the NAS refuse connections may fail before it undoes that, so it is
        // undone here as well.
        nas_->sim().SetAcceptingConnections(true);
    }

    void firstStartWithoutNasOpensTheWizardAndDisablesRemoveAndReconnect() {
        auto frame = MakeFrame();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Tandrel"));
        // The wizard is opened from the event loop some time after show, so its run is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 1, kWaitMs);
        QVERIFY(!frame->removeNasAction()->isEnabled());
        QVERIFY(!frame->reconnectNasAction()->isEnabled());
        QVERIFY(frame->addNasAction()->isEnabled());
        QVERIFY(frame->view()->ShowsBackground());
        QCOMPARE(frame->view()->PageCount(), 0);
        // Cancelled wizard: nothing saved, nothing bound, and it does not open again.
        QTest::qWait(300);
        // The 300 ms before this give a second, unwanted run the time to show up.
        QCOMPARE(wizardRuns_, 1);
        QVERIFY(testing::LoadEntries().empty());
        QVERIFY(app().settings().doubleClickNas.empty());
        // A normal start launches the updater once, in the mode that is not a check asked for by
        // the user.
        QCOMPARE(updaterStarts_, QList<bool>{false});
    }

    // Without a NAS the window says what to do, and its button opens the wizard again until a
    // NAS is added; the last page removed brings the hint back.
    void withoutANasTheWindowOffersAddNas() {
        // Follows the hint through four states: start, cancelled wizard, added NAS, removed NAS.
        // wizardRuns_ goes 1 at the start, 2 at the cancelled click and 3 at the click that adds
        // the NAS.
        auto frame = MakeFrame();
        CMainView* view = frame->view();
        QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 1, kWaitMs);
        QVERIFY(view->emptyHint()->isVisible());
        QCOMPARE(view->emptyHintText()->text(), UiText(9601));
        QCOMPARE(view->emptyHintAddButton()->text(), QString::fromUtf8("Add NAS…"));
        // Within the window and clear of its edges, over the background.
        const QRect hint = view->emptyHint()->geometry();
        // Whole inside the view and narrower than it, and the label at least as high as its
        // wrapped text needs at its present width, so no line is cut off.
        QVERIFY(view->rect().contains(hint));
        QVERIFY(hint.width() < view->width());
        QVERIFY(view->emptyHintText()->height() >=
                view->emptyHintText()->heightForWidth(view->emptyHintText()->width()));

        view->emptyHintAddButton()->click();  // cancelled again
        QCOMPARE(wizardRuns_, 2);
        QVERIFY(view->emptyHint()->isVisible());
        // From here on the wizard succeeds. The earlier runs found no result and counted as
        // cancelled.
        wizardResult_ = nas_->Entry();
        view->emptyHintAddButton()->click();
        QCOMPARE(wizardRuns_, 3);
        QCOMPARE(view->PageCount(), 1);
        QVERIFY(!view->emptyHint()->isVisible());
        QCOMPARE(testing::LoadEntries().size(), size_t{1});

        // The answer is scripted before the action, because the question is asked and answered
        // while trigger is still running.
        sink_->Answer(kTextRemove, true);
        frame->removeNasAction()->trigger();
        QCOMPARE(view->PageCount(), 0);
        QVERIFY(view->emptyHint()->isVisible());
    }

    // Saved NAS entries: their pages come up without the hint showing in between.
    void savedPagesShowNoHint() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = MakeFrame();
        CMainView* view = frame->view();
        bool hintSeen = false;
        // Looks at the hint at about every millisecond of the start, since the check after the
        // wait alone would miss a hint that came and went.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout,
                [&] { hintSeen = hintSeen || view->emptyHint()->isVisible(); });
        watch.start();
        QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), 1, kWaitMs);
        QVERIFY(!view->emptyHint()->isVisible());
        QVERIFY(!hintSeen);
    }

    void finishedWizardBecomesSavedConnectedPage() {
        // Set before the window exists, because the first start opens the wizard without being
        // asked.
        wizardResult_ = nas_->Entry();
        auto frame = MakeFrame();
        CMainView* view = frame->view();
        QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), 1, kWaitMs);
        QVERIFY(frame->removeNasAction()->isEnabled());
        QVERIFY(frame->reconnectNasAction()->isEnabled());
        QVERIFY(!view->ShowsBackground());
        std::vector<NasEntry> saved = testing::LoadEntries();
        QCOMPARE(saved.size(), size_t{1});
        // The first NAS gets the lowest slot, and its page must be stored as well as shown.
        QCOMPARE(saved[0].slot, 0);
        QCOMPARE(saved[0].host, std::u16string(u"127.0.0.1"));
        QCOMPARE(saved[0].password, nas_->Entry().password);
        QTRY_VERIFY_WITH_TIMEOUT(view->PageForSlot(0)->session().IsConnected(), kWaitMs);
        // With nothing bound before, the first NAS becomes the one that receives files and links
        // handed over by other starts.
        QCOMPARE(app().settings().doubleClickNas, std::u16string(u"127.0.0.1"));
        // Hand-offs are accepted only once the bound NAS has been connected, which may come after
        // the page appears.
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffArmed(), kWaitMs);
    }

    // An entry that cannot be read is said once, before anything else, and kept in the store as
    // it is: the pages skip it, and neither adding nor removing a NAS takes its slot.
    void unreadableSlotIsReportedOnceKeptAndSkipped() {
        // Starts with a readable entry in slot 1 and an unreadable one in slot 0, then adds and
        // removes a NAS around them. The unreadable entry counts as a used slot but has no page,
        // so page positions and stored slots differ by one all through this test.
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        platform::RegistryStore& store = *app().store();
        const std::u16string key = u"Software\\VELMORA\\Tandrel\\0";
        NasEntry unreadable = nas_->Entry(u"kept.local");
        unreadable.slot = 0;
        // The entry is saved whole first, and the next line spoils one value. The rest stays
        // readable, which is how the message can still name its host.
        QCOMPARE(SaveNasEntry(store, unreadable, CredentialSettings{}), NasStatus::kOk);
        QCOMPARE(store.SetString(key, u"Https", u"yes"), platform::RegStatus::kOk);
        std::vector<platform::RegNamedValue> before;
        // Taken after the value was spoiled: this damaged state is what has to survive.
        QCOMPARE(store.Values(key, before), platform::RegStatus::kOk);
        // Compares number, names, data and order of the values. A key that can no longer be read
        // counts as changed.
        auto unchanged = [&] {
            std::vector<platform::RegNamedValue> now;
            if (store.Values(key, now) != platform::RegStatus::kOk) return false;
            if (now.size() != before.size()) return false;
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i].name != before[i].name || now[i].value.data != before[i].value.data)
                    return false;
            }
            return true;
        };

        // Meant for the NAS added further down. The start does not use it up, since one saved page
        // is enough to keep the wizard closed.
        wizardResult_ = nas_->Entry(u"127.0.0.1");
        auto frame = FrameWithPages(1);
        CMainView* view = frame->view();
        QCOMPARE(sink_->Count(kTextUnreadableNas), 1);
        QVERIFY(sink_->LastText(kTextUnreadableNas).contains(QStringLiteral("(kept.local)")));
        // Page 0 shows the entry stored in slot 1: pages are numbered without gaps, whatever slots
        // they come from.
        QCOMPARE(view->PageForSlot(0)->host(), QStringLiteral("localhost"));
        QVERIFY(unchanged());
        std::vector<NasEntry> saved = testing::LoadEntries();
        // Loading gives only the readable entries, so the one in slot 0 does not appear in this
        // count.
        QCOMPARE(saved.size(), size_t{1});
        QCOMPARE(saved[0].slot, 1);

        // A second NAS goes to slot 2, and then the list is full.
        frame->addNasAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), 2, kWaitMs);
        saved = testing::LoadEntries();
        QCOMPARE(saved.size(), size_t{2});
        QCOMPARE(saved[1].slot, 2);
        QCOMPARE(saved[1].host, std::u16string(u"127.0.0.1"));
        // Two pages and the unreadable entry fill the three slots, so this add is refused with
        // only two pages on show.
        frame->addNasAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(sink_->Count(kTextTooMany), 1, kWaitMs);
        // One run, for the NAS that was added. The refusal comes before the wizard opens.
        QCOMPARE(wizardRuns_, 1);

        // Removing the first page moves the other into slot 1, not 0.
        view->sheet()->SetActivePage(0);
        sink_->Answer(kTextRemove, true);
        frame->removeNasAction()->trigger();
        QCOMPARE(view->PageCount(), 1);
        saved = testing::LoadEntries();
        QCOMPARE(saved.size(), size_t{1});
        QCOMPARE(saved[0].slot, 1);
        QCOMPARE(saved[0].host, std::u16string(u"127.0.0.1"));
        QVERIFY(unchanged());
        // Neither adding nor removing a NAS brings the message about the unreadable entry again.
        QCOMPARE(sink_->Count(kTextUnreadableNas), 1);
    }

    // Three entries may share two host names here, since only their number matters for the limit.
    void threePagesRefuseAFourth() {
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 0));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 2));
        auto frame = FrameWithPages(3);
        frame->addNasAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(sink_->Count(kTextTooMany), 1, kWaitMs);
        QCOMPARE(sink_->seen().back().icon, AppMessage::Icon::kWarning);
        // The limit is checked before the wizard, so nobody fills it in for nothing.
        QCOMPARE(wizardRuns_, 0);
        QCOMPARE(frame->view()->PageCount(), 3);
    }

    // After the removal the second and third entries must have moved to slots 0 and 1 on the pages
    // and in the store alike, and the binding must have moved on to a NAS that still exists.
    void removingTheFirstOfThreeRenumbersAndSavesSlots0And1() {
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 0));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.2"), 2));  // refused: no NAS there
        auto frame = FrameWithPages(3);
        CMainView* view = frame->view();
        QCOMPARE(app().settings().doubleClickNas, std::u16string(u"127.0.0.1"));
        // Only the difference is compared later, so logouts from before do not matter.
        const int logoutsBefore = nas_->Count("logout");

        // Cancel keeps everything.
        view->sheet()->SetActivePage(0);
        // Answered no: pages and saved entries must both stay at three.
        sink_->Answer(kTextRemove, false);
        frame->removeNasAction()->trigger();
        QCOMPARE(view->PageCount(), 3);
        QCOMPARE(testing::LoadEntries().size(), size_t{3});

        sink_->Answer(kTextRemove, true);
        frame->removeNasAction()->trigger();
        // The question names the host, so the user can see which NAS would go.
        QCOMPARE(sink_->LastText(kTextRemove),
                 QStringLiteral("Do you really want to remove 127.0.0.1 from Tandrel ?"));
        QCOMPARE(view->PageCount(), 2);
        // Both host and slot are checked: a page that moved but kept its old slot number would be
        // saved to the wrong place.
        QCOMPARE(view->PageForSlot(0)->host(), QStringLiteral("localhost"));
        QCOMPARE(view->PageForSlot(0)->slot(), 0);
        QCOMPARE(view->PageForSlot(1)->host(), QStringLiteral("127.0.0.2"));
        QCOMPARE(view->PageForSlot(1)->slot(), 1);
        std::vector<NasEntry> saved = testing::LoadEntries();
        QCOMPARE(saved.size(), size_t{2});
        QCOMPARE(saved[0].host, std::u16string(u"localhost"));
        QCOMPARE(saved[0].slot, 0);
        QCOMPARE(saved[1].host, std::u16string(u"127.0.0.2"));
        QCOMPARE(saved[1].slot, 1);
        // The removed NAS was logged out; the first remaining NAS is now the bound one.
        QCOMPARE(nas_->Count("logout"), logoutsBefore + 1);
        // The binding pointed to the removed host, so it passes to the page that is now first.
        QCOMPARE(app().settings().doubleClickNas, std::u16string(u"localhost"));
    }

    void removingTheLastPageShowsTheBackgroundWithoutWizard() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        CMainView* view = frame->view();
        // No answer is scripted, so this relies on the sink's default letting the removal through.
        frame->removeNasAction()->trigger();
        QCOMPARE(view->PageCount(), 0);
        QVERIFY(view->ShowsBackground());
        QVERIFY(!frame->removeNasAction()->isEnabled());
        QVERIFY(!frame->reconnectNasAction()->isEnabled());
        QVERIFY(testing::LoadEntries().empty());
        QVERIFY(app().settings().doubleClickNas.empty());
        QTest::qWait(200);
        // Unlike a first start without a NAS, an emptied window must not open the wizard. The 200
        // ms before this give it the time to do so.
        QCOMPARE(wizardRuns_, 0);
        // Nothing happens without a page.
        frame->removeNasAction()->trigger();
        frame->reconnectNasAction()->trigger();
        // Still the one question from the real removal: without a page the action neither asks nor
        // does anything.
        QCOMPARE(sink_->Count(kTextRemove), 1);
    }

    // The stored size sets the window's size at the start and is replaced only by a close that
    // goes through. A refused close must leave 700 by 400 in the settings although the window is
    // already 810 by 470.
    void closingAndAnsweringNoKeepsTheWindowAndStoresNothing() {
        app().settings().windowWidth = 700;
        app().settings().windowHeight = 400;
        auto frame = MakeFrame();
        QCOMPARE(frame->size(), QSize(700, 400));
        frame->resize(810, 470);
        sink_->Answer(kTextClose, false);
        // close returns false when the window refuses the close event, which is how the answer no
        // shows here.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        QCOMPARE(sink_->Count(kTextClose), 1);
        QCOMPARE(sink_->seen().back().icon, AppMessage::Icon::kQuestion);
        QCOMPARE(app().settings().windowWidth, 700);
        QCOMPARE(app().settings().windowHeight, 400);

        sink_->Answer(kTextClose, true);
        QVERIFY(frame->close());
        QCOMPARE(app().settings().windowWidth, 810);
        QCOMPARE(app().settings().windowHeight, 470);
    }

    // The updater's close: nobody may be there to answer, and its installer waits for the end.
    void aCloseAskedForByTheUpdaterAsksNothing() {
        auto frame = MakeFrame();
        frame->resize(820, 480);
        // If the question were asked after all, this no would keep the window open and the checks
        // below would fail.
        sink_->Answer(kTextClose, false);
        // Has to come before close, as it tells the window that the coming close needs no answer.
        emit app().closeRequested();  // what the instance socket's "close" does before closing
        QVERIFY(frame->close());
        QVERIFY(!frame->isVisible());
        QCOMPARE(sink_->Count(kTextClose), 0);
        // Skipping the question must not skip the saving of the window's size.
        QCOMPARE(app().settings().windowWidth, 820);
    }

    void placementWithoutStoredSizeAndMaximizedStart() {
        {
            // The inner block destroys the first window before the second start, which reads the
            // changed settings.
            auto frame = MakeFrame();
            QCOMPARE(frame->size(), CMainFrame::kDefaultSize);
            QCOMPARE(updaterStarts_, QList<bool>{false});
            frame->checkUpdatesAction()->trigger();
            // The menu adds a second start with the flag set, while the start at launch passed
            // false.
            QCOMPARE(updaterStarts_, (QList<bool>{false, true}));
        }
        updaterStarts_.clear();
        app().settings().maximized = true;
        auto frame = MakeFrame();
        // A maximized start launches no updater, so the list that was just cleared stays empty.
        QCOMPARE(updaterStarts_, QList<bool>{});
    }

    // At the default size no column or category may need scrolling, so changes to column widths,
    // fonts or the default size show up here.
    void defaultWindowShowsTaskColumnsAndCategoriesWhole() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        QCOMPARE(frame->size(), CMainFrame::kDefaultSize);
        CNasPage* page = frame->view()->PageForSlot(0);
        CTListCtrl* list = page->downloadsPanel()->taskList();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
        // Every column fits beside a Name column that keeps room for a name.
        QTRY_VERIFY(list->columnWidth(kColumnName) >= 12 * list->fontMetrics().averageCharWidth());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        int columns = 0;
        for (int column = 0; column < kTaskColumnCount; ++column)
            columns += list->columnWidth(column);
        // The scroll bar being hidden does not prove that the columns fit, since it could be
        // switched off, so their widths are added up as well.
        QVERIFY(columns <= list->viewport()->width());

        CListCtrlExt* categories = page->categoryPane()->categoryList();
        QVERIFY(!categories->verticalScrollBar()->isVisible());
        const QRect shown = categories->viewport()->rect();
        // A row cut off at the bottom edge fails too, because its whole rectangle has to lie
        // inside the visible area.
        for (int row = 0; row < categories->model()->rowCount(); ++row)
            QVERIFY(shown.contains(categories->visualRect(categories->model()->index(row, 0))));
    }

    void menusAndAboutBox() {
        // Works without a NAS: the texts, icons and shortcuts do not depend on a page.
        auto frame = MakeFrame();
        QCOMPARE(frame->actionsMenu()->title(), QStringLiteral("Actions"));
        QCOMPARE(frame->optionsMenu()->title(), QStringLiteral("Options"));
        QCOMPARE(frame->addNasAction()->text(), QStringLiteral("Add NAS"));
        QCOMPARE(frame->removeNasAction()->text(), QStringLiteral("Remove NAS"));
        QCOMPARE(frame->reconnectNasAction()->text(), QStringLiteral("Reconnect NAS"));
        for (QAction* action :
             {frame->addNasAction(), frame->removeNasAction(), frame->reconnectNasAction()}) {
            QVERIFY(!action->icon().isNull());
        }
        QCOMPARE(frame->preferencesAction()->text(), QString::fromUtf8("Preferences…"));
        QCOMPARE(frame->preferencesAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(frame->quitAction()->text(), QStringLiteral("Quit"));
        QCOMPARE(frame->quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // Compares the action itself, not its text, so Quit has to be the very last item.
        QCOMPARE(frame->actionsMenu()->actions().last(), frame->quitAction());
        QCOMPARE(frame->doubleClickAction()->text(), QStringLiteral("Double click action"));
        QCOMPARE(frame->checkUpdatesAction()->text(), QStringLiteral("Check for updates"));
        QCOMPARE(frame->aboutAction()->text(), QStringLiteral("&About Tandrel"));
        CAboutDlg about(frame.get());
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tandrel"));
        QVERIFY(about.versionText().startsWith(QStringLiteral("Tandrel, Version ")));
        // Three dots mean a version of four parts, as in 1.2.3.4. The text may hold no other full
        // stop.
        QVERIFY(about.versionText().count(QLatin1Char('.')) == 3);
    }

    // Actions > Quit (and Ctrl+Q) asks what the close button asks and then ends the program,
    // also where closing would only hide the window in the tray.
    void quitAsksTheCloseQuestionAndEndsTheProgram() {
        struct Case {
            const char* tag;
            bool tray;
            bool keepInTray;
            bool byKey;
            bool answer;
        };
        // Each row is tag, tray present, option to stay in the tray, by key or by menu, and the
        // answer given. The last two rows are those where an ordinary close would hide the window
        // without asking.
        const Case cases[] = {
            {"no tray, answered no", false, false, false, false},
            {"no tray, answered yes", false, false, false, true},
            {"Ctrl+Q, answered yes", false, false, true, true},
            {"kept in the tray, answered no", true, true, false, false},
            {"kept in the tray, answered yes", true, true, false, true},
        };
        for (const Case& c : cases) {
            // The sink and the settings are shared by all cases, so both start anew and a count of
            // 1 means one question in this case.
            sink_->Clear();
            app().settings() = AppSettings{};
            app().settings().keepInTray = c.keepInTray;
            auto frame = MakeFrame(c.tray);
            // 810 wide where the answer is yes and 800 where it is no. The check for a stored
            // width of 810 below can therefore be true only after a close that went through.
            frame->resize(800 + (c.answer ? 10 : 0), 460);
            sink_->Answer(kTextClose, c.answer);
            if (c.byKey) {
                frame->activateWindow();
                // Shortcuts reach only the active window, so the key is sent after the activation
                // has arrived. The tag names the failing case, as the line number is the same for
                // all of them.
                QVERIFY2(QTest::qWaitForWindowActive(frame.get()), c.tag);
                QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
            } else {
                frame->quitAction()->trigger();
            }
            // Exactly one question, also where the tray would otherwise have taken the window
            // without one.
            QVERIFY2(sink_->Count(kTextClose) == 1, c.tag);
            QVERIFY2(frame->isVisible() == !c.answer, c.tag);
            // Only a close that went through stores the window's size.
            QVERIFY2((app().settings().windowWidth == 810) == c.answer, c.tag);
        }
    }

    // Actions > Preferences... (and Ctrl+,) opens the sheet of the NAS whose page is shown, as
    // that page's gear button does; without a page it cannot be chosen.
    void preferencesFromTheMenuOpenTheActivePagesSheet() {
        {
            // The first window, without a NAS, shows the disabled state and is destroyed before
            // the entries are saved for the second one.
            auto frame = MakeFrame();
            QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 1, kWaitMs);
            QVERIFY(!frame->preferencesAction()->isEnabled());
        }
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 0));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        auto frame = FrameWithPages(2);
        QVERIFY(frame->preferencesAction()->isEnabled());
        // Slot 1 comes first and is opened from the menu, then slot 0 by Ctrl and comma. A sheet
        // that ignored the active page would be wrong for one of the two.
        for (const int slot : {1, 0}) {
            frame->view()->sheet()->SetActivePage(slot);
            // -1 means that no sheet has been seen, which differs from both slots.
            int shownFor = -1;
            // The sheet may hold up trigger or keyClick in its modal loop, so a timer started
            // beforehand has to find it and close it.
            QTimer sheetWatch;
            sheetWatch.setInterval(20);
            connect(&sheetWatch, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* sheet = modal ? modal->findChild<CPreferSheet*>() : nullptr;
                if (!sheet || !sheet->isVisible()) return;
                // Stopped before the dialog is rejected, so no later tick meets a sheet that is
                // being closed.
                sheetWatch.stop();
                shownFor = sheet->nasIndex();
                if (QDialog* dialog = sheet->modalDialog()) dialog->reject();
            });
            sheetWatch.start();
            if (slot == 0) {
                frame->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(frame.get()));
                QTest::keyClick(frame.get(), Qt::Key_Comma, Qt::ControlModifier);
            } else {
                frame->preferencesAction()->trigger();
            }
            // The sheet may open only after the action has returned, so its number is waited for.
            QTRY_COMPARE_WITH_TIMEOUT(shownFor, slot, kWaitMs);
        }
    }

    // A button that shows only an image, an arrow or a symbol says what it does in its tool
    // tip, in every view of a NAS page's panes.
    void everyIconOnlyButtonOfAPageHasAToolTip() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        CNasPage* page = frame->view()->PageForSlot(0);
        QTRY_VERIFY_WITH_TIMEOUT(page->session().IsConnected(), kWaitMs);
        struct View {
            const char* tag;
            std::function<void()> show;
            // A lower limit, not an exact number, so a new button does not break the test but a
            // view that shows too few does.
            int buttons;  // icon-only buttons the view shows at least
        };
        // The order matters. "rss items" switches only the view inside the RSS pane and needs the
        // entry before it to have brought that pane up, and the checks after the loop use the
        // filter text typed by the last entry.
        const View views[] = {
            {"downloads", [&] { page->ShowRightPane(CNasPage::RightPane::kDownloads); }, 8},
            {"rss feeds overview",
             [&] {
                 page->ShowRightPane(CNasPage::RightPane::kRssResults);
                 page->rssResultsPanel()->ShowFeeds();
             },
             3},
            {"rss items", [&] { page->rssResultsPanel()->ShowItems(); }, 5},
            {"search results with a filter typed",
             [&] {
                 page->ShowRightPane(CNasPage::RightPane::kSearchResults);
                 page->searchResultsPanel()->filterEdit()->setText(QStringLiteral("ubuntu"));
             },
             1},
        };
        for (const View& v : views) {
            v.show();
            // Waits until the view shows its buttons. Without this the search for missing tips
            // could run on an empty view and pass.
            QTRY_VERIFY2(testing::IconOnlyButtonCount(frame.get()) >= v.buttons, v.tag);
            // The whole window is searched, so buttons outside the pane on show need a tip as
            // well.
            const QStringList untipped = testing::IconOnlyButtonsWithoutTip(frame.get());
            QVERIFY2(untipped.isEmpty(), qPrintable(QString::fromLatin1(v.tag) +
                                                    QStringLiteral(": ") + untipped.join(u';')));
        }
        // The filter's own clear button clears it and goes with the text.
        QLineEdit* filter = page->searchResultsPanel()->filterEdit();
        // The action is found by its object name, so renaming it in the search panel breaks this
        // test.
        auto* clear = filter->findChild<QAction*>(QStringLiteral("clearFilter"));
        QVERIFY(clear && clear->isVisible());
        clear->trigger();
        QVERIFY(filter->text().isEmpty());
        QVERIFY(!clear->isVisible());
        // The RSS toolbar's Edit changes a feed; its tip says Edit, as the feed menus do.
        QCOMPARE(page->rssResultsPanel()->button(RssToolbar::Tool::Edit)->toolTip(),
                 QStringLiteral("Edit"));
    }

    void twoHandedOffFilesAreUploadedOneAfterTheOther() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        CMainView* view = frame->view();
        // Waiting for this keeps the test apart from the cases below, where an item arrives before
        // the bound NAS has connected.
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffArmed(), kWaitMs);
        const QString first = testing::WriteTorrent(files_.path(), QStringLiteral("first-file"));
        const QString second = testing::WriteTorrent(files_.path(), QStringLiteral("second-file"));
        // Clears the login's requests. What follows compares the whole sequence of the chosen
        // requests, so older ones would spoil it.
        nas_->sim().ClearRequests();
        // The driver and the spy are set up before the items are queued, so no dialog stays
        // unanswered and no signal is missed.
        ContentDialogDriver driver(true);
        QSignalSpy handled(view, &CMainView::handOffHandled);
        QVERIFY(app().shareBuffer().Push({HandOffKind::kFile, first.toStdU16String()}));
        QVERIFY(app().shareBuffer().Push({HandOffKind::kFile, second.toStdU16String()}));
        // Called after both items are queued, so the second is already waiting while the first is
        // handled.
        view->ResumeHandOff();
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, kWaitMs);
        // Straight into the content dialog for a new torrent, preset with the NAS's folder.
        QCOMPARE(driver.names, (QStringList{"first-file", "second-file"}));
        QCOMPARE(driver.folders, (QStringList{"/Download", "/Download"}));
        QCOMPARE(driver.existing, (QList<bool>{false, false}));
        // Each item finished (upload, folder, add) before the next one started.
        const std::vector<std::string> acts =
            Only(nas_->Acts(), {"torrent-upload", "get-pref", "torrent-add"});
        // Had the second item begun early, its upload would stand before the first one's
        // torrent-add. Three requests for one item and then three for the next show that they ran
        // in turn.
        QCOMPARE(acts, (std::vector<std::string>{"torrent-upload", "get-pref", "torrent-add",
                                                 "torrent-upload", "get-pref", "torrent-add"}));
        // Checks what was sent, not only that it was sent: the folder comes first with its slash
        // encoded as %2F, and the list of unwanted files at the end is empty because the dialog
        // left every file chosen.
        for (const sim::LoggedRequest& request : nas_->Requests()) {
            if (request.act != "torrent-add") continue;
            QVERIFY2(QByteArray::fromStdString(request.body)
                         .startsWith("download_dir=%2FDownload&enable_top_queue=false&torrent="),
                     request.body.c_str());
            QVERIFY(QByteArray::fromStdString(request.body).endsWith("&file_unwanted="));
        }
        // Handled items must be gone from the buffer, or the next look would add them again.
        QVERIFY(app().shareBuffer().IsEmpty());
        QCOMPARE(sink_->Count(kTextNeedsNas), 0);
    }

    void handedOffMagnetGoesByUrlAndCancelAddsNothing() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        CMainView* view = frame->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffArmed(), kWaitMs);
        nas_->sim().ClearRequests();
        // Rejects the dialog, so the test sees what is sent before the user agrees.
        ContentDialogDriver driver(false);
        QSignalSpy handled(view, &CMainView::handOffHandled);
        const std::u16string magnet =
            u"magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=web+page+link";
        QVERIFY(app().shareBuffer().Push({HandOffKind::kMagnet, magnet}));
        view->ResumeHandOff();
        // The signal also comes for an item the user cancelled: handled means finished with, not
        // added.
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kWaitMs);
        QCOMPARE(driver.names.size(), 1);
        const std::vector<std::string> acts = nas_->Acts();
        // The link has to go to the NAS once for its contents to be shown. After the cancel no
        // torrent-add follows, and a link needs no upload.
        QCOMPARE(Only(acts, {"torrent-add-url", "torrent-upload", "torrent-add"}),
                 std::vector<std::string>{"torrent-add-url"});
    }

    // The bound NAS was connected once and is then lost. Such an item is dropped with a message,
    // unlike one for a NAS that has not connected yet, which waits.
    void itemForADisconnectedBoundNasIsDroppedWith308() {
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        CMainView* view = frame->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffArmed(), kWaitMs);
        CNasPage* page = view->PageForSlot(0);
        QVERIFY(nas_->sim().SetAcceptingConnections(false));
        // The session learns of the loss only through a request that fails, so one is made here
        // before the item is handed over.
        QVERIFY(!page->session().RunRequest(RequestKind::TorrentList, args::TaskList{}, nullptr,
                                            false));
        nas_->sim().ClearRequests();
        QSignalSpy handled(view, &CMainView::handOffHandled);
        QVERIFY(app().shareBuffer().Push(
            {HandOffKind::kFile, testing::WriteTorrent(files_.path(), "late").toStdU16String()}));
        view->ResumeHandOff();
        QTRY_COMPARE_WITH_TIMEOUT(sink_->Count(kTextNeedsNas), 1, kWaitMs);
        // After the loss hand-offs are no longer armed, and the item is neither kept for later nor
        // uploaded.
        QVERIFY(!view->handOffArmed());
        QVERIFY(app().shareBuffer().IsEmpty());
        QCOMPARE(nas_->Count("torrent-upload"), 0);
        QVERIFY(nas_->sim().SetAcceptingConnections(true));
    }

    // With no NAS at all the item has to stay in the buffer. Its path names no real file, which
    // does not matter because the file is not reached.
    void itemWaitsUntilTheBoundNasIsFirstConnected() {
        // Nothing was ever armed: the item stays queued, no message.
        auto frame = MakeFrame();
        CMainView* view = frame->view();
        QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 1, kWaitMs);
        QVERIFY(app().shareBuffer().Push({HandOffKind::kFile, u"/nowhere/x.torrent"}));
        view->ResumeHandOff();
        // Waits for proof that the watcher has looked at the buffer and gone back to waiting.
        // Without it, finding the item still queued would show nothing.
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffPolls() >= 1 && view->handOffWatcherWaiting(),
                                 kWaitMs);
        QVERIFY(!app().shareBuffer().IsEmpty());
        QCOMPARE(sink_->Count(kTextNeedsNas), 0);
    }

    // A bound NAS that never connected: the item waits, the user stays on the tab they chose,
    // and the watcher stops asking until something changes.
    void aWaitingItemLeavesTheChosenTabAlone() {
        // The first entry becomes the bound one although nothing answers there, while the second
        // connects. That leaves a waiting item and a working tab beside it.
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.2"), 0));  // refused: no NAS there
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        auto frame = FrameWithPages(2);
        CMainView* view = frame->view();
        QCOMPARE(app().settings().doubleClickNas, std::u16string(u"127.0.0.2"));
        QVERIFY(!view->PageForSlot(0)->session().IsConnected());
        // The user's choice is the tab that is not bound. A hand-off that brought its own page
        // forward would change it.
        view->sheet()->SetActivePage(1);
        // FrameWithPages may already have seen some polls, so only a rise above this number shows
        // that the new item was looked at.
        const int polls = view->handOffPolls();
        QVERIFY(app().shareBuffer().Push({HandOffKind::kFile, u"/nowhere/x.torrent"}));
        view->ResumeHandOff();
        QTRY_VERIFY_WITH_TIMEOUT(view->handOffPolls() > polls && view->handOffWatcherWaiting(),
                                 kWaitMs);
        QCOMPARE(view->ActivePage(), view->PageForSlot(1));
        QVERIFY(!app().shareBuffer().IsEmpty());
        QCOMPARE(sink_->Count(kTextNeedsNas), 0);
        // Nor may the item go to the other NAS just because that one is connected.
        QCOMPARE(nas_->Count("torrent-upload"), 0);
    }

    // A click on a finished-task notice brings the window back on the page of the NAS it names.
    void clickedNoticeBringsTheWindowBackOnItsNasPage() {
        // The notice comes from the page that is not on show, so both the change of tab and the
        // return of the window can be seen.
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 0));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"localhost"), 1));
        auto frame = FrameWithPages(2);
        CMainView* view = frame->view();
        view->sheet()->SetActivePage(0);
        frame->showMinimized();
        // Sends the signal a click on the notice would cause, without needing a desktop that shows
        // notices. The handlers run at once, so the checks need no wait.
        emit view->PageForSlot(1)->downloadsPanel()->noticeActivated();
        QCOMPARE(view->ActivePage(), view->PageForSlot(1));
        QVERIFY(!frame->isMinimized());
        QVERIFY(frame->isVisible());
    }

    // Without a tray the option cannot be chosen and closing asks as always; with one, the tool
    // tip and the menu name each connected NAS with its speeds (the menu with a sparkline), and a
    // chosen option hides the window on close without the question, which Quit in the tray's menu
    // still asks.
    void trayIconAndKeepingTheProgramInIt() {
        {
            // The first window has no tray and goes before the entries are saved, so it does not
            // load them.
            auto frame = MakeFrame(false);
            QVERIFY(!frame->trayIcon());
            QVERIFY(!frame->keepInTrayAction()->isEnabled());
            QVERIFY(!frame->keepInTrayAction()->isChecked());
        }
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.1"), 0));
        QVERIFY(testing::SaveEntry(nas_->Entry(u"127.0.0.2"), 1));  // refused: no NAS there
        // One NAS connects and one is refused, to show that only connected ones are listed.
        auto frame = FrameWithPages(2, true);
        QVERIFY(frame->trayIcon());
        QVERIFY(frame->keepInTrayAction()->isEnabled());
        // Speeds are known only after the page has asked its NAS for them, so the tool tip is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(
            frame->trayIcon()->toolTip().contains(QStringLiteral("127.0.0.1: Download: ")),
            kWaitMs);
        QVERIFY(!frame->trayIcon()->toolTip().contains(QStringLiteral("127.0.0.2")));
        // The menu's NAS lines with their sparklines are drawn when it opens, not before.
        QVERIFY(frame->trayIcon()->nasActions().isEmpty());
        // Stands for opening the menu, which builds its NAS lines on this signal. One line is
        // expected for two pages, since the second is not connected.
        emit frame->trayIcon()->menu()->aboutToShow();
        QCOMPARE(frame->trayIcon()->nasActions().size(), 1);
        QVERIFY(frame->trayIcon()->nasActions()[0]->text().startsWith(
            QStringLiteral("127.0.0.1: Download: ")));
        QVERIFY(!frame->trayIcon()->nasActions()[0]->icon().isNull());

        frame->keepInTrayAction()->trigger();
        QVERIFY(app().settings().keepInTray);
        // The window refuses the close and hides itself instead, so close gives false although the
        // window is gone from view.
        QVERIFY(!frame->close());
        QVERIFY(!frame->isVisible());
        QCOMPARE(sink_->Count(kTextClose), 0);
        frame->trayIcon()->showAction()->trigger();
        QVERIFY(frame->isVisible());

        // Quit in the tray menu is a real end and not a hide, so it asks in spite of the option.
        // Answered no, the window stays; answered yes, it goes.
        sink_->Answer(kTextClose, false);
        frame->trayIcon()->quitAction()->trigger();
        QCOMPARE(sink_->Count(kTextClose), 1);
        QVERIFY(frame->isVisible());
        sink_->Answer(kTextClose, true);
        frame->trayIcon()->quitAction()->trigger();
        QVERIFY(!frame->isVisible());
        // The action is a switch: the first trigger turned the option on, and this one turns it
        // off again.
        frame->keepInTrayAction()->trigger();
        QVERIFY(!app().settings().keepInTray);
    }

    // Options > Language lists the desktop's choice and the sixteen languages in their own
    // names, shows the setting's language as chosen (any case; an unknown code as the desktop's),
    // writes "Lang" and says, also in the chosen language, that it applies at the next start.
    void languageMenuWritesTheSettingForTheNextStart() {
        constexpr int kTextAtNextStart = 9472;
        // setting is the stored code, and checked is the code whose menu item should be marked. An
        // empty code stands for the desktop's choice.
        struct Shown {
            const char16_t* setting;
            QString checked;
        };
        // Nothing stored, a known code in lower case and a code no language has: the first and
        // third must mark the desktop's item, the second Japanese.
        for (const Shown& c : {Shown{u"", QString()}, Shown{u"jpn", QStringLiteral("JPN")},
                               Shown{u"XYZ", QString()}}) {
            app().settings().language = c.setting;
            auto frame = MakeFrame();
            CLanguageMenu* menu = frame->languageMenu();
            QVERIFY(menu->menuAction()->menu() == menu);
            QVERIFY(frame->optionsMenu()->actions().contains(menu->menuAction()));
            QStringList names;
            for (QAction* action : menu->actions()) {
                // Only items that can be checked are choices, so anything else in the menu stays
                // out of the count. Sixteen languages and the desktop's choice make 17.
                if (action->isCheckable()) names << action->text();
            }
            QCOMPARE(names.size(), 17);
            for (const char* name : {"Deutsch", "Suomi", "Русский", "日本語", "中文(繁體)"}) {
                QVERIFY2(names.contains(QString::fromUtf8(name)), name);
            }
            QVERIFY(menu->ActionForCode(c.checked)->isChecked());
        }

        // The loop above leaves an unknown code in the settings, so this part starts from the
        // desktop's choice again.
        app().settings().language.clear();
        auto frame = MakeFrame();
        CLanguageMenu* menu = frame->languageMenu();
        // Remembered to show that a choice alone does not change the language of the running
        // program.
        const int language = TextLanguage();
        menu->ActionForCode(QStringLiteral("DEU"))->trigger();
        std::u16string stored;
        QCOMPARE(app().store()->GetString(u"Software\\VELMORA\\Tandrel", u"Lang", stored),
                 platform::RegStatus::kOk);
        // The choice has to reach the store as well as the settings in memory, since the next
        // start can read only the store.
        QCOMPARE(stored, std::u16string(u"DEU"));
        QCOMPARE(app().settings().language, std::u16string(u"DEU"));
        QCOMPARE(TextLanguage(), language);  // nothing changes before the next start
        QCOMPARE(sink_->Count(kTextAtNextStart), 1);
        // The message includes the German sentence, so someone who picked German can read it while
        // the window still uses the old language.
        QVERIFY(sink_->LastText(kTextAtNextStart)
                    .contains(QString::fromUtf8("beim nächsten Start von Tandrel")));

        menu->ActionForCode(QStringLiteral("DEU"))->trigger();  // already chosen: nothing to say
        QCOMPARE(sink_->Count(kTextAtNextStart), 1);
        // Going back to the desktop's choice stores an empty text and keeps the value, which is
        // why reading it still succeeds below. It is a real change, so the message comes a second
        // time.
        menu->ActionForCode(QString())->trigger();
        QCOMPARE(app().store()->GetString(u"Software\\VELMORA\\Tandrel", u"Lang", stored),
                 platform::RegStatus::kOk);
        QCOMPARE(stored, std::u16string());
        QCOMPARE(sink_->Count(kTextAtNextStart), 2);
    }

    // The window of a first start in the languages with the longest words: every other column
    // shows its texts and task names keep room to be read, with no sideways scrolling.
    void defaultWindowKeepsRoomForTaskNames_data() {
        // Each row is a language id as SetTextLanguage takes it.
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1031;
        QTest::newRow("Finnish") << 1035;
        QTest::newRow("Russian") << 1049;
    }

    void defaultWindowKeepsRoomForTaskNames() {
        QFETCH(int, language);
        // The text language is shared by the whole program and a failed check leaves the test
        // early, so a local object puts the old one back in its destructor on each way out.
        const int before = TextLanguage();
        struct LanguageAgain {
            int id;
            ~LanguageAgain() { SetTextLanguage(id); }
        } again{before};
        // Set before the window is made, so its texts and column widths are worked out in this
        // language.
        SetTextLanguage(language);
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
        auto frame = FrameWithPages(1);
        QCOMPARE(frame->size(), CMainFrame::kDefaultSize);
        CTListCtrl* list = frame->view()->PageForSlot(0)->downloadsPanel()->taskList();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
        // The average width of a letter from a to z, rounded up by adding 25 before dividing by
        // 26. An alphabet 182 px wide gives 207 / 26 = 7, and one of 183 px gives 208 / 26 = 8.
        const int letter =
            (list->fontMetrics().horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) +
             25) /
            26;
        // Room for fifteen such letters: with letters of 8 px the name column needs at least 120
        // px. The message shows both numbers, so a failure says how much is missing.
        QTRY_VERIFY2(list->columnWidth(kColumnName) >= 15 * letter,
                     qPrintable(QStringLiteral("%1 px for names, letters of %2 px")
                                    .arg(list->columnWidth(kColumnName))
                                    .arg(letter)));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    // The windows were locals of the tests and are gone by now, so nothing is still logged in to
    // the simulator.
    void cleanupTestCase() { nas_.reset(); }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Comes first so the application starts on private settings. Locals are destroyed in reverse
    // order, so the test object goes before the application, and the environment goes last.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::MainFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_frame_test.moc"
