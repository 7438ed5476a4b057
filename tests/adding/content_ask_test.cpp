// The content dialog against a simulated NAS: the torrent-add body the NAS receives and the task
// it makes, a refused add, the torrent-set body of an edit, the header sorting, the selected size
// after clicks, and the file index of each row wherever the row has moved.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "core/text/text_codec.h"
#include "core/values/value_format.h"
#include "sim/bencode/torrent_maker.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/content_file_model.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using testing::ScriptedSink;
using testing::SimNas;

namespace {

// The number of the message text that the sink counts after a refused add.
constexpr int kTextAddFailed = 252;
constexpr const char16_t* kFolder = u"/Download/Movies";

// The torrent's files in reply order; sorted by name they run 1 0 2 3, by size 2 3 0 1.
const std::vector<sim::TorrentFile> kFiles = {
    {"b-roll.mov", 1500000},      // 1.5 MB
    {"Alpha.txt", 500},           // 0.5 KB
    {"charlie.iso", 2000000000},  // 2 GB
    {"delta.nfo", 900000000},     // 900 MB
};
// The sum of the four sizes above: 1500000 + 500 + 2000000000 + 900000000. It has to change with
// kFiles.
constexpr std::uint64_t kAllBytes = 2901500500;

using Order = std::vector<std::int64_t>;

// The file index of every row, top to bottom.
Order ShownIndexes(const ContentFileModel& model) {
    // A row without a file shows as -1, an index that none of the expected orders contains, so the
    // comparison fails instead of reading an empty optional.
    Order shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(model.FileIndex(row).value_or(-1));
    return shown;
}

// Sorts as a user does, with a mouse press in the middle of the column's header. The header's
// viewport takes the click, so the position must be in viewport coordinates, which allow for
// scrolling.
void ClickHeader(CListCtrlExt* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// A click on the check box of the row's name cell, where the style draws it.
void ClickCheckBox(CListCtrlExt* list, int row) {
    const QModelIndex cell = list->model()->index(row, ContentFileModel::kNameColumn);
    // `row` is the row as shown now, not a file index. The cell has to be scrolled into view
    // first, because the click is sent to a position inside the viewport.
    list->scrollTo(cell);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(cell);
    // The style lays out the check box from this option. Without the indicator feature it reserves
    // no place for a box, and the click would miss; text and font are filled in because they take
    // part in the same layout.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = cell.data(Qt::CheckStateRole).value<Qt::CheckState>();
    option.text = cell.data().toString();
    option.font = list->font();
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Formats an expected byte count with the application's own formatter, so size checks compare the
// text the user sees and follow its rounding.
QString Shown(std::uint64_t bytes) {
    return QString::fromStdU16String(FormatBytes(bytes));
}

}  // namespace

// Drives the real dialog with clicks and then looks at both ends: the widgets and model on one
// side, the requests logged and tasks kept by the simulated NAS on the other. One NAS and one
// session serve all the tests, so tasks made by one test are still there in the next.
class ContentAskTest : public QObject {
    Q_OBJECT

  private:
    // Uploads a .torrent with kFiles named `name` (each test its own: the NAS lists a torrent
    // once) and returns the item as the NAS described it.
    UploadItem Upload(const std::string& name) {
        sim::TorrentLayout layout;
        layout.name = name;
        layout.files = kFiles;
        layout.multiFile = true;
        const QString path = folder_.filePath(QString::fromStdString(name) + ".torrent");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        const std::string bytes = sim::MakeTorrentFile(layout);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // The upload request is given the path and not the bytes, so QFile's buffer must be
        // written out before it runs.
        file.close();
        UploadItem item;
        item.source = path.toStdU16String();
        // The request's outcome goes into `uploaded` and the NAS's description into
        // `item.torrent`. Callers check `uploaded` before they open a dialog on the item.
        item.uploaded = session_->RunRequest(
            RequestKind::TorrentUpload,
            args::Upload{item.source, QFileInfo(path).fileName().toStdU16String()}, &item.torrent,
            true);
        return item;
    }
    // The bodies of all logged requests with this act, oldest first. The log grows until
    // ClearRequests, so a test that counts bodies has to clear it at the right moment.
    std::vector<std::string> Bodies(const std::string& act) const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : nas_->Requests()) {
            if (r.act == act) bodies.push_back(r.body);
        }
        return bodies;
    }
    // The id of the NAS's BitTorrent task named `name`; empty when it has none.
    std::u16string TaskId(const std::string& name) {
        // Fetches the list anew, as the session's records know a new task only after a list
        // request. A failed request gives the same empty id as a missing task.
        if (!session_->RunRequest(RequestKind::TorrentList, args::TaskList{}, nullptr, true))
            return {};
        return session_->records().tasks().Read([&](const TaskState& state) {
            for (const TaskRecord& task : state.list.tasks) {
                // The kind is compared too, because HTTP and FTP tasks are numbered separately and
                // their ids can equal a torrent's.
                if (task.type == u"BT" && task.name == FromUtf8(name)) return task.taskKey;
            }
            return std::u16string();
        });
    }
    // An existing task as the Edit command reads it: torrent-info by its id.
    UploadItem Existing(const std::u16string& id, const std::string& name) {
        UploadItem item;
        item.taskId = id;
        item.taskName = FromUtf8(name);
        item.uploaded = session_->RunRequest(RequestKind::TorrentInfoByText, args::Text{id},
                                             &item.torrent, true);
        return item;
    }
    std::unique_ptr<CTaskContentAskDlg> Open(UploadItem& item, bool existing) {
        auto dialog = std::make_unique<CTaskContentAskDlg>(nullptr, *session_, item, existing,
                                                           std::u16string(kFolder));
        // Shown without running a modal loop, so control returns at once and the test presses the
        // buttons itself. The clicks on header and check boxes also need a window that has been
        // laid out.
        dialog->show();
        return dialog;
    }

    QTemporaryDir folder_;
    // Not owned here; init() sets it again before each test function.
    ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_;
    // Declared before the session, which keeps a pointer to the hooks as its message sink. Members
    // go in reverse order, so the session is gone before the hooks are.
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;

  private slots:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running
    // against a NAS that is not there.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        const std::string error = testing::StartSampleNas(nas_, hooks_, session_);
        QVERIFY2(error.empty(), error.c_str());
    }

    void init() { sink_ = testing::ResetSampleNas(*nas_); }

    // Each case's name is also the torrent's name, so the two uploads are different torrents and
    // the second is not refused as already listed.
    void okAddsTheTaskWithTheUncheckedFiles() {
        struct Case {
            const char* name;
            bool deselectAll;
            bool topOfQueue;
            std::string queuePair;
            std::string unwanted;
            std::vector<bool> wanted;  // the files of the task the NAS made
        };
        const Case cases[] = {
            {"every file, top of queue",
             false,
             true,
             "enable_top_queue=true",
             "file_unwanted=",
             {true, true, true, true}},
            {"deselect all",
             true,
             false,
             "enable_top_queue=false",
             "file_unwanted=0,1,2,3,",
             {false, false, false, false}},
        };
        for (const Case& c : cases) {
            // Forgets the previous case's requests; otherwise the second round would find two
            // torrent-add bodies where one is expected.
            nas_->sim().ClearRequests();
            UploadItem item = Upload(c.name);
            QVERIFY2(item.uploaded, c.name);
            auto dialog = Open(item, false);
            QCOMPARE(dialog->folder(), QString::fromStdU16String(kFolder));
            QCOMPARE(dialog->nameValue()->text(), QString::fromStdString(c.name));
            QCOMPARE(dialog->sizeValue()->text(),
                     QString::fromStdU16String(item.torrent.totalSize));
            QCOMPARE(dialog->fileModel().rowCount(), 4);
            // All four files start out checked, in reply order, before any click.
            QCOMPARE(dialog->fileModel().FileIndexes(true), (Order{0, 1, 2, 3}));
            QVERIFY(dialog->browseButton()->isEnabled());
            if (c.deselectAll) dialog->deselectAllButton()->click();
            dialog->topOfQueueBox()->setChecked(c.topOfQueue);
            dialog->okButton()->click();
            QVERIFY2(dialog->result() == QDialog::Accepted, c.name);

            const std::vector<std::string> bodies = Bodies("torrent-add");
            QCOMPARE(bodies.size(), size_t{1});
            const std::string& body = bodies[0];
            // The torrent reference is chosen by the NAS, so the check stops after its encoded
            // leading slash.
            QVERIFY2(body.starts_with("download_dir=%2FDownload%2FMovies&" + c.queuePair +
                                      "&torrent=%2F"),
                     body.c_str());
            // The list of unwanted files closes the body, so comparing the end also shows that no
            // further index follows. Each index has a comma after it, and with every file wanted
            // the name is still sent with an empty value.
            QVERIFY2(body.ends_with("&" + c.unwanted), body.c_str());

            // The body alone does not prove that the NAS understood it, so the task is looked up
            // and its files are read back.
            const std::u16string id = TaskId(c.name);
            QVERIFY2(!id.empty(), c.name);
            const UploadItem task = Existing(id, c.name);
            QVERIFY(task.uploaded);
            std::vector<bool> wanted;
            for (const TaskFileRecord& file : task.torrent.files)
                wanted.push_back(file.wanted);
            QVERIFY2(wanted == c.wanted, c.name);
        }
        QVERIFY(sink_->seen().empty());
    }

    // The window says what it does, and the folder label says whose folder it shows: this
    // torrent's (or this task's), not the NAS's default one.
    void titleAndFolderLabelSayWhatTheDialogDoes() {
        struct Case {
            bool existing;
            QString title;
        };
        UploadItem added = Upload("titled task");
        QVERIFY(added.uploaded);
        auto adding = Open(added, false);
        adding->okButton()->click();
        QVERIFY(adding->result() == QDialog::Accepted);
        const std::u16string id = TaskId("titled task");
        QVERIFY(!id.empty());
        for (const Case& c : {Case{false, QStringLiteral("Add Download Task")},
                              Case{true, QStringLiteral("Edit Download Task")}}) {
            // The edit case reads the task made above. The add case needs a torrent of another
            // name, because the NAS already lists "titled task".
            UploadItem item = c.existing ? Existing(id, "titled task") : Upload("titled again");
            QVERIFY(item.uploaded);
            auto dialog = Open(item, c.existing);
            QCOMPARE(dialog->windowTitle(), c.title);
            QCOMPARE(dialog->folderLabel()->text(),
                     QStringLiteral("Download folder of this torrent:"));
            QVERIFY(dialog->folderLabel()->text() != UiText(common_text::kDefaultFolder));
            dialog->reject();
        }
    }

    void aRefusedAddKeepsTheDialogOpen() {
        UploadItem item = Upload("refused once");
        QVERIFY(item.uploaded);
        auto dialog = Open(item, false);
        // Makes the simulated NAS refuse torrent-add until the failures are cleared. The upload
        // above has to come first, since the dialog needs its result.
        nas_->sim().SetFailure("torrent-add", sim::FailMode::Fail);
        dialog->okButton()->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->result() != QDialog::Accepted);
        QCOMPARE(sink_->Count(kTextAddFailed), 1);
        QVERIFY(TaskId("refused once").empty());

        // Another try once the NAS takes it.
        nas_->sim().ClearFailures();
        dialog->okButton()->click();
        QVERIFY(dialog->result() == QDialog::Accepted);
        // The refused request was logged as well, and clearing the failures leaves the log alone:
        // one refused plus one accepted makes two.
        QCOMPARE(Bodies("torrent-add").size(), size_t{2});
        QVERIFY(!TaskId("refused once").empty());
    }

    void anEditLeavesTheTorrentSetBody() {
        // A task whose file 1 is not wanted.
        UploadItem added = Upload("edited task");
        QVERIFY(added.uploaded);
        auto adding = Open(added, false);
        // No header has been clicked yet, so the rows are in reply order and row 1 is file 1,
        // Alpha.txt with 500 bytes.
        ClickCheckBox(adding->fileList(), 1);
        QVERIFY(!adding->fileModel().IsChecked(1));
        adding->okButton()->click();
        QVERIFY(adding->result() == QDialog::Accepted);
        const std::u16string id = TaskId("edited task");
        QVERIFY(!id.empty());

        UploadItem item = Existing(id, "edited task");
        QVERIFY(item.uploaded);
        auto dialog = Open(item, true);
        QVERIFY(!dialog->folderEdit()->isEnabled());
        QVERIFY(!dialog->browseButton()->isEnabled());
        QVERIFY(!dialog->topOfQueueBox()->isEnabled());
        QCOMPARE(dialog->folder(), QString::fromStdU16String(kFolder));
        QCOMPARE(dialog->fileModel().FileIndexes(false), Order{1});
        QCOMPARE(dialog->sizeValue()->text(), Shown(kAllBytes - 500));

        ClickCheckBox(dialog->fileList(), 1);  // wanted again
        ClickCheckBox(dialog->fileList(), 0);
        ClickCheckBox(dialog->fileList(), 3);
        // File 1 is checked again, files 0 and 3 no longer are. That leaves 500 bytes of file 1
        // and 2000000000 of file 2.
        QCOMPARE(dialog->sizeValue()->text(), Shown(500 + 2000000000));
        nas_->sim().ClearRequests();
        dialog->okButton()->click();
        QVERIFY(dialog->result() == QDialog::Accepted);
        QVERIFY(Bodies("torrent-set").empty());  // the caller sends it
        // An edit names both sets, so a file that was unwanted before, like file 1 here, is
        // switched back on explicitly.
        const std::u16string expected =
            u"id=" + id + u"&download_dir=%2FDownload%2FMovies&file_unwanted=0,3,&file_wanted=1,2,";
        QCOMPARE(dialog->acceptedBody(), expected);

        // Plays the caller's part and sends the accepted body, so that the NAS itself confirms
        // that it reads the text as meant.
        QVERIFY(session_->RunRequest(RequestKind::TorrentSet, args::Text{dialog->acceptedBody()},
                                     nullptr, true));
        const UploadItem after = Existing(id, "edited task");
        std::vector<bool> wanted;
        for (const TaskFileRecord& file : after.torrent.files)
            wanted.push_back(file.wanted);
        QCOMPARE(wanted, (std::vector<bool>{false, true, true, false}));
    }

    void headerClicksSortAndRowsKeepTheirFiles() {
        UploadItem item = Upload("sorted");
        QVERIFY(item.uploaded);
        auto dialog = Open(item, false);
        const ContentFileModel& model = dialog->fileModel();
        QHeaderView* header = dialog->fileList()->horizontalHeader();
        struct Step {
            int column;
            Order shown;
            int direction;
            Qt::SortOrder arrow;
        };
        // Direction 1 stands for the first click on a column, not for ascending: names start with
        // A, sizes with the largest. A second click on the same column gives -1, and coming back
        // to a column starts at 1 again. Sizes are ordered by value; as plain texts "900 MB" would
        // come before "2 GB" in the descending order.
        const Step steps[] = {
            {ContentFileModel::kNameColumn, {1, 0, 2, 3}, 1, Qt::AscendingOrder},
            {ContentFileModel::kNameColumn, {3, 2, 0, 1}, -1, Qt::DescendingOrder},
            {ContentFileModel::kSizeColumn, {2, 3, 0, 1}, 1, Qt::DescendingOrder},
            {ContentFileModel::kSizeColumn, {1, 0, 3, 2}, -1, Qt::AscendingOrder},
            {ContentFileModel::kNameColumn, {1, 0, 2, 3}, 1, Qt::AscendingOrder},
            {ContentFileModel::kSizeColumn, {2, 3, 0, 1}, 1, Qt::DescendingOrder},
        };
        for (const Step& step : steps) {
            ClickHeader(dialog->fileList(), step.column);
            QCOMPARE(ShownIndexes(model), step.shown);
            QCOMPARE(dialog->sortColumn(), step.column);
            QCOMPARE(dialog->sortDirection(), step.direction);
            QVERIFY(header->isSortIndicatorShown());
            QCOMPARE(header->sortIndicatorSection(), step.column);
            QCOMPARE(header->sortIndicatorOrder(), step.arrow);
        }

        // Sorted largest first: the top row is file 2 (2 GB), the last file 1 (0.5 KB).
        ClickCheckBox(dialog->fileList(), 0);
        QCOMPARE(dialog->sizeValue()->text(), Shown(kAllBytes - 2000000000));
        ClickCheckBox(dialog->fileList(), 3);
        QCOMPARE(dialog->sizeValue()->text(), Shown(kAllBytes - 2000000000 - 500));
        dialog->deselectAllButton()->click();
        QCOMPARE(dialog->sizeValue()->text(), QStringLiteral("0 KB"));
        // Row 1 is file 3 in this order, so its 900000000 bytes are all that is selected.
        ClickCheckBox(dialog->fileList(), 1);
        QCOMPARE(dialog->sizeValue()->text(), Shown(900000000));
        dialog->selectAllButton()->click();
        QCOMPARE(dialog->sizeValue()->text(), Shown(kAllBytes));
        ClickCheckBox(dialog->fileList(), 0);
        ClickCheckBox(dialog->fileList(), 3);
        // Unchecked rows in row order: 2 GB first, then 0.5 KB.
        ClickHeader(dialog->fileList(), ContentFileModel::kNameColumn);  // rows 1 0 2 3 now
        nas_->sim().ClearRequests();
        dialog->okButton()->click();
        QVERIFY(dialog->result() == QDialog::Accepted);
        const std::vector<std::string> bodies = Bodies("torrent-add");
        QCOMPARE(bodies.size(), size_t{1});
        QVERIFY2(bodies[0].ends_with("&file_unwanted=1,2,"), bodies[0].c_str());
    }

    void selectAllIsOneAnnouncement() {
        UploadItem item;
        // Half of the 500 files start unwanted, so selecting all has real changes to make. The
        // item is filled by hand, without an upload.
        for (int i = 0; i < 500; ++i) {
            item.torrent.files.push_back(
                {i, u"f" + FromUtf8(std::to_string(i)), u"1 KB", {}, {}, i % 2 == 0});
        }
        auto dialog = Open(item, true);
        int announcements = 0;
        connect(&dialog->fileModel(), &QAbstractItemModel::dataChanged,
                [&announcements] { ++announcements; });
        dialog->selectAllButton()->click();
        // One signal covers the whole list; a signal per row would make the view and the size
        // label do their work hundreds of times.
        QCOMPARE(announcements, 1);
        QCOMPARE(dialog->sizeValue()->text(), QStringLiteral("500 KB"));
        dialog->deselectAllButton()->click();
        // The counter is not reset, so the second button adds exactly one.
        QCOMPARE(announcements, 2);
        QCOMPARE(dialog->sizeValue()->text(), QStringLiteral("0 KB"));
    }

    // A row's file is the first one with its name and size: two files alike both give the first
    // one's index; the index is the file's own, not its place in the list.
    void rowsFindTheirFileByNameAndSize() {
        struct Case {
            const char* name;
            std::vector<TaskFileRecord> files;
            std::u16string unwanted;
            std::u16string wanted;
        };
        const auto file = [](std::int64_t id, const char16_t* name, const char16_t* size,
                             bool wanted) {
            return TaskFileRecord{id, name, size, {}, {}, wanted};
        };
        // In the first case the ids 5 and 9 differ from the places 0 and 1, so a body built from
        // row numbers would fail. In the second, the unchecked row of file 1 finds file 0 by name
        // and size, which puts 0 in both lists and leaves 1 out.
        const Case cases[] = {
            {"ids of their own",
             {file(5, u"a", u"1 KB", true), file(9, u"b", u"1 KB", false)},
             u"9,",
             u"5,"},
            {"two files alike",
             {file(0, u"a", u"1 KB", true), file(1, u"a", u"1 KB", false),
              file(2, u"b", u"2 KB", true)},
             u"0,",
             u"0,2,"},
            {"same name, other size",
             {file(0, u"a", u"1 KB", false), file(1, u"a", u"2 KB", true)},
             u"0,",
             u"1,"},
            {"no files", {}, u"", u""},
        };
        for (const Case& c : cases) {
            UploadItem item;
            item.taskId = u"7";
            // Differs from the folder that Open() passes in, so the body below shows that an edit
            // uses the task's own folder. The space checks the encoding: %20, not a plus sign.
            item.torrent.downloadFolder = u"/x y";
            item.torrent.files = c.files;
            auto dialog = Open(item, true);
            dialog->okButton()->click();
            QVERIFY2(dialog->result() == QDialog::Accepted, c.name);
            QCOMPARE(dialog->acceptedBody(), u"id=7&download_dir=%2Fx%20y&file_unwanted=" +
                                                 c.unwanted + u"&file_wanted=" + c.wanted);
        }
    }

    void cleanupTestCase() {
        // The session goes before the NAS it is logged in to.
        session_.reset();
        nas_.reset();
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Built before the application and destroyed after it, so it is in place for the application's
    // whole life. The test object comes last, so its session and hooks are gone before the
    // application ends.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::ContentAskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "content_ask_test.moc"
