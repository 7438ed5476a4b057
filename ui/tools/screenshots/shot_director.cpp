/*
 * Plays one scene in the running client and saves its pictures, driven by a 100 ms timer rather
 * than by one long routine. A tick looks up the widgets it needs, returns if they are not there or
 * have not stood long enough, and otherwise saves a picture, triggers the next action and moves
 * step_ on. stepClock_ is restarted as steps change, so waits mostly count from the last action,
 * while clock_ bounds the whole scene. Calls that open a modal window or wait for the NAS are
 * mostly queued with a zero timer, because the ticks must keep coming while they run. Every path
 * ends in Finish, which turns the outcome into the exit code of the process.
 */
#include "ui/tools/screenshots/shot_director.h"

#include "ui/tools/screenshots/speed_scene.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <string_view>
#include <utility>

#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "api/upload/upload_job.h"
#include "sim/nas_simulator.h"
#include "ui/adding/content_file_model.h"
#include "ui/adding/create_folder_dlg.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/adding/multi_check_page.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/adding/t_up_result_page.h"
#include "ui/adding/t_upload_sheet.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/adding/tree_file_explorer.h"
#include "ui/adding/upload_flow.h"
#include "ui/app/message_sink.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/downloads/remove_task_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/mainframe/about_dlg.h"
#include "ui/nas/dbclick_set_dlg.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/prefs/dl_sche_page.h"
#include "ui/prefs/open_preferences.h"
#include "ui/prefs/prefer_sheet.h"
#include "ui/prefs/sche_ctrl.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_filter_create_dlg.h"
#include "ui/rss/rss_filter_dlg.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/search/search_list_model.h"
#include "ui/search/search_result_model.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/edit_ext.h"
#include "ui/toolkit/file_dialog_fit.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel::shots {
namespace {

constexpr int kTickMs = 100;
constexpr std::u16string_view kSearchKeyword = u"open movie";
// Half of the 180 seconds RunChildren grants the process, so a stuck scene can still save its
// state and say why before the parent kills it.
constexpr qint64 kSceneBudgetMs = 90000;
// Positions in the task list's model, read by SelectDownloadingTorrent; both must follow the
// model's order of columns.
constexpr int kTypeColumn = 7;
constexpr int kStatusColumn = 6;
constexpr int kTextTorrentFilter = 9474;  // Add Download Task's file dialog shows these files

// The task list of the first Downloads panel.
QAbstractItemView* TaskView(QWidget* window) {
    const auto panels = window->findChildren<CTorrentOptDlg*>();
    return panels.isEmpty() ? nullptr : panels.first()->taskList();
}

// A panel whose list or model is not there yet counts as empty, so callers can poll while the
// window is still being built.
int RowsOf(const CTorrentOptDlg* panel) {
    const QAbstractItemView* view = panel->taskList();
    return view && view->model() ? view->model()->rowCount() : 0;
}

int ShownRows(QWidget* window) {
    const auto panels = window->findChildren<CTorrentOptDlg*>();
    return panels.isEmpty() ? 0 : RowsOf(panels.first());
}

// Counts panels, not rows: two panels with 5 and 0 tasks give 1. The start of a page scene
// compares this with the number of its NAS units, so each unit needs at least one task for the
// scene to go on.
int PanelsWithRows(QWidget* window) {
    int count = 0;
    for (const CTorrentOptDlg* panel : window->findChildren<CTorrentOptDlg*>()) {
        count += RowsOf(panel) > 0 ? 1 : 0;
    }
    return count;
}

// Clicks the first downloading BitTorrent task, so the details below the list fill.
bool SelectDownloadingTorrent(QWidget* window) {
    QAbstractItemView* view = TaskView(window);
    if (!view) return false;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, kTypeColumn).data().toString() != QLatin1String("BT")) continue;
        // The NAS's word: the cell shows it in the user's language.
        if (model->index(row, kStatusColumn).data(TaskListModel::kNasTextRole).toString() !=
            QLatin1String("Downloading"))
            continue;
        // visualRect answers in the viewport's coordinates, so the click is sent to the viewport
        // and not to the view. A simulated click takes the same way through the list as a user's,
        // with all the selection handling that follows from it.
        const QRect cell = view->visualRect(model->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        return true;
    }
    return false;
}

// Looks only below the active modal widget, so the result is null before the wizard opens and
// again once it is closed. TickWizard uses both: it waits for the sheet at first and for its
// absence at the end.
CHandleWizardSheet* OpenWizard() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->findChild<CHandleWizardSheet*>() : nullptr;
}

CTUploadSheet* OpenUploadSheet() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->findChild<CTUploadSheet*>() : nullptr;
}

// The name is put into the link as it is, so callers write "+" where a space is meant. Both
// arguments go in with one arg call, which keeps a "%1" inside a value from being taken for a
// place to fill.
QString Magnet(const char* hash, const char* name) {
    return QStringLiteral("magnet:?xt=urn:btih:%1&dn=%2")
        .arg(QLatin1String(hash), QLatin1String(name));
}

// The index counts the radio buttons of the whole sheet in the order findChildren returns them,
// from 0. One past the end clicks nothing, and the wizard then goes on with the choice it had.
void ClickRadio(CHandleWizardSheet* wizard, int index) {
    const auto radios = wizard->findChildren<QRadioButton*>();
    if (index < radios.size()) radios[index]->click();
}

}  // namespace

// The application becomes the parent, which is why main can create the director with a bare new.
// The timer is started here but ticks only once an event loop runs, so nothing happens before main
// calls exec.
ShotDirector::ShotDirector(COrnellApp& app, const Scene& scene, ShotWriter& writer,
                           std::vector<std::unique_ptr<sim::NasSimulator>>& nas)
    : QObject(&app), app_(app), scene_(scene), writer_(writer), nas_(nas) {
    connect(&timer_, &QTimer::timeout, this, &ShotDirector::Tick);
    timer_.start(kTickMs);
    clock_.start();
    stepClock_.start();
}

void ShotDirector::Tick() {
    // Checked before anything else, and by ticks from whichever event loop is running, so a scene
    // caught in a modal window is ended too.
    if (clock_.elapsed() > kSceneBudgetMs) {
        std::fprintf(stderr, "%s: the scene did not reach its moment in time\n",
                     qPrintable(scene_.name));
        // Shows where the scene got stuck. The 3 below reaches the caller only if the writer holds
        // a picture by then; with none, Finish reports 4 instead.
        if (QWidget* window = app_.mainWindow()) Save(window, scene_.name);
        Finish(3);
        return;
    }
    if (scene_.wizard) {
        TickWizard();
    } else {
        TickPages();
    }
}

// Walks the wizard in four steps: the scan page, the manual page, the cloud page, then the main
// window left behind. Sheet and dialog are looked up anew on each tick and never kept, since the
// wizard may close between two of them.
void ShotDirector::TickWizard() {
    CHandleWizardSheet* wizard = OpenWizard();
    QDialog* dialog = wizard ? wizard->modalDialog() : nullptr;
    switch (step_) {
        case Step::kStart:
            // Nothing restarts the step clock before this, so the 500 ms run from the director's
            // start and not from the moment the dialog appears.
            if (!dialog || stepClock_.elapsed() < 500) return;
            Save(dialog, QStringLiteral("wizard-scan"));
            ClickRadio(wizard, 1);
            if (wizard->nextButton()) wizard->nextButton()->click();
            step_ = Step::kWizardManual;
            stepClock_.restart();
            return;
        case Step::kWizardManual:
            if (!dialog || stepClock_.elapsed() < 400) return;
            Save(dialog, QStringLiteral("wizard-manual"));
            // Three clicks in one tick: back from the manual page, the third radio button, then
            // forward again. The choice has to be made before Next, which acts on it.
            if (wizard->backButton()) wizard->backButton()->click();
            ClickRadio(wizard, 2);
            if (wizard->nextButton()) wizard->nextButton()->click();
            step_ = Step::kWizardCloud;
            stepClock_.restart();
            return;
        case Step::kWizardCloud:
            if (!dialog || stepClock_.elapsed() < 400) return;
            Save(dialog, QStringLiteral("wizard-cloud"));
            dialog->reject();
            step_ = Step::kWizardDone;
            stepClock_.restart();
            return;
        case Step::kWizardDone:
            // The test is turned round here: the dialog has to be gone, so that the main window is
            // pictured after the wizard's loop has closed it.
            if (dialog || stepClock_.elapsed() < 500) return;
            Save(app_.mainWindow(), scene_.name);
            Finish(0);
            return;
        default:
            return;
    }
}

void ShotDirector::TickPages() {
    QWidget* window = app_.mainWindow();
    if (!window) return;
    // The first login never ends by itself: its window is the moment.
    if ((!scene_.nas.empty() && scene_.nas.front().silentLogin) || step_ == Step::kSearchWaiting ||
        step_ == Step::kWaitWindowEnding) {
        // Two later steps come here as well: kSearchWaiting, set further down, and
        // kWaitWindowEnding, which TickWaitWindow sets itself and leaves only through Finish. The
        // switch below therefore has no case for either.
        TickWaitWindow(window);
        return;
    }
    switch (step_) {
        case Step::kStart:
            // Two conditions in turn: one filled panel for each NAS, then enough rows in the first
            // panel. With two units, one filled panel gives 1 < 2 and waits; with rowsWanted at
            // 200, a first panel holding 150 rows waits on.
            if (PanelsWithRows(window) < static_cast<int>(scene_.nas.size())) return;
            if (ShownRows(window) < scene_.rowsWanted) return;
            step_ = Step::kListShown;
            stepClock_.restart();
            return;
        case Step::kListShown:
            if (stepClock_.elapsed() < 500) return;
            // The flags are tried in this order and the first one set decides, so a scene that
            // sets two runs only the earlier. With none set, the last branch selects a task and
            // pictures its details.
            if (scene_.goOffline) {
                // Only the first NAS stops answering. kOffline then watches the first Downloads
                // panel, which has to disappear before the picture is taken.
                nas_.front()->SetAcceptingConnections(false);
                step_ = Step::kOffline;
            } else if (scene_.addDialog) {
                OpenAddDialog(window);
                step_ = Step::kAddLinks;
            } else if (scene_.contentDialog) {
                OpenContentDialog(window);
                step_ = Step::kContent;
            } else if (scene_.uploadWizard) {
                // The file named second need not exist yet: StartUploadWizard writes it into the
                // scratch folder itself before the job gets its items. The name must stay the same
                // in both places.
                StartUploadWizard(
                    window,
                    {Magnet("5a1f0c3e9b7d24680ace13579bdf02468ace1357", "Open+Movie+Project"),
                     scratch_.filePath(QStringLiteral("holiday-photos.torrent"))});
                step_ = Step::kUploadMode;
            } else if (scene_.preferences) {
                // The sheet is modal: it opens from a tick of its own and the ticks go on.
                if (auto* page = window->findChild<CNasPage*>()) {
                    // The page is the timer's context object, so if it were destroyed before the
                    // timer fires, Qt would drop the call instead of running it on a dead pointer.
                    // The other queued calls name a context for the same reason.
                    QTimer::singleShot(
                        0, page, [page] { OpenPreferences(page->window(), page->session(), 0); });
                }
                step_ = Step::kPreferences;
            } else if (scene_.search) {
                // Started on the NAS directly: the pane's own start waits for the end.
                if (auto* page = window->findChild<CNasPage*>()) {
                    QTimer::singleShot(0, page, [page] {
                        page->session().RunRequest(RequestKind::SearchRequest,
                                                   args::Search{std::u16string(kSearchKeyword)},
                                                   nullptr, false);
                    });
                }
                step_ = Step::kSearchRunning;
            } else if (scene_.rss) {
                if (auto* page = window->findChild<CNasPage*>()) {
                    page->rssPane()->feedList()->SelectRow(0);
                }
                step_ = Step::kRssFeeds;
            } else if (scene_.searchWait) {
                auto* pane = window->findChild<CTorrentSearchDlg*>();
                // The demo's own search listed first: the pane as the user knows it.
                if (!pane || pane->searchModel()->rowCount() == 0) return;
                // The NAS never lists the new search while its index stays silent.
                nas_.front()->SetFailure("torrent-search-index", sim::FailMode::Silent);
                pane->keywordField()->setText(
                    QString::fromStdU16String(std::u16string(kSearchKeyword)));
                // The start waits in its window; this tick must not be the one that waits.
                QTimer::singleShot(0, pane, [pane] { pane->StartSearch(); });
                step_ = Step::kSearchWaiting;
            } else if (scene_.smallDialogs) {
                step_ = Step::kSmallDialogs;
            } else if (scene_.speedGraph) {
                // Sets the schedule on the NAS: a request this tick must not wait for.
                QTimer::singleShot(0, window,
                                   [window, dark = scene_.dark] { StartSpeedScene(window, dark); });
                // Reset before kSpeedRunning, which uses it to select the task a single time.
                speedSelected_ = false;
                step_ = Step::kSpeedRunning;
            } else if (scene_.folderChooser) {
                OpenChooser(window);
                step_ = Step::kChooser;
            } else if (scene_.slowStart) {
                SelectDownloadingTorrent(window);
                // The row is clicked first, because StartTasks is called without naming a task and
                // has to find one selected. Only this request is silenced; the others are still
                // answered.
                nas_.front()->SetFailure("torrent-start", sim::FailMode::Silent);
                // Start waits for the NAS; this tick must not be the one that waits.
                if (CTorrentOptDlg* panel = window->findChild<CTorrentOptDlg*>()) {
                    QTimer::singleShot(0, panel, [panel] { panel->StartTasks(); });
                }
                step_ = Step::kWaiting;
            } else {
                SelectDownloadingTorrent(window);
                step_ = Step::kDetails;
            }
            // One restart for all branches above, so each following step measures its wait from
            // the action just taken and not from the moment the list was filled.
            stepClock_.restart();
            return;
        case Step::kDetails:
            // The details are fetched at once; a moment for them to be painted.
            if (stepClock_.elapsed() < 1500) return;
            Save(window, scene_.name);
            if (!scene_.moreWindows) {
                Finish(0);
                return;
            }
            // The picture of the details is already saved, so the sheet can be turned to its
            // second page; kFiles pictures that one.
            if (auto* page = window->findChild<CNasPage*>())
                page->detailsPanel()->sheet()->SetActivePage(1);
            step_ = Step::kFiles;
            stepClock_.restart();
            return;
        case Step::kFiles:
        case Step::kCloseQuestion:
        case Step::kFileDialog:
            TickMoreWindows(window);
            return;
        case Step::kSmallDialogs:
            TickSmallDialogs(window);
            return;
        case Step::kWaiting: {
            CRequestWaitWindow* wait = UiRequestWaiter::ForApplication().waitWindow();
            if (!wait || stepClock_.elapsed() < 2000) return;
            SaveWithWaitWindow(window, wait, scene_.name);
            // Cancel lets the queued StartTasks call return, but perhaps not within this tick.
            // kWaitEnding therefore polls the waiter before the scene is allowed to end.
            wait->cancelButton()->click();
            nas_.front()->ClearFailures();
            step_ = Step::kWaitEnding;
            return;
        }
        case Step::kAddLinks: {
            // Stays null if OpenAddDialog found no page. The step then never passes, and the scene
            // ends through its time budget.
            CLinkAskDlg* dialog = addDialog_.data();
            if (dialog == nullptr || stepClock_.elapsed() < 600) return;
            Save(dialog, scene_.name + QStringLiteral("-links"));
            dialog->SetMode(CLinkAskDlg::kTorrentFiles);
            // Replaced before Browse is clicked, so the click gets two fixed paths at once. A real
            // file dialog would wait for a user who is not there.
            dialog->SetFileChooser([](QWidget*, const QString&) {
                return QStringList{QStringLiteral("/home/user/Downloads/open-movie.torrent"),
                                   QStringLiteral("/home/user/Downloads/field-recordings.torrent")};
            });
            dialog->browseFilesButton()->click();
            step_ = Step::kAddTorrents;
            stepClock_.restart();
            return;
        }
        case Step::kAddTorrents: {
            CLinkAskDlg* dialog = addDialog_.data();
            if (dialog == nullptr || stepClock_.elapsed() < 400) return;
            Save(dialog, scene_.name + QStringLiteral("-torrents"));
            dialog->close();
            Finish(0);
            return;
        }
        case Step::kContent:
            if (!contentDialog_ || stepClock_.elapsed() < 600) return;
            Save(contentDialog_, scene_.name);
            contentDialog_->close();
            Finish(0);
            return;
        case Step::kUploadMode:
        case Step::kUploadAutoWork:
        case Step::kUploadManualStart:
        case Step::kUploadManualWork:
            TickUploadWizard(window);
            return;
        case Step::kSearchRunning:
        case Step::kSearchFinished:
            TickSearch(window);
            return;
        case Step::kPreferences:
            TickPreferences();
            return;
        case Step::kRssFeeds:
        case Step::kRssItems:
        case Step::kRssFilters:
            TickRss(window);
            return;
        case Step::kSpeedRunning:
            // This step goes by the scene's own clock, which a busy simulated NAS reads too, so
            // the moment of the picture matches the speeds it reports. The flag takes the result
            // of the selection: if no downloading torrent is listed yet, it stays false and the
            // next tick tries again.
            if (scene_.speedTask && !speedSelected_ && SceneClockMs() >= SpeedSelectMs()) {
                speedSelected_ = SelectDownloadingTorrent(window);
            }
            if (SceneClockMs() < SpeedPictureMs()) return;
            Save(window, scene_.name);
            Finish(0);
            return;
        case Step::kChooser:
            if (!chooser_ || stepClock_.elapsed() < 800) return;
            Save(chooser_, scene_.name);
            chooser_->close();
            Finish(0);
            return;
        case Step::kWaitEnding:
            // The application must not be told to exit while the cancelled Start is still inside
            // its wait.
            if (UiRequestWaiter::ForApplication().waiting()) return;
            Finish(0);
            return;
        case Step::kOffline: {
            const auto panels = window->findChildren<CTorrentOptDlg*>();
            // A panel that no longer exists counts as hidden, so it does not matter whether the
            // page removes its panels or only hides them. The first visible one keeps the step
            // waiting.
            const bool hidden = panels.isEmpty() || !panels.first()->isVisible();
            if (!hidden) return;
            if (stepClock_.elapsed() < 500) return;
            Save(window, scene_.name);
            Finish(0);
            return;
        }
        default:
            return;
    }
}

void ShotDirector::TickSearch(QWidget* window) {
    auto* pane = window->findChild<CTorrentSearchDlg*>();
    auto* results = window->findChild<CTSResultDlg*>();
    auto* page = window->findChild<CNasPage*>();
    if (!pane || !results || !page) return;
    QTreeView* list = pane->searchList();
    // Negative until the keyword is in the list, so the ticks wait for the NAS to report the
    // search before anything is selected.
    const int found = pane->searchModel()->RowOf(kSearchKeyword);
    if (found < 0) return;
    const QModelIndex row = pane->searchModel()->index(found);
    // The results pane has to show this search before its rows mean anything. The index is kept as
    // a persistent one until the timer fires: it follows its row if the list is refreshed in
    // between and turns invalid if the row is removed, and then nothing is selected.
    if (!list->selectionModel()->isSelected(row)) {
        // Selecting fetches at once; not from this tick.
        QTimer::singleShot(0, list, [list, row = QPersistentModelIndex(row)] {
            if (row.isValid()) list->setCurrentIndex(row);
        });
        stepClock_.restart();
        return;
    }
    // The reader copies out two plain values, so no pointer into the search state is used after
    // Read returns. A search not yet recorded counts as unfinished with a total of 0.
    const auto [finished, total] =
        page->session().records().search().Read([](const SearchState& state) {
            const SearchEntry* entry = state.Find(kSearchKeyword);
            return std::pair{entry && entry->finished, entry ? entry->total : 0};
        });
    const int rows = results->model()->rowCount();
    if (step_ == Step::kSearchRunning) {
        // The first picture needs a search that is still running, has at least one result and has
        // been selected for 1.5 seconds. The simulated search must last longer than that: once it
        // is reported finished, this step no longer passes.
        if (finished || rows == 0 || stepClock_.elapsed() < 1500) return;
        Save(window, scene_.name + QStringLiteral("-running"));
        step_ = Step::kSearchFinished;
        stepClock_.restart();
        return;
    }
    // The NAS may report the end before the last results are listed. With a total of 40 and 25
    // rows shown the clock restarts on each tick; once 40 are shown, a further second has to pass
    // undisturbed before the picture.
    if (!finished || rows != total) {
        stepClock_.restart();
        return;
    }
    if (stepClock_.elapsed() < 1000) return;
    Save(window, scene_.name + QStringLiteral("-finished"));
    Finish(0);
}

void ShotDirector::TickMoreWindows(QWidget* window) {
    switch (step_) {
        case Step::kFiles:
            if (stepClock_.elapsed() < 1000) return;
            Save(window, scene_.name + QStringLiteral("-files"));
            // The question as a box on the screen, not a line on standard error; modal, so it
            // opens from a tick of its own and the ticks go on.
            app_.SetMessageSink(std::make_unique<BoxMessageSink>());
            QTimer::singleShot(0, window, [window] { window->close(); });
            step_ = Step::kCloseQuestion;
            break;
        case Step::kCloseQuestion: {
            // The cast lets only a message box through, so some other modal window does not pass
            // for the question.
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!question || stepClock_.elapsed() < 500) return;
            Save(question, QStringLiteral("close-question"));
            // Answering No keeps the main window open, which the file dialog below needs as its
            // parent.
            if (QAbstractButton* no = question->button(QMessageBox::No)) no->click();
            // Put back at once, so that a later message is written to standard error again and
            // does not open a box that nobody would close.
            app_.SetMessageSink(std::make_unique<StderrMessageSink>());
            // The file dialog of Add Download Task, over a folder of torrent files.
            for (const char* name : {"open-movie.torrent", "field-recordings.torrent"}) {
                QFile file(scratch_.filePath(QLatin1String(name)));
                // A minimal bencoded dictionary, whose "info" holds nothing but a name. The files
                // are only there to be listed by the dialog.
                if (file.open(QIODevice::WriteOnly)) file.write("d4:infod4:name1:xee");
            }
            auto* dialog = new QFileDialog(window, UiText(common_text::kAddTask), scratch_.path(),
                                           UiText(kTextTorrentFilter));
            dialog->setFileMode(QFileDialog::ExistingFiles);
            FitFileDialog(dialog);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            fileDialog_ = dialog;
            // Shown without a loop of its own, so this tick returns and a later one takes the
            // picture.
            dialog->show();
            step_ = Step::kFileDialog;
            break;
        }
        default:
            if (!fileDialog_ || stepClock_.elapsed() < 1200) return;
            Save(fileDialog_, QStringLiteral("file-dialog"));
            fileDialog_->close();
            Finish(0);
            return;
    }
    // Reached only by the steps that did something; a step still waiting returns earlier and
    // leaves its clock running.
    stepClock_.restart();
}

void ShotDirector::TickSmallDialogs(QWidget* window) {
    if (stepClock_.elapsed() < 500) return;
    // Showing and saving take turns: one pass opens a dialog, the next, at least 500 ms later,
    // saves and closes it, and the one after opens the following. The pointer is cleared by hand
    // because a widget deleted on close is destroyed only later, and until then it would still
    // look like a shown dialog.
    if (shownDialog_) {
        Save(shownDialog_, shownDialog_->objectName());
        shownDialog_->close();
        shownDialog_.clear();
        stepClock_.restart();
        return;
    }
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    NasSession& session = page->session();
    QWidget* dialog = nullptr;
    QString name;
    // The counter moves on with each dialog opened, from 0 to 5; the seventh pass finds 6 and ends
    // the scene. It is not touched while the page is missing, so no dialog is skipped.
    switch (smallDialog_++) {
        case 0:
            dialog = new CAboutDlg(window);
            name = QStringLiteral("about");
            break;
        case 1:
            dialog = new CRemoveTaskDlg({QStringLiteral("Open Movie Collection")}, window);
            name = QStringLiteral("remove-question");
            break;
        case 2:
            dialog = new CRSSAddDlg(session, 0, true, QString(), QString(),
                                    QStringLiteral("https://feeds.example.org/films.xml"), window);
            name = QStringLiteral("rss-add-feed");
            break;
        case 3:
            dialog = new CRssFilterCreateDlg(window);
            name = QStringLiteral("filter-create");
            break;
        case 4:
            dialog = new CCreateFolderDlg(session, QStringLiteral("/Download"), window);
            name = QStringLiteral("create-folder");
            break;
        case 5:
            dialog =
                new CDBClickSetDlg(QStringLiteral("127.0.0.1"),
                                   {QStringLiteral("127.0.0.1"), QStringLiteral("nas-2")}, window);
            name = QStringLiteral("double-click-nas");
            break;
        default:
            Finish(0);
            return;
    }
    // The object name carries the picture's file name over to the pass that saves it.
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    shownDialog_ = dialog;
    stepClock_.restart();
}

void ShotDirector::TickWaitWindow(QWidget* window) {
    auto* wait = qobject_cast<CWaitNASResponseDlg*>(QApplication::activeModalWidget());
    if (step_ != Step::kWaitWindowEnding) {
        // Restarting while no window is there makes the 1.5 seconds below count from its
        // appearance, however long the login or the search took to open it.
        if (!wait) {
            stepClock_.restart();
            return;
        }
        if (stepClock_.elapsed() < 1500) return;
        SaveWithWaitWindow(window, wait, scene_.name);
        if (scene_.searchWait) {
            // The index answers again: the wait ends by itself once the search is listed.
            nas_.front()->ClearFailures();
        } else {
            wait->cancelButton()->click();
        }
        step_ = Step::kWaitWindowEnding;
        return;
    }
    // Both have to be over: the window may close before the request behind it has come back to its
    // caller.
    if (wait || UiRequestWaiter::ForApplication().waiting()) return;
    Finish(0);
}

void ShotDirector::TickPreferences() {
    // Indexed by page number, so the names must follow the sheet's order of pages and there must
    // be one for each page PageCount reports.
    static const char* const kPageNames[] = {"general", "connection", "bandwidth", "schedule",
                                             "engines"};
    QWidget* modal = QApplication::activeModalWidget();
    auto* sheet = modal ? modal->findChild<CPreferSheet*>() : nullptr;
    if (!sheet || stepClock_.elapsed() < 500) return;
    // Each pass saves the page the previous one opened, half a second after it was shown, and then
    // opens the next. Below zero no page has been opened yet, so the first pass saves nothing; the
    // last one saves the final page and closes the sheet.
    if (prefsPage_ >= 0) {
        Save(sheet->modalDialog(), scene_.name + QStringLiteral("-") + kPageNames[prefsPage_]);
    }
    ++prefsPage_;
    if (prefsPage_ == sheet->PageCount()) {
        if (QDialog* dialog = sheet->modalDialog()) dialog->reject();
        Finish(0);
        return;
    }
    sheet->SetActivePage(prefsPage_);
    if (prefsPage_ == CPreferSheet::kSchedule) {
        // A week worth showing: nights stopped, working hours limited, Sunday seeding only.
        CDLSchePage* page = sheet->schedulePage();
        page->scheduledButton()->click();
        CScheCtrl* grid = page->grid();
        // Column 0 is not an hour: hour h sits in column h + 1, so 7 is section 8 and 23 is
        // section 24. Mode 2 has to come first, through section 0; the loop then sets hours 7 to
        // 23 to mode 0, which leaves 0 to 6 as the stopped nights. The header's signal is emitted
        // directly, as if the section had been clicked.
        grid->SetPaintMode(2);
        grid->horizontalHeader()->sectionClicked(0);
        for (int hour = 7; hour < 24; ++hour) {
            grid->SetPaintMode(0);
            grid->horizontalHeader()->sectionClicked(hour + 1);
        }
        // Paints a block cell by cell through the keyboard: the cell is made current, the mode
        // chosen, and Space applies it. Both ends of the days and of the hours are included.
        const auto paint = [grid](int mode, int firstDay, int lastDay, int firstHour,
                                  int lastHour) {
            for (int day = firstDay; day <= lastDay; ++day) {
                for (int hour = firstHour; hour <= lastHour; ++hour) {
                    grid->setCurrentCell(day, hour + 1);
                    grid->SetPaintMode(mode);
                    QTest::keyClick(grid, Qt::Key_Space);
                }
            }
        };
        // Rows 1 to 5 are the working days, so this limits hours 9 to 17 on each, 45 cells in all.
        // Row 0 is Sunday, and the next call covers its hours 7 to 23. Both come after the header
        // clicks, which would otherwise paint over them.
        paint(1, 1, 5, 9, 17);
        paint(3, 0, 0, 7, 23);
        grid->SetPaintMode(1);
    }
    stepClock_.restart();
}

void ShotDirector::TickRss(QWidget* window) {
    auto* page = window->findChild<CNasPage*>();
    // The same 1.2 seconds apply before each of the three pictures, counted from the step before;
    // the row counts checked below can make the wait longer.
    if (!page || stepClock_.elapsed() < 1200) return;
    CListCtrlExt* feeds = page->rssPane()->feedList();
    switch (step_) {
        case Step::kRssFeeds:
            if (page->rssResultsPanel()->feedsList()->model()->rowCount() == 0) return;
            Save(window, scene_.name + QStringLiteral("-feeds"));
            // Row 0 was selected when the scene began. Clearing it first leaves row 1 as the only
            // feed selected, so the items listed next belong to that feed.
            feeds->clearSelection();
            feeds->SelectRow(1);
            step_ = Step::kRssItems;
            break;
        case Step::kRssItems: {
            if (page->rssResultsPanel()->itemsList()->model()->rowCount() == 0) return;
            Save(window, scene_.name + QStringLiteral("-items"));
            // Modal: it opens from a tick of its own and the ticks go on.
            CRSSResultDlg* results = page->rssResultsPanel();
            QTimer::singleShot(0, results, [results] { results->OpenFilterManager(); });
            step_ = Step::kRssFilters;
            break;
        }
        default: {
            auto* dialog = qobject_cast<CRSSFilterDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            Save(dialog, scene_.name + QStringLiteral("-filter-manager"));
            dialog->reject();
            Finish(0);
            return;
        }
    }
    stepClock_.restart();
}

// The result is not used by the steps. A failed save shows only in Finish, through the writer's
// counts.
bool ShotDirector::Save(QWidget* widget, const QString& name) {
    return writer_.Save(widget, name);
}

void ShotDirector::OpenAddDialog(QWidget* window) {
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    auto* dialog = new CLinkAskDlg(page->session(), QStringLiteral("/Download"), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addDialog_ = dialog;
    dialog->SetMode(CLinkAskDlg::kUrls);
    dialog->SetLinkType(LinkType::HttpFtp);
    // The dialog is filled, pictured and closed without being submitted, so the links and the
    // login below serve only as something to show. All three links are of the HTTP and FTP kind
    // chosen above.
    dialog->urlListEdit()->setPlainText(
        QStringLiteral("https://mirror.example.org/images/distro-12.4-amd64.iso\n"
                       "https://mirror.example.org/images/distro-12.4-arm64.iso\n"
                       "ftp://ftp.example.org/pub/manuals/handbook.pdf\n"));
    dialog->authBox()->setChecked(true);
    dialog->accountEdit()->setText(QStringLiteral("guest"));
    dialog->passwordEdit()->setText(QStringLiteral("guest-password"));
    dialog->show();
}

void ShotDirector::OpenContentDialog(QWidget* window) {
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    // One of the simulated NAS's own sample torrents, as torrent-add-url describes it.
    NasSession& session = page->session();
    // Kept in a member because the dialog is handed the item itself and stays open after this
    // method has returned.
    contentItem_ = std::make_unique<UploadItem>();
    contentItem_->source =
        QStringLiteral("http://127.0.0.1:%1/sim/torrents/field-recordings.torrent")
            .arg(nas_.front()->httpPort())
            .toStdU16String();
    contentItem_->uploaded =
        session.RunRequest(RequestKind::TorrentAddUrl, args::Text{contentItem_->source},
                           &contentItem_->torrent, false);
    // Without the torrent's description there is nothing to list, so no dialog opens, kContent
    // finds none, and the scene ends through its time budget.
    if (!contentItem_->uploaded) return;
    auto* dialog =
        new CTaskContentAskDlg(window, session, *contentItem_, false, u"/Download/Music");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    contentDialog_ = dialog;
    // The cover left out, so the size shows the selected files' total.
    ContentFileModel& files = dialog->fileModel();
    for (int row = 0; row < files.rowCount(); ++row) {
        if (files.index(row, ContentFileModel::kNameColumn)
                .data()
                .toString()
                .endsWith(QStringLiteral("cover.jpg"))) {
            files.SetChecked(row, false);
        }
    }
    dialog->show();
}

void ShotDirector::StartUploadWizard(QWidget* window, const QStringList& items) {
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    // Not a torrent: the NAS refuses it, so one row shows a failure.
    QFile junk(scratch_.filePath(QStringLiteral("holiday-photos.torrent")));
    if (junk.open(QIODevice::WriteOnly)) junk.write("holiday photos, not a torrent");
    junk.close();
    // Kept until the scene ends: the wizard that ran one may still be unwinding.
    UploadJob* job = uploadJobs_
                         .emplace_back(std::make_unique<UploadJob>(
                             [session = &page->session()] { return session; }, u"/Download"))
                         .get();
    std::vector<std::u16string> texts;
    for (const QString& item : items)
        texts.push_back(item.toStdU16String());
    job->SetItems(std::move(texts));
    // The wizard waits in its own loop; this tick must not be the one that waits.
    QTimer::singleShot(0, this, [job, window] { RunSeveralItems(window, *job, nullptr); });
}

// Called on each tick while the upload runs. Until the work is done it keeps restarting the clock,
// so the 600 ms begin at the last tick that still found work going on, no matter whether the
// upload took one second or ten.
bool ShotDirector::ResultSettled(CTUploadSheet* sheet) {
    // The step's clock runs from the end of the work: a moment for the rows to be painted.
    if (!sheet->resultPage()->workDone()) {
        stepClock_.restart();
        return false;
    }
    return stepClock_.elapsed() >= 600;
}

void ShotDirector::TickUploadWizard(QWidget* window) {
    CTUploadSheet* sheet = OpenUploadSheet();
    QDialog* dialog = sheet ? sheet->modalDialog() : nullptr;
    // Also null between the two wizards, after the first has closed and before the queued second
    // one opens; the ticks just wait.
    if (!dialog) return;
    switch (step_) {
        case Step::kUploadMode:
            if (stepClock_.elapsed() < 500) return;
            Save(dialog, scene_.name + QStringLiteral("-mode"));
            sheet->nextButton()->click();
            step_ = Step::kUploadAutoWork;
            break;
        case Step::kUploadAutoWork:
            if (!ResultSettled(sheet)) return;
            Save(dialog, scene_.name + QStringLiteral("-result"));
            // Finish closes the first wizard before the second is queued. The second run has three
            // items, two magnet links and the refused file, so its result page has a second row
            // for the last step to toggle.
            sheet->finishButton()->click();
            StartUploadWizard(
                window,
                {Magnet("0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c", "Field+Recordings+2026"),
                 Magnet("9c8b7a6f5e4d3c2b1a0f9e8d7c6b5a4f3e2d1c0b", "City+Lights+Timelapse"),
                 scratch_.filePath(QStringLiteral("holiday-photos.torrent"))});
            step_ = Step::kUploadManualStart;
            break;
        case Step::kUploadManualStart:
            if (stepClock_.elapsed() < 300) return;
            // The mode is chosen before Next, because the work started by Next depends on it.
            sheet->checkPage()->manualCheckButton()->setChecked(true);
            sheet->nextButton()->click();
            step_ = Step::kUploadManualWork;
            break;
        case Step::kUploadManualWork:
            if (!ResultSettled(sheet)) return;
            // Row 1 is the second item. It is toggled just ahead of the save, so the picture shows
            // the page with that row changed.
            sheet->resultPage()->ToggleRow(1);
            Save(dialog, scene_.name + QStringLiteral("-manual"));
            dialog->reject();
            Finish(0);
            return;
        default:
            return;
    }
    stepClock_.restart();
}

void ShotDirector::OpenChooser(QWidget* window) {
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    auto* chooser = new CSelectFolderDlg(page->session(), window);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser_ = chooser;
    chooser->show();
    chooser->Load();
    CTreeFileExplorer* tree = chooser->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* share = tree->topLevelItem(i);
        if (share->text(0) != QLatin1String("Download")) continue;
        // The children have to be loaded before childCount is read, since the tree fills a share
        // only on request. If the share has none, the selection is left as it was.
        tree->LoadChildren(share);
        share->setExpanded(true);
        if (share->childCount() > 0) {
            tree->SetCurrentItem(share->child(0));
        }
    }
}

bool ShotDirector::SaveWithWaitWindow(QWidget* window, QWidget* wait, const QString& name) {
    // Offscreen, every window is a picture of its own: the waiting window goes where the
    // desktop would put it, over the middle of the main window.
    QPixmap picture = window->grab();
    const QPixmap over = wait->grab();
    QPainter painter(&picture);
    const QPoint corner((picture.width() - over.width()) / 2,
                        (picture.height() - over.height()) / 2);
    painter.drawPixmap(corner, over);
    painter.setPen(QColor(90, 90, 90));
    // With a pen one pixel wide, Qt draws the right and bottom lines just outside the given
    // rectangle. Taking one off each side keeps the whole frame on the waiting window's own edge.
    painter.drawRect(QRect(corner, over.size()).adjusted(0, 0, -1, -1));
    // The painter has to let go of the picture before it is handed on to be saved.
    painter.end();
    // Both windows go along with the finished picture, because the pixels alone no longer tell
    // which widgets they came from.
    return writer_.SavePicture(picture, name, {window, wait});
}

// The exit code says how the scene went: 0 for success, 3 for a scene out of time, 4 for no
// picture written, 5 for clipped texts. RunChildren counts anything but 0 as a failure. The timer
// is stopped first, so no tick starts another step while open loops unwind.
void ShotDirector::Finish(int code) {
    timer_.stop();
    step_ = Step::kDone;
    // Closing through the frame would ask the close question; the scene simply ends.
    if (writer_.written() == 0) code = 4;
    // Clipped texts replace only a success: a scene out of time keeps its 3 even if texts were cut
    // off, while a missing picture has already overruled every other code.
    if (code == 0 && writer_.clipped() > 0) code = 5;
    QCoreApplication::exit(code);
}

}  // namespace tandrel::shots
