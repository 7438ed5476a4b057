// The torrent upload flows against a simulated NAS: the several-torrent wizard in auto add and
// manual check, what its result list shows and lets the user change, what reaches the NAS after
// Finish, the single-item flow, and the progress window that closes by itself.
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "api/session/nas_session.h"
#include "api/upload/upload_job.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/modal_driver.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/multi_check_page.h"
#include "ui/adding/t_up_result_page.h"
#include "ui/adding/t_upload_sheet.h"
#include "ui/adding/up_wait_dialog.h"
#include "ui/adding/upload_flow.h"
#include "ui/app/ornell_app.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using testing::SimNas;
using Icon = CTUpResultPage::RowIcon;

namespace {

// Stands in for the content dialog: it notes the source of each item it is handed and returns
// false at once, so no dialog opens. The sources are the same texts given to Job(), which is why
// tests can compare `asked` with the file paths they wrote.
class RecordingAsker : public ContentAsker {
  public:
    bool AskContents(UploadItem& item, const std::u16string&) override {
        asked.push_back(QString::fromStdU16String(item.source));
        return false;
    }
    QStringList asked;
};

// What the result page showed once its work was done.
struct ResultSeen {
    // Set only once the result page has been reached with both of its buttons present. Tests check
    // it because the other fields otherwise still hold their defaults, and an empty list or a
    // false flag would say nothing about the page.
    bool finished = false;
    QStringList names;
    std::vector<Icon> icons;
    QStringList reasons;
    bool reasonColumnShown = false;
    // Pixels, taken at the same moment. A hidden column has width 0, so the two are compared only
    // when the Reason column is shown.
    int nameWidth = 0, reasonWidth = 0;
    QString caption;
    bool doneLegendShown = false;
    bool failedLegendShown = false;
    bool cancelShown = false;
    bool finishEnabled = false;
};

}  // namespace

// One simulated NAS and one login serve the whole class. init() clears the request log, the set
// failures and the asker's list, but nothing here removes tasks that earlier tests added, so each
// test writes torrents under names of its own.
class UploadFlowTest : public QObject {
    Q_OBJECT

  private:
    QString Torrent(const QString& name) { return testing::WriteTorrent(dir_.path(), name); }
    // Writes a file with the torrent suffix whose content cannot be bencode, as no bencoded value
    // starts with "n". The file is closed when `file` goes out of scope, so the text is on disk
    // before a job reads it. The result list shows the name without the suffix: "auto-bad" for
    // auto-bad.torrent.
    QString Junk(const QString& name) {
        const QString path = QDir(dir_.path()).filePath(name + QStringLiteral(".torrent"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("not bencode");
        return path;
    }
    // The job gets its session through a callback that reads session_ when called, so the job must
    // not outlive this object. The folder given here is the one that appears as
    // download_dir=%2FDownload in the add requests.
    std::unique_ptr<UploadJob> Job(const QStringList& items) {
        auto job = std::make_unique<UploadJob>([this] { return session_.get(); }, u"/Download");
        std::vector<std::u16string> texts;
        for (const QString& item : items)
            texts.push_back(item.toStdU16String());
        job->SetItems(std::move(texts));
        return job;
    }
    // The bodies of the torrent-add requests in the order of the log, counted from the last
    // ClearRequests(). A test that loops over cases has to clear the log itself before each one.
    std::vector<std::string> AddBodies() const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : nas_->Requests()) {
            if (r.act == "torrent-add") bodies.push_back(r.body);
        }
        return bodies;
    }

    // Runs the wizard for `job`: picks the mode, waits for the work, lets `onResult` act on the
    // result page (toggle rows), records what it shows, then ends with Finish (or Cancel when
    // Finish is disabled). RunSeveralItems' result.
    bool RunWizard(UploadJob& job, bool manual, ResultSeen* seen,
                   const std::function<void(CTUpResultPage*)>& onResult = {}) {
        // The driver must exist before RunSeveralItems is called, since that call returns only
        // when the wizard is over. Its handler refers to this function's arguments, which stay
        // valid for that time. A dialog without an upload sheet in it is left alone.
        testing::ModalDriver<QDialog> driver([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<CTUploadSheet*>();
            if (!sheet) return;
            QCOMPARE(dialog->windowTitle(), UiText(297));
            QVERIFY(!dialog->windowIcon().isNull());
            // Auto add has to be the preset choice, so this is checked before the mode is picked.
            QVERIFY(sheet->checkPage()->autoAddButton()->isChecked());
            (manual ? sheet->checkPage()->manualCheckButton() : sheet->checkPage()->autoAddButton())
                ->setChecked(true);
            CTUpResultPage* page = sheet->resultPage();
            connect(page, &CTUpResultPage::workFinished, dialog, [=, &onResult] {
                // The page's own buttons are applied once the work's signal has returned.
                QTimer::singleShot(0, dialog, [=, &onResult] {
                    // The buttons are fetched only now, when the work is done. If either is
                    // missing the dialog is rejected, which ends the wizard with seen->finished
                    // still false, so the test fails instead of hanging.
                    QPushButton* finish = sheet->finishButton();
                    QPushButton* cancel = sheet->cancelButton();
                    if (!finish || !cancel) {
                        dialog->reject();
                        return;
                    }
                    // Runs before anything is recorded, so the icons read below already include
                    // the rows the test toggled.
                    if (onResult) onResult(page);
                    seen->finished = true;
                    for (int row = 0; row < page->RowCount(); ++row) {
                        seen->names.push_back(page->list()->item(row, 0)->text());
                        seen->icons.push_back(page->IconOf(row));
                        seen->reasons.push_back(page->ReasonOf(row));
                    }
                    // Column 0 holds the names and column 1 the reasons.
                    seen->reasonColumnShown = !page->list()->isColumnHidden(1);
                    seen->nameWidth = page->list()->columnWidth(0);
                    seen->reasonWidth = page->list()->columnWidth(1);
                    // isVisible() is true only while the window itself is shown, so the legends
                    // and the Cancel button must be read before the click that ends the dialog.
                    seen->failedLegendShown = page->failedLegend()->isVisible();
                    seen->caption = page->caption()->text();
                    seen->doneLegendShown = page->doneLegend()->isVisible();
                    seen->cancelShown = cancel->isVisible();
                    seen->finishEnabled = finish->isEnabled();
                    (seen->finishEnabled ? finish : cancel)->click();
                });
            });
            // Pressed last: the mode must be set and workFinished connected before the work can
            // start, or the signal could be missed.
            sheet->nextButton()->click();
        });
        return RunSeveralItems(nullptr, job, &asker_);
    }

    QTemporaryDir dir_;
    // The order matters: session_ is built on nas_ and a pointer to hooks_, and members are
    // destroyed in reverse, so the session goes first.
    std::unique_ptr<SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;
    RecordingAsker asker_;

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        nas_ = std::make_unique<SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error), error.c_str());
        hooks_ = std::make_unique<UiSessionHooks>();
        bool loggedIn = false;
        session_ = testing::PageLikeSession(*nas_, hooks_.get(), &loggedIn);
        QVERIFY(loggedIn);
    }

    // Runs before each test, also after initTestCase(), so the requests of the login are not in
    // the log the tests count.
    void init() {
        testing::InstallSink();
        nas_->sim().ClearFailures();
        nas_->sim().ClearRequests();
        asker_.asked.clear();
    }

    void autoAddShowsATickAndACrossAndAddsOnlyTheGoodTorrent() {
        auto job =
            Job({Torrent(QStringLiteral("auto-good.iso")), Junk(QStringLiteral("auto-bad"))});
        ResultSeen seen;
        QVERIFY(RunWizard(*job, false, &seen));
        QVERIFY(seen.finished);
        QCOMPARE(seen.names,
                 (QStringList{QStringLiteral("auto-good.iso"), QStringLiteral("auto-bad")}));
        QCOMPARE(seen.icons, (std::vector<Icon>{Icon::kDone, Icon::kFailed}));
        QCOMPARE(seen.reasons, (QStringList{QString(), QStringLiteral("Not a torrent file")}));
        QVERIFY(seen.reasonColumnShown);
        QCOMPARE(seen.caption, UiText(292));
        QVERIFY(seen.doneLegendShown);
        QVERIFY(seen.failedLegendShown);
        QVERIFY(!seen.cancelShown);
        QVERIFY(seen.finishEnabled);
        // Both files are sent to the NAS; the bad one fails there and gets no torrent-add, hence
        // two uploads but one add body.
        QCOMPARE(nas_->Count("torrent-upload"), 2);
        QCOMPARE(AddBodies().size(), std::size_t{1});
        QVERIFY(job->results()[0].added);
        QVERIFY(asker_.asked.isEmpty());
    }

    // Each case has two good torrents and one junk file. Rows start ticked when uploaded, and a
    // ticked one goes to the content dialog after Finish while an unticked one is added directly.
    // With only row 0 unticked, item 1 is asked about and one add body is sent.
    void manualCheckAddsUntickedTorrentsDirectlyAndAsksAboutTicked() {
        struct Case {
            const char* tag;
            std::vector<int> untick;  // rows whose icon is clicked once
            std::vector<int> asked;   // items the content dialog is opened for
        };
        const Case cases[] = {
            {"every torrent unticked", {0, 1, 2}, {}},
            {"the first unticked", {0}, {1}},
        };
        for (const Case& c : cases) {
            nas_->sim().ClearRequests();
            asker_.asked.clear();
            // The tag becomes part of the file names, such as the-first-unticked-a, which keeps
            // the torrents of the two cases apart.
            const QString tag = QString::fromLatin1(c.tag).replace(u' ', u'-');
            const QStringList items = {Torrent(tag + QStringLiteral("-a")),
                                       Torrent(tag + QStringLiteral("-b")),
                                       Junk(tag + QStringLiteral("-c"))};
            auto job = Job(items);
            ResultSeen seen;
            QVERIFY(RunWizard(*job, true, &seen, [&](CTUpResultPage* page) {
                for (int row : c.untick) {
                    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                                      page->IconRect(row).center());
                }
            }));
            QVERIFY2(seen.finished, c.tag);
            // The failed row did not toggle; the others did.
            std::vector<Icon> expected = {Icon::kDone, Icon::kDone, Icon::kFailed};
            for (int row : c.untick) {
                // Rows 0 and 1 are the good torrents. Row 2 is the junk file, so a click on it
                // must leave the failed icon in place.
                if (row < 2) expected[static_cast<std::size_t>(row)] = Icon::kUnticked;
            }
            QCOMPARE(seen.icons, expected);
            QCOMPARE(seen.caption, UiText(288));
            QVERIFY(!seen.doneLegendShown);
            QVERIFY(seen.failedLegendShown);
            QCOMPARE(seen.reasons.back(), QStringLiteral("Not a torrent file"));
            QVERIFY(seen.cancelShown);

            QStringList asked;
            for (int index : c.asked)
                asked.push_back(items[index]);
            QCOMPARE(asker_.asked, asked);
            // The others go straight to the NAS: every file wanted, at the end of the queue.
            const std::vector<std::string> bodies = AddBodies();
            // Two torrents were uploaded, less those handed to the asker, which adds nothing: 2 -
            // 0 = 2 in the first case, 2 - 1 = 1 in the second.
            QCOMPARE(bodies.size(), 2 - c.asked.size());
            for (const std::string& body : bodies) {
                QVERIFY2(body.starts_with("download_dir=%2FDownload&enable_top_queue=false&"),
                         body.c_str());
                QVERIFY2(body.ends_with("&file_unwanted="), body.c_str());
            }
        }
    }

    // A failed row says why; the Reason column and (in manual check) the "failed" legend show
    // only once something failed.
    void failedRowsSayWhyAndTheLegendFollows() {
        struct Case {
            const char* tag;
            bool manual;
            // A function, so the files of a case are written only when that case runs.
            std::function<QStringList()> items;
            bool addRefused;
            // One entry for each row; an empty one means the row did not fail.
            QStringList reasons;
            // In auto add the legend is expected even when every torrent was added; in manual
            // check it follows the failures.
            bool failedLegend;
        };
        // The same path listed twice in one job: the first entry is added, and the second then
        // meets the task the first one made.
        const QString twice = Torrent(QStringLiteral("why-twice.iso"));
        const Case cases[] = {
            {"auto add, already a task",
             false,
             [&] {
                 return QStringList{twice, twice};
             },
             false,
             {QString(), QStringLiteral("Already a download task on this NAS")},
             true},
            {"auto add, refused by the NAS",
             false,
             [&] {
                 return QStringList{Torrent(QStringLiteral("why-refused-a.iso")),
                                    Torrent(QStringLiteral("why-refused-b.iso"))};
             },
             true,
             {QStringLiteral("Refused by the NAS"), QStringLiteral("Refused by the NAS")},
             true},
            {"auto add, all added",
             false,
             [&] {
                 return QStringList{Torrent(QStringLiteral("why-ok-a.iso")),
                                    Torrent(QStringLiteral("why-ok-b.iso"))};
             },
             false,
             {QString(), QString()},
             true},
            {"manual check, all uploaded",
             true,
             [&] {
                 return QStringList{Torrent(QStringLiteral("why-m-a.iso")),
                                    Torrent(QStringLiteral("why-m-b.iso"))};
             },
             false,
             {QString(), QString()},
             false},
            {"manual check, one is no torrent",
             true,
             [&] {
                 return QStringList{Torrent(QStringLiteral("why-m-c.iso")),
                                    Junk(QStringLiteral("why-m-junk"))};
             },
             false,
             {QString(), QStringLiteral("Not a torrent file")},
             true},
        };
        for (const Case& c : cases) {
            nas_->sim().ClearFailures();
            // Only the add step fails, so the files still upload and both rows carry the refusal
            // of the NAS. The failure is cleared at the start of the next round and after the
            // loop.
            if (c.addRefused) nas_->sim().SetFailure("torrent-add", sim::FailMode::Fail);
            auto job = Job(c.items());
            ResultSeen seen;
            RunWizard(*job, c.manual, &seen);
            QVERIFY2(seen.finished, c.tag);
            QVERIFY2(seen.reasons == c.reasons, c.tag);
            // Joining shows whether any reason has text: two empty reasons give length 0, an empty
            // one and "Not a torrent file" give 18.
            const bool anyFailed = seen.reasons.join(QString()).size() > 0;
            QVERIFY2(seen.reasonColumnShown == anyFailed, c.tag);
            // However long the reason, the names keep the larger part of the list.
            if (anyFailed) QVERIFY2(seen.reasonWidth < seen.nameWidth, c.tag);
            QVERIFY2(seen.failedLegendShown == c.failedLegend, c.tag);
        }
        nas_->sim().ClearFailures();
    }

    void manualCheckWithNothingUploadedCannotFinish() {
        auto job = Job({Junk(QStringLiteral("none-1")), Junk(QStringLiteral("none-2"))});
        ResultSeen seen;
        // With Finish disabled RunWizard presses Cancel, and the wizard then reports false.
        QVERIFY(!RunWizard(*job, true, &seen));
        QVERIFY(seen.finished);
        QCOMPARE(seen.icons, (std::vector<Icon>{Icon::kFailed, Icon::kFailed}));
        QVERIFY(!seen.finishEnabled);
        QCOMPARE(nas_->Count("torrent-add"), 0);
        QVERIFY(asker_.asked.isEmpty());
    }

    void itemCountPicksTheFlow() {
        // None: nothing at all.
        auto none = Job({});
        RunUploadJob(nullptr, *none, &asker_);
        QVERIFY(nas_->Requests().empty());
        // One: uploaded with messages, then straight to the content dialog.
        const QString single = Torrent(QStringLiteral("single.iso"));
        auto one = Job({single});
        RunUploadJob(nullptr, *one, &asker_);
        QCOMPARE(asker_.asked, QStringList{single});
        QCOMPARE(nas_->Count("torrent-add"), 0);
        // One that is no torrent: the NAS's message, no content dialog.
        testing::ScriptedSink* sink = testing::InstallSink();
        auto junk = Job({Junk(QStringLiteral("single-junk"))});
        RunUploadJob(nullptr, *junk, &asker_);
        // Still the one entry from the single torrent above, as the list is not cleared in
        // between; the junk file added none.
        QCOMPARE(asker_.asked.size(), 1);
        // Polled, because the message may reach the sink after RunUploadJob has returned. The sink
        // was installed just before, so the count starts at zero.
        QTRY_COMPARE(sink->Count(281), 1);
    }

    void theProgressWindowFollowsTheWorkAndClosesByItself() {
        auto job =
            Job({QStringLiteral("magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233"
                                "&dn=Progress+Test"),
                 Torrent(QStringLiteral("progress.iso"))});
        // The upload waits until the test lets it go, so the window is seen half-way.
        nas_->sim().SetFailure("torrent-upload", sim::FailMode::Silent);
        // Two items make each worth half of the bar. The magnet link needs no upload and is done
        // at once, while the held torrent keeps the bar at 50.
        CUpWaitDialog dialog(*job, UploadMode::UploadOnly);
        QCOMPARE(dialog.windowTitle(), UiText(246) + QStringLiteral(" ( 127.0.0.1 )"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
        QSignalSpy finished(&dialog, &QDialog::finished);
        // open() returns at once, unlike exec(), so the test can go on while the window is up.
        dialog.open();
        QTRY_COMPARE(dialog.progressBar()->value(), 50);
        // Neither the close button nor Escape ends it.
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);

        // Lifting the failure lets the held upload finish; the window then accepts by itself with
        // the bar at 100.
        nas_->sim().ClearFailures();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.progressBar()->value(), 100);
        QCOMPARE(job->results().size(), std::size_t{2});
        // The name comes from the link's dn part, where "+" stands for a space.
        QCOMPARE(job->results()[0].DisplayName(), u"Progress Test");
        QVERIFY(job->results()[1].uploaded);
    }

    void cleanupTestCase() {
        // A test that stopped at a failed check may have left a failure set, so it is cleared
        // before the session is closed, and the session goes before the NAS it talks to.
        nas_->sim().ClearFailures();
        session_.reset();
        nas_.reset();
    }
};

}  // namespace tandrel

// A main of its own, as the tests need COrnellApp as the application object. The private
// environment is made first so that it is in place when the application starts, and without it no
// test runs.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::UploadFlowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "upload_flow_test.moc"
