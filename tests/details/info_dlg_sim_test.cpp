// The details host against the simulated NAS, driven the way the Downloads panel drives it: the
// details task goes into the session, then the host is asked to refresh (and to fetch now), or a
// background "torrent-info" reports to the host's completion target.

#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "api/families/notifications.h"
#include "api/session/nas_session.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "ui/details/content_page.h"
#include "ui/details/file_list_model.h"
#include "ui/details/info_dlg.h"
#include "ui/details/speed_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/details/trans_info_page.h"
#include "ui/session/request_scope.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/elided_tips.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/progress_delegate.h"

// The columns fill the list's width, less the room a hidden vertical scroll bar keeps free.
#define QTRY_FILLS_WIDTH(view, length)                                                         \
    QTRY_VERIFY2(                                                                              \
        (length) <= (view)->viewport()->width() &&                                             \
            (length) >=                                                                        \
                (view)->viewport()->width() -                                                  \
                    (view)->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, (view)), \
        qPrintable(QStringLiteral("%1 of %2").arg(length).arg((view)->viewport()->width())))

using namespace tandrel;

namespace {

// init() registers this account with the simulator and logs the session in with the same two
// constants.
constexpr const char* kUser = "alice";
constexpr const char* kPassword = "details pass";

// Takes the place of the user interface for the session's messages and keeps their text ids in the
// order they came. The mutex lets a message be recorded on one thread while a test reads on
// another.
class RecordingSink : public MessageSink {
  public:
    void ShowMessage(const OutcomeMessage& message) override {
        std::lock_guard lock(mutex_);
        ids_.push_back(message.textId);
    }
    // Hands out a copy made under the lock, so the caller can go through it while further messages
    // are recorded.
    std::vector<int> ids() const {
        std::lock_guard lock(mutex_);
        return ids_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<int> ids_;
};

// Every signal a view repaints for, counted.
struct ModelSignals {
    // The spies count from construction on, so a test makes a new object right before the step it
    // measures.
    explicit ModelSignals(QAbstractItemModel* model)
        : reset(model, &QAbstractItemModel::modelReset),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          layout(model, &QAbstractItemModel::layoutChanged),
          changed(model, &QAbstractItemModel::dataChanged) {}

    // A model reset counts as a row change too. Layout changes stay apart, so that a test can
    // allow a re-sort and still rule out a rebuild of the rows.
    int rowChanges() const {
        return static_cast<int>(reset.count() + inserted.count() + removed.count());
    }

    QSignalSpy reset, inserted, removed, layout, changed;
};

// The texts stand in label order, so two snapshots can be compared entry by entry.
QStringList Values(const CTransInfoPage& page) {
    QStringList values;
    for (int i = 0; i < CTransInfoPage::kValueCount; ++i)
        values << page.valueLabel(i)->text();
    return values;
}

// Goes by display row, so a comparison with another list checks the order as well as the set of
// files.
QList<qlonglong> ShownIds(const FileListModel& model) {
    QList<qlonglong> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.Row(row).fileId;
    return ids;
}

// Asks the model's data() for the name column, which is the text a view draws, and not the path
// the session holds.
QStringList ShownNames(const FileListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, kFileNameColumn).data().toString();
    return names;
}

QList<qlonglong> IdsOf(const std::vector<TaskFileRecord>& files) {
    QList<qlonglong> ids;
    for (const TaskFileRecord& file : files)
        ids << file.fileId;
    return ids;
}

// The texts of the cells an update may change, by file id.
std::map<std::int64_t, std::pair<QString, QString>> Progress(const FileListModel& model) {
    // Keyed by file id and not by row, so that a re-sort between two snapshots does not look like
    // a change of the texts.
    std::map<std::int64_t, std::pair<QString, QString>> progress;
    for (int row = 0; row < model.rowCount(); ++row) {
        progress[model.Row(row).fileId] = {model.Row(row).downloaded, model.Row(row).percent};
    }
    return progress;
}

// Sends a real click to the middle of the section, aimed at the header's viewport because that is
// the widget that gets the mouse events of an item view. The sections must have their place by
// then, so the callers show the window first.
void ClickHeader(CListCtrlExt* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

}  // namespace

// Every case gets its own simulator and a logged-in session from init(), while the folder, the
// clock and the message sink live through the whole run. The cases keep their CInfoDlg in a local
// variable, so the host is gone before cleanup() takes the session away from under it.
class InfoDlgSimTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir home_;
    // The simulator's time in seconds since the epoch. It is atomic because the simulator's clock
    // callback reads it while a case may be moving it on. It is not set back between cases, so
    // time just goes forward.
    std::atomic<std::int64_t> clockSeconds_{1700000000};
    std::unique_ptr<sim::NasSimulator> sim_;
    RecordingSink sink_;
    // Holds a pointer to sink_, which is declared earlier and therefore destroyed later.
    std::unique_ptr<NasSession> session_;
    int movies_ = 0;  // a downloading torrent of four files, two of them in folders
    int anime_ = 0;   // a torrent of two files with Japanese names

    // Moves the simulator's clock and nothing else, so a case gets two minutes of download
    // progress without waiting for it.
    void Advance(int seconds) { clockSeconds_ += seconds; }

    // The session's mark for a details fetch under way. A new fetch may start from Idle alone, so
    // whatever advances the stage must see that it comes back, or the following refreshes are
    // turned away.
    StageCounter& stage() { return session_->records().detailsStage(); }

    // Copies the files out inside Read, so the result stays as it is when a later reply changes
    // the records.
    std::vector<TaskFileRecord> SessionFiles() const {
        return session_->records().tasks().Read(
            [](const TaskState& state) { return state.details.files; });
    }

    // What the panel does when a BitTorrent task becomes the details task.
    void Select(CInfoDlg& dlg, int taskId) {
        // The task must be set before the refresh, which fetches for the task and type the host
        // knows at that moment. The fetch runs within the call, so callers look at the pages
        // straight afterwards.
        dlg.SetTask(taskId, u"BT");
        dlg.OnDetailsRefresh();
    }

    // What the panel's 3-second tick does for the details task.
    bool PostDetails(CInfoDlg& dlg) {
        // A false result can mean that a fetch is already under way or that the session did not
        // take the request.
        if (!stage().Is(RefreshStage::Idle)) return false;
        // The stage is claimed before the request is posted. The other way round, the reply could
        // report while the stage still said Idle, or a second fetch could start in between.
        stage().Advance();
        // The report goes to the host's own completion target, so it is the host that applies the
        // reply, once the event loop runs.
        if (session_->PostRequest(RequestKind::TorrentInfoByNumber,
                                  args::TaskDetails{dlg.taskNumber()},
                                  dlg.requestScope()->target())) {
            return true;
        }
        // No request went out, so no report will come to free the stage, and without this reset
        // each later tick would stop at the check above.
        stage().Reset();
        return false;
    }

    // Gives the number of the first BitTorrent task whose name starts with the prefix, or 0 when
    // there is none. init() treats 0 as a failure, so the cases can rely on real numbers.
    int TaskNamed(const std::u16string& prefix) const {
        return session_->records().tasks().Read([&](const TaskState& state) {
            for (const TaskRecord& task : state.list.tasks) {
                if (task.type == u"BT" && task.name.starts_with(prefix)) {
                    // The key is text and must start with a decimal number, as stoi throws on
                    // anything else.
                    return std::stoi(ToUtf8(task.taskKey));
                }
            }
            return 0;
        });
    }

  private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Takes access from everyone but the owner before the folder is named as the runtime
        // directory below.
        QFile::setPermissions(home_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The variables are set before init() makes the first session, and they lead to the
        // temporary folder, so a run leaves nothing behind in the user's own settings.
        qputenv("VELMORA_REGISTRY", (home_.path() + "/registry.db").toUtf8());
        qputenv("VELMORA_RUNTIME_DIR", home_.path().toUtf8());
        qputenv("VELMORA_DISCOVERY", "off");
    }

    // The steps build on each other: the port is known once the simulator has started, the login
    // needs the connection, and the tasks can be looked up by name after the list has been
    // fetched.
    void init() {
        sim::SimConfig config;
        config.accounts.push_back({kUser, kPassword, true, false});
        config.sampleData = true;
        config.httpsPort = -1;
        config.clock = [this] {
            return std::chrono::system_clock::time_point(
                std::chrono::seconds(clockSeconds_.load()));
        };
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        QVERIFY2(sim_->Start(&error), error.c_str());

        session_ = std::make_unique<NasSession>();
        NasConnection connection;
        connection.host = u"127.0.0.1";
        // The port is asked from the running simulator and not fixed here.
        connection.port = FromUtf8(std::to_string(sim_->httpPort()));
        connection.account = FromUtf8(kUser);
        connection.password = FromUtf8(kPassword);
        session_->SetConnection(connection);
        session_->SetMessageSink(&sink_);
        session_->StartMonitor();
        QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, true));
        QVERIFY(session_->IsConnected());
        QVERIFY(session_->RunRequest(RequestKind::TorrentList, args::TaskList{}, nullptr, true));
        session_->records().listStage().Reset();
        movies_ = TaskNamed(u"Open Movie Collection");
        anime_ = TaskNamed(FromUtf8("\xE6\xB5\xB7\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E"));
        QVERIFY(movies_ > 0);
        QVERIFY(anime_ > 0);
    }

    // The closing flag goes up before the monitor stops, and the session goes before the
    // simulator, so that no request is left running against a server that has ended.
    void cleanup() {
        session_->SetClosing(true);
        session_->StopMonitor();
        session_.reset();
        sim_->Stop();
        sim_.reset();
    }

    void pagesStartEmpty() {
        // The parent is declared before the host on purpose. Locals are destroyed in reverse
        // order, so the host leaves its parent first; otherwise the parent would delete a child
        // that lives on the stack.
        QWidget nasPage;
        CInfoDlg dlg(*session_, 0, &nasPage);
        QCOMPARE(dlg.sheet()->PageCount(), 3);
        QCOMPARE(dlg.sheet()->Page(0), dlg.sheet()->transferPage());
        QCOMPARE(dlg.sheet()->Page(1), dlg.sheet()->filesPage());
        QCOMPARE(dlg.sheet()->Page(2), dlg.sheet()->speedPage());
        // The nine is written out, so a value label added to the page fails here until the
        // expectation is changed with it.
        QCOMPARE(Values(*dlg.sheet()->transferPage()), QStringList(9, "--"));
        QCOMPARE(dlg.sheet()->transferPage()->captionLabel(0)->text(), QString("Time elapsed:"));
        QCOMPARE(dlg.sheet()->transferPage()->captionLabel(5)->text(),
                 QString("Download directory:"));
        QCOMPARE(dlg.sheet()->filesPage()->model()->rowCount(), 0);
        QVERIFY(!dlg.isWindow());
        // The files' percents draw their bar; the other columns draw plain text.
        CListCtrlExt* files = dlg.sheet()->filesPage()->list();
        QVERIFY(qobject_cast<CProgressDelegate*>(files->itemDelegateForColumn(kFilePercentColumn)));
        QVERIFY(!qobject_cast<CProgressDelegate*>(files->itemDelegateForColumn(kFileSizeColumn)));

        // Escape in a panel of the page closes nothing.
        nasPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nasPage));
        // A key event that a widget does not handle goes on to its parents, so pressing Escape in
        // the page also tries the widgets around it.
        QTest::keyClick(dlg.sheet()->transferPage(), Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
    }

    // Takes one host through four stages: a first fill, the same task with new figures, the same
    // task with nothing new, and another task. The counted signals and label writes show which of
    // them rebuild rows and which write single cells.
    void switchingTasksRebuildsAndStayingUpdatesCells() {
        CInfoDlg dlg(*session_, 0);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        CTransInfoPage* transfer = dlg.sheet()->transferPage();

        Select(dlg, movies_);
        // The immediate fetch has ended when the call returns, so the stage is free again.
        QCOMPARE(stage().value(), RefreshStage::Idle);
        std::vector<TaskFileRecord> files = SessionFiles();
        QCOMPARE(files.size(), 4u);
        QCOMPARE(ShownIds(*model), IdsOf(files));
        QVERIFY(ShownNames(*model).contains("Lakeside.2019.en.srt"));
        QCOMPARE(transfer->valueLabel(5)->text(), QString("/Download/Movies"));
        QVERIFY(!Values(*transfer).contains("--"));
        // Seeds and peers as whole numbers, the share ratio with two decimals and a point.
        const QRegularExpression whole("^[0-9]+$");
        QVERIFY(whole.match(transfer->valueLabel(2)->text()).hasMatch());
        QVERIFY(whole.match(transfer->valueLabel(7)->text()).hasMatch());
        QVERIFY2(QRegularExpression("^ *[0-9]+\\.[0-9]{2}$")
                     .match(transfer->valueLabel(4)->text())
                     .hasMatch(),
                 qPrintable(transfer->valueLabel(4)->text()));

        // The same task a while later: only cells whose text moved are written.
        const auto before = Progress(*model);
        const QStringList valuesBefore = Values(*transfer);
        const std::uint64_t valueWritesBefore = transfer->valueWrites();
        Advance(120);
        ModelSignals same(model);
        Select(dlg, movies_);
        const auto after = Progress(*model);
        int moved = 0;
        for (const TaskFileRecord& file : SessionFiles()) {
            const auto& [downloaded, percent] = after.at(file.fileId);
            QCOMPARE(downloaded, QString::fromStdU16String(file.downloaded));
            QCOMPARE(percent, QString::fromStdU16String(file.percent));
            // Each text that differs adds one. A file whose downloaded size and percent both moved
            // counts 2, one with a new percent alone counts 1, and the sum is the number of cells
            // that had to be written.
            moved += (before.at(file.fileId).first != downloaded) +
                     (before.at(file.fileId).second != percent);
        }
        // Without any movement the comparison of signals with moved cells would hold as 0 against
        // 0 and show nothing.
        QVERIFY(moved > 0);
        QCOMPARE(same.rowChanges(), 0);
        QCOMPARE(same.layout.count(), 0);
        QCOMPARE(same.changed.count(), moved);
        for (const QList<QVariant>& signal : same.changed) {
            const QModelIndex cell = signal[0].toModelIndex();
            // First and last cell are the same, so one signal stands for one cell and the count
            // above is a count of cells.
            QCOMPARE(signal[1].toModelIndex(), cell);
            QVERIFY(cell.column() == kFileDownloadedColumn || cell.column() == kFilePercentColumn);
        }
        int valuesMoved = 0;
        for (int i = 0; i < CTransInfoPage::kValueCount; ++i)
            valuesMoved += valuesBefore[i] != transfer->valueLabel(i)->text();
        QVERIFY(valuesMoved > 0);
        // The page counts its label writes. Writing a text that had not changed would make this
        // difference larger than the number of moved values.
        QCOMPARE(transfer->valueWrites() - valueWritesBefore, std::uint64_t(valuesMoved));

        // Nothing moved on the NAS: nothing is written at all.
        ModelSignals steady(model);
        const std::uint64_t steadyWrites = transfer->valueWrites();
        Select(dlg, movies_);
        QCOMPARE(steady.changed.count(), 0);
        QCOMPARE(steady.rowChanges() + steady.layout.count(), 0);
        QCOMPARE(transfer->valueWrites(), steadyWrites);

        // Another task: its files, in the order of the reply.
        ModelSignals other(model);
        Select(dlg, anime_);
        files = SessionFiles();
        QCOMPARE(files.size(), 2u);
        QCOMPARE(ShownIds(*model), IdsOf(files));
        // One reset replaces the whole list, so a view does not pass through a mix of both tasks'
        // files.
        QCOMPARE(other.reset.count(), 1);
        QVERIFY(ShownNames(*model).contains(QString::fromUtf8("日本語.srt")));
        QVERIFY(!ShownNames(*model).contains("Lakeside.2019.en.srt"));
    }

    void folderPathShowsTheFileNameAlone() {
        CInfoDlg dlg(*session_, 0);
        Select(dlg, movies_);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        int inFolders = 0;
        for (const TaskFileRecord& file : SessionFiles()) {
            const QString path = QString::fromStdU16String(file.fileName);
            const int row = model->RowOfFile(file.fileId);
            QVERIFY(row >= 0);
            const QString shown = model->index(row, kFileNameColumn).data().toString();
            QVERIFY2(!shown.contains('/'), qPrintable(shown));
            QVERIFY(path.endsWith(shown));
            if (path.contains('/')) {
                ++inFolders;
                // The section after the last slash is the bare name: "a/b/c.srt" gives "c.srt".
                QCOMPARE(shown, path.section('/', -1));
            }
        }
        // Makes sure the sample task really has files in folders, as the loop would pass with
        // plain names alone.
        QVERIFY(inFolders >= 2);
    }

    void wantedChangeSwapsTheImageAndMovesTheRowSortedByWanted() {
        CInfoDlg dlg(*session_, 0);
        dlg.resize(900, 300);
        dlg.show();
        // The files page must be in front and the window exposed, or the click on its header would
        // have nothing to land on.
        dlg.sheet()->SetActivePage(1);
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CContentPage* page = dlg.sheet()->filesPage();
        FileListModel* model = page->model();
        Select(dlg, movies_);
        const QList<qlonglong> replyOrder = ShownIds(*model);

        ClickHeader(page->list(), kFileWantedColumn);
        QCOMPARE(page->sortColumn(), int(kFileWantedColumn));
        QCOMPARE(page->sortDirection(), 1);
        QCOMPARE(ShownIds(*model), replyOrder);  // every file wanted: nothing moves

        // The last file is the one to change, because its move to the top is then easy to tell: in
        // direction 1 the unwanted files come before the wanted ones.
        const qlonglong last = replyOrder.back();
        const std::u16string unwanted =
            FromUtf8("id=" + std::to_string(movies_) + "&file_unwanted=" + std::to_string(last));
        QVERIFY(session_->RunRequest(RequestKind::TorrentSet, args::Text{unwanted}, nullptr, true));

        // The spies start after the change on the NAS and before the refresh, since the model
        // learns of the change from the next fetch.
        ModelSignals spies(model);
        Select(dlg, movies_);
        // The row moves by a single layout change, with no row removed or inserted, which lets a
        // view keep its selection on the file.
        QCOMPARE(spies.rowChanges(), 0);
        QCOMPARE(spies.layout.count(), 1);
        QCOMPARE(model->Row(0).fileId, last);
        const QModelIndex image = model->index(0, kFileWantedColumn);
        QCOMPARE(image.data(FileListModel::kWantedRole).toBool(), false);
        QCOMPARE(image.data(Qt::DecorationRole).value<QPixmap>().toImage(),
                 page->list()->StripImage(1).toImage());
        QCOMPARE(
            model->index(1, kFileWantedColumn).data(Qt::DecorationRole).value<QPixmap>().toImage(),
            page->list()->StripImage(0).toImage());
        // Image 0 stands for wanted and 1 for unwanted. If the two looked alike, both comparisons
        // above would pass even with the images swapped.
        QVERIFY(page->list()->StripImage(0).toImage() != page->list()->StripImage(1).toImage());
    }

    void wantedChangeUnsortedKeepsThePlace() {
        CInfoDlg dlg(*session_, 0);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        Select(dlg, movies_);
        const QList<qlonglong> replyOrder = ShownIds(*model);
        // The 0 is a file id and not a row, which is why the check below finds the row through
        // RowOfFile.
        const std::u16string unwanted =
            FromUtf8("id=" + std::to_string(movies_) + "&file_unwanted=0");
        QVERIFY(session_->RunRequest(RequestKind::TorrentSet, args::Text{unwanted}, nullptr, true));
        ModelSignals spies(model);
        Select(dlg, movies_);
        QCOMPARE(ShownIds(*model), replyOrder);
        // No header was clicked, so there is no sort to renew, and the changed cell alone is no
        // reason for a layout change.
        QCOMPARE(spies.layout.count(), 0);
        QCOMPARE(spies.rowChanges(), 0);
        QCOMPARE(model->index(model->RowOfFile(0), kFileWantedColumn)
                     .data(FileListModel::kWantedRole)
                     .toBool(),
                 false);
    }

    void nameHeaderTwiceSortsDescendingThenAscending() {
        CInfoDlg dlg(*session_, 0);
        dlg.resize(900, 300);
        dlg.show();
        dlg.sheet()->SetActivePage(1);
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CContentPage* page = dlg.sheet()->filesPage();
        Select(dlg, movies_);
        // Sign 1 asks for names that never rise from row to row, sign -1 for names that never
        // fall. For "b" before "a" the comparison is positive, so it passes with 1 and fails with
        // -1. Case is ignored and equal names pass both ways.
        auto ordered = [&](int sign) {
            const QStringList names = ShownNames(*page->model());
            for (int i = 1; i < names.size(); ++i) {
                if (sign * names[i - 1].compare(names[i], Qt::CaseInsensitive) < 0) return false;
            }
            return true;
        };
        QVERIFY(!ordered(1) || !ordered(-1));  // the reply order is neither

        ClickHeader(page->list(), kFileNameColumn);
        QVERIFY2(ordered(1), qPrintable(ShownNames(*page->model()).join(", ")));
        QHeaderView* header = page->list()->horizontalHeader();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), int(kFileNameColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        ClickHeader(page->list(), kFileNameColumn);
        QVERIFY2(ordered(-1), qPrintable(ShownNames(*page->model()).join(", ")));
        // The arrow follows the page's direction: 1 is shown as Qt's descending order and -1 as
        // ascending, for whichever column is sorted.
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(page->sortDirection(), -1);

        // Another column starts at direction 1 and takes the arrow.
        ClickHeader(page->list(), kFileSizeColumn);
        QCOMPARE(page->sortDirection(), 1);
        QCOMPARE(header->sortIndicatorSection(), int(kFileSizeColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // The sort holds when another task's files come in.
        Select(dlg, anime_);
        const FileListModel& model = *page->model();
        for (int row = 1; row < model.rowCount(); ++row) {
            // The comparison itself gives the order of direction 1, so each row may be at most
            // equal to the next; files of the same size give 0.
            QVERIFY(CompareFileRows(model.Row(row - 1), model.Row(row), kFileSizeColumn) <= 0);
        }
    }

    void detailsOfAnotherTypeShowDashes() {
        CInfoDlg dlg(*session_, 0);
        Select(dlg, movies_);
        CTransInfoPage* transfer = dlg.sheet()->transferPage();
        QVERIFY(!Values(*transfer).contains("--"));
        for (const char16_t* type : {u"HTTP", u"FTP", u""}) {
            // Fills the page anew in each round. Otherwise the dashes left by the round before
            // would satisfy the check.
            Select(dlg, movies_);
            // The number stays the same and the type alone changes, so it must be the type that
            // decides between figures and dashes.
            dlg.SetTask(movies_, type);
            Advance(10);
            dlg.OnDetailsRefresh();
            QCOMPARE(Values(*transfer), QStringList(9, "--"));
        }
    }

    void clearDetailsEmptiesBothPages() {
        CInfoDlg dlg(*session_, 0);
        Select(dlg, movies_);
        QVERIFY(dlg.sheet()->filesPage()->model()->rowCount() > 0);
        dlg.ClearDetails();
        QCOMPARE(Values(*dlg.sheet()->transferPage()), QStringList(9, "--"));
        QCOMPARE(dlg.sheet()->filesPage()->model()->rowCount(), 0);
        // The same task again fills the rows again, though the NAS updated its list in place.
        Select(dlg, movies_);
        // The clear must also forget what was shown last. If the host still took the task for the
        // one on display, it would look for cells to update in a list without rows.
        QCOMPARE(ShownIds(*dlg.sheet()->filesPage()->model()), IdsOf(SessionFiles()));
    }

    void failedImmediateFetchLeavesThePages() {
        CInfoDlg dlg(*session_, 0);
        CTransInfoPage* transfer = dlg.sheet()->transferPage();
        FileListModel* model = dlg.sheet()->filesPage()->model();
        Select(dlg, movies_);
        const QStringList values = Values(*transfer);
        const auto progress = Progress(*model);
        // The NAS now has newer figures, so pages that stay the same mean that the failed reply
        // was not used, and not that nothing had moved.
        Advance(120);

        sim_->SetFailure("torrent-info", sim::FailMode::Fail);
        ModelSignals failed(model);
        dlg.OnDetailsRefresh();
        QCOMPARE(Values(*transfer), values);
        QCOMPARE(Progress(*model), progress);
        QCOMPARE(failed.changed.count() + failed.rowChanges() + failed.layout.count(), 0);
        // A failed fetch must free the stage as well, or the fetches further down would be turned
        // away.
        QCOMPARE(stage().value(), RefreshStage::Idle);

        // A fetch the session refuses before sending (no connection) leaves the stage free too.
        sim_->ClearFailures();
        // The simulator answers again, so from here on it is the session's own status that stops
        // the request.
        session_->SetStatus(ConnectionStatus::Unreachable);
        dlg.OnDetailsRefresh();
        QCOMPARE(Values(*transfer), values);
        QCOMPARE(stage().value(), RefreshStage::Idle);
        session_->SetStatus(ConnectionStatus::Connected);

        Select(dlg, movies_);
        // Shows that the pages were waiting for a good reply: the same task now brings in the
        // progress of the 120 seconds.
        QVERIFY(Progress(*model) != progress);
        // These spies have run since before the first failure, so this covers the successful fetch
        // too, which updated cells and left the rows alone.
        QCOMPARE(failed.rowChanges(), 0);
    }

    void backgroundFetchIsAppliedWhenItReports() {
        CInfoDlg dlg(*session_, 0);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        CTransInfoPage* transfer = dlg.sheet()->transferPage();
        // Sets the task without asking for a refresh, so the rows can come from the posted request
        // alone.
        dlg.SetTask(movies_, u"BT");
        QVERIFY(PostDetails(dlg));
        // The report arrives through the event loop, so the check has to poll. It waits for the
        // stage as well as the rows, because the next post needs it to be Idle.
        QTRY_VERIFY(model->rowCount() > 0 && stage().Is(RefreshStage::Idle));
        QCOMPARE(ShownIds(*model), IdsOf(SessionFiles()));
        QCOMPARE(transfer->valueLabel(5)->text(), QString("/Download/Movies"));
        // Only the request went out; the host fetched nothing of its own.
        int infos = 0;
        for (const sim::LoggedRequest& request : sim_->Requests())
            infos += request.act == "torrent-info";
        // The simulator is new for this case and init() asks for no details, so the count needs no
        // starting value taken off.
        QCOMPARE(infos, 1);

        // The next tick for the same task updates cells in place.
        Advance(120);
        ModelSignals next(model);
        QVERIFY(PostDetails(dlg));
        QTRY_VERIFY(next.changed.count() > 0 && stage().Is(RefreshStage::Idle));
        QCOMPARE(next.rowChanges(), 0);
        for (const TaskFileRecord& file : SessionFiles()) {
            const FileRow& row = model->Row(model->RowOfFile(file.fileId));
            QCOMPARE(row.percent, QString::fromStdU16String(file.percent));
        }
        // The sink is not emptied between cases, so in a full run this also says that the failed
        // immediate fetches of the earlier case showed no message.
        QVERIFY(sink_.ids().empty());
    }

    void immediateRefreshWhileABackgroundFetchRunsWaitsForIt() {
        CInfoDlg dlg(*session_, 0);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        dlg.SetTask(movies_, u"BT");
        // Holds the reply back so that the refresh two lines on is sure to meet a fetch under way.
        sim_->SetReplyDelay(std::chrono::milliseconds(300));
        QVERIFY(PostDetails(dlg));
        dlg.OnDetailsRefresh();  // under way: nothing fetched, nothing shown yet
        QCOMPARE(model->rowCount(), 0);
        QTRY_VERIFY(model->rowCount() > 0 && stage().Is(RefreshStage::Idle));
        int infos = 0;
        for (const sim::LoggedRequest& request : sim_->Requests())
            infos += request.act == "torrent-info";
        // One request serves both: the refresh neither sent its own nor left one to be sent later.
        QCOMPARE(infos, 1);
    }

    void replyOfAClearedTaskIsNotShown() {
        CInfoDlg dlg(*session_, 0);
        FileListModel* model = dlg.sheet()->filesPage()->model();
        Select(dlg, movies_);
        Advance(30);
        sim_->SetReplyDelay(std::chrono::milliseconds(300));
        QVERIFY(PostDetails(dlg));
        dlg.ClearDetails();  // an HTTP task was chosen while the request ran
        // Made after the clear, so the removal of the old rows is not counted, just what the late
        // reply might do.
        ModelSignals spies(model);
        // A reply that is not shown must still free the stage, which the choice of the next task
        // depends on.
        QTRY_VERIFY(stage().Is(RefreshStage::Idle));
        // That something does not happen cannot be polled for, so a report still in the queue gets
        // a moment to arrive.
        QTest::qWait(50);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(spies.rowChanges(), 0);
        QCOMPARE(Values(*dlg.sheet()->transferPage()), QStringList(9, "--"));

        // Choosing a task again fetches at once.
        sim_->SetReplyDelay(std::chrono::milliseconds(0));
        Select(dlg, anime_);
        QCOMPARE(stage().value(), RefreshStage::Idle);
        QCOMPARE(ShownIds(*model), IdsOf(SessionFiles()));
        QCOMPARE(model->rowCount(), 2);
    }

    void shutdownDropsTheReportOfARunningFetch() {
        // Held by pointer so that the case can destroy the host itself, after the monitor has
        // stopped. cleanup() stops the monitor once more, so StopMonitor has to bear a second
        // call.
        auto dlg = std::make_unique<CInfoDlg>(*session_, 0);
        dlg->SetTask(movies_, u"BT");
        sim_->SetReplyDelay(std::chrono::milliseconds(300));
        QVERIFY(PostDetails(*dlg));
        // Must come before StopMonitor, which keeps this thread waiting for the worker. A worker
        // that waited in turn for the host to take its report would never finish.
        dlg->Shutdown();
        // The page waits for its requests without running the event loop: the report must not
        // hold the worker.
        session_->StopMonitor();
        QCOMPARE(dlg->sheet()->filesPage()->model()->rowCount(), 0);
        QCOMPARE(Values(*dlg->sheet()->transferPage()), QStringList(9, "--"));
        dlg.reset();
        // Lets the event loop run with the host gone, so that a report still queued for it would
        // come up here.
        QTest::qWait(50);
    }

    // The files of a window at the first start's size: sizes and percents whole, the names
    // taking the width left (a cut name shows whole in its tool tip).
    void filesTabShowsItsNumbersWhole() {
        QWidget nasPage;
        CInfoDlg dlg(*session_, 0, &nasPage);
        dlg.sheet()->SetActivePage(1);
        nasPage.resize(684, 180);
        // No layout ties the host to its parent in this case, so both are given the size.
        dlg.resize(684, 180);
        nasPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nasPage));
        Select(dlg, movies_);
        CListCtrlExt* files = dlg.sheet()->filesPage()->list();
        const QAbstractItemModel* model = files->model();
        QTRY_VERIFY(model->rowCount() > 0);
        // The columns get their widths when the resize and the new rows have been handled, so the
        // check polls until they fill the list.
        QTRY_FILLS_WIDTH(files, files->horizontalHeader()->length());
        for (int row = 0; row < model->rowCount(); ++row) {
            // The name column is left out, because it takes what the others leave and may be cut.
            for (int column : {kFileSizeColumn, kFileDownloadedColumn, kFilePercentColumn}) {
                QVERIFY2(!IsCellTextCut(files, model->index(row, column)),
                         qPrintable(model->index(row, column).data().toString()));
            }
        }
        QVERIFY(ShowsElidedTextTips(files));
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared, with init() and cleanup() around each case.
QTEST_MAIN(InfoDlgSimTest)
#include "info_dlg_sim_test.moc"
