// The Add Download Task dialog against a simulated NAS: which controls each mode and type shows,
// which lines count, the download-add body the NAS receives, and what is handed to the torrent
// upload.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "api/session/nas_session.h"
#include "core/settings/torrent_folder.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

using testing::ScriptedSink;
using testing::SimNas;

namespace {

// Number of the message the sink counts when the NAS refuses a download-add.
constexpr int kTextAddFailed = 276;

}  // namespace

// The NAS and one logged-in session are shared by all the tests. init() resets what a test can
// leave on them, and every test opens its own dialogs.
class LinkAskTest : public QObject {
    Q_OBJECT

  private:
    // The folder given here is the one that comes back as save_to=%2FDownload in the request
    // bodies.
    std::unique_ptr<CLinkAskDlg> Open() {
        auto dialog = std::make_unique<CLinkAskDlg>(*session_, QStringLiteral("/Download"));
        dialog->show();
        return dialog;
    }
    // Returns the bodies still escaped and in the order they arrived. An empty result means the
    // dialog sent no download-add since the log was last cleared.
    std::vector<std::string> DownloadAddBodies() const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : nas_->Requests()) {
            if (r.act == "download-add") bodies.push_back(r.body);
        }
        return bodies;
    }

    ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;

  private slots:
    void initTestCase() {
        // Fills all three members and reports a failure as text; an empty string means success. If
        // this check fails, Qt Test runs none of the tests.
        const std::string error = testing::StartSampleNas(nas_, hooks_, session_);
        QVERIFY2(error.empty(), error.c_str());
    }

    void init() { sink_ = testing::ResetSampleNas(*nas_); }

    void eachModeAndTypeShowsItsControls() {
        auto dialog = Open();
        // One combination of mode and type, with the controls that must be visible for it. `list`
        // stands for the URL list and its count label, which appear together.
        struct Case {
            CLinkAskDlg::Mode mode;
            LinkType type;
            bool files, torrentUrl, list, folder, auth;
        };
        const Case cases[] = {
            {CLinkAskDlg::kTorrentFiles, LinkType::TorrentUrl, true, false, false, false, false},
            {CLinkAskDlg::kUrls, LinkType::TorrentUrl, false, true, false, false, false},
            {CLinkAskDlg::kUrls, LinkType::HttpFtp, false, false, true, true, true},
            {CLinkAskDlg::kUrls, LinkType::ThunderLink, false, false, true, true, false},
            {CLinkAskDlg::kUrls, LinkType::QqdlLink, false, false, true, true, false},
        };
        // The same dialog goes through all the rows, so each row also checks that the controls of
        // the row before it are hidden again. The dialog must be on show, since isVisible() is
        // false for anything in a hidden window.
        for (const Case& c : cases) {
            dialog->SetMode(c.mode);
            dialog->SetLinkType(c.type);
            // Names the row in the failure message, because the line number is the same for every
            // pass.
            const QString at = QStringLiteral("mode %1 type %2")
                                   .arg(static_cast<int>(c.mode))
                                   .arg(static_cast<int>(c.type));
            QVERIFY2(dialog->filesEdit()->isVisible() == c.files, qPrintable(at));
            QVERIFY2(dialog->torrentUrlEdit()->isVisible() == c.torrentUrl, qPrintable(at));
            QVERIFY2(dialog->urlListEdit()->isVisible() == c.list, qPrintable(at));
            QVERIFY2(dialog->countLabel()->isVisible() == c.list, qPrintable(at));
            QVERIFY2(dialog->browseFolderButton()->isVisible() == c.folder, qPrintable(at));
            QVERIFY2(dialog->authBox()->isVisible() == c.auth, qPrintable(at));
        }
    }

    void linesAreCountedByTheirType() {
        auto dialog = Open();
        dialog->SetMode(CLinkAskDlg::kUrls);
        struct Case {
            LinkType type;
            QString text;
            int count;
        };
        // In the first row the final line end leaves an empty last line, which does not count, so
        // the result is 3. The Thunder row counts both spellings of its scheme but not the http
        // line, which gives 2.
        const Case cases[] = {
            {LinkType::HttpFtp, QStringLiteral("http://a/1\r\nhttps://b/2\r\nftp://c/3\r\n"), 3},
            // The scheme alone counts; HTTP in capitals does not, a line without scheme neither.
            {LinkType::HttpFtp, QStringLiteral("http://\nHTTP://x\nexample.com/file\n\n"), 1},
            {LinkType::ThunderLink, QStringLiteral("THUNDER://QUFodHRw\nthunder://x\nhttp://y"), 2},
            {LinkType::FlashGetLink, QStringLiteral("FlashGet://abc\nflashget://"), 2},
            {LinkType::QqdlLink, QStringLiteral("qqdl://a\nQQDL://b\nthunder://c"), 2},
        };
        for (const Case& c : cases) {
            // The type must be set before the text, because changing the type empties the list.
            dialog->SetLinkType(c.type);
            dialog->urlListEdit()->setPlainText(c.text);
            QCOMPARE(dialog->acceptedCount(), c.count);
            // The label has to follow the text by itself; nothing here asks it to update.
            QCOMPARE(dialog->countLabel()->text(), QString::number(c.count));
        }
        // Another type empties the list.
        dialog->SetLinkType(LinkType::HttpFtp);
        dialog->urlListEdit()->setPlainText(QStringLiteral("http://a\nhttp://b"));
        QCOMPARE(dialog->acceptedCount(), 2);
        dialog->SetLinkType(LinkType::QqdlLink);
        // The two http lines would not count as QQDL links, but they are removed altogether rather
        // than kept and ignored.
        QVERIFY(dialog->urlListEdit()->toPlainText().isEmpty());
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("0"));
    }

    void linksGoToTheNasInOneDownloadAdd() {
        struct Case {
            const char* name;
            LinkType type;
            QString text;
            bool auth;
            std::string body;
        };
        // Each accepted line is followed by %0A, the last one too, and the carriage returns are
        // dropped. The ampersand of "p&w" becomes %26 so that it does not end the field. Account
        // and password are sent for HTTP even with auth_enabled=false, whereas a Thunder link
        // sends them empty although the box is ticked. The "=" at the end of that link stays
        // unescaped, and the line "not a link" is left out.
        const Case cases[] = {
            {"three HTTP URLs with Windows line ends, account typed but not enabled",
             LinkType::HttpFtp,
             QStringLiteral("http://h.example/1\r\nhttp://h.example/2\r\nhttp://h.example/3\r\n"),
             false,
             "url=http%3A%2F%2Fh.example%2F1%0Ahttp%3A%2F%2Fh.example%2F2%0A"
             "http%3A%2F%2Fh.example%2F3%0A&save_to=%2FDownload&auth_enabled=false"
             "&auth_account=bob&auth_password=p%26w"},
            {"a Thunder link in capitals, sent as typed, no credentials", LinkType::ThunderLink,
             QStringLiteral("THUNDER://QUFodHRwOi8vaC5leGFtcGxlL3QuemlwWlo=\nnot a link"), true,
             "url=THUNDER%3A%2F%2FQUFodHRwOi8vaC5leGFtcGxlL3QuemlwWlo=%0A&save_to=%2FDownload"
             "&auth_enabled=false&auth_account=&auth_password="},
        };
        for (const Case& c : cases) {
            // The log is shared by the cases, so it must be emptied for each one if exactly one
            // body is to be found.
            nas_->sim().ClearRequests();
            auto dialog = Open();
            dialog->SetMode(CLinkAskDlg::kUrls);
            dialog->SetLinkType(c.type);
            dialog->urlListEdit()->setPlainText(c.text);
            // The account fields are filled whatever the state of the box, which shows that the
            // body depends on the type and the box and not on what was typed.
            dialog->authBox()->setChecked(c.auth);
            dialog->accountEdit()->setText(QStringLiteral("bob"));
            dialog->passwordEdit()->setText(QStringLiteral("p&w"));
            dialog->okButton()->click();
            QVERIFY2(dialog->result() == QDialog::Accepted, c.name);
            // The dialog has sent the links itself, so nothing is left for the torrent upload.
            QVERIFY(!dialog->handOver());
            const std::vector<std::string> bodies = DownloadAddBodies();
            QCOMPARE(bodies.size(), size_t{1});
            // Converted to QString so that a mismatch prints both bodies.
            QCOMPARE(QString::fromStdString(bodies[0]), QString::fromStdString(c.body));
        }
        QVERIFY(sink_->seen().empty());
    }

    void nothingAcceptedOrARefusalKeepsTheDialogOpen() {
        auto dialog = Open();
        dialog->SetMode(CLinkAskDlg::kUrls);
        dialog->SetLinkType(LinkType::HttpFtp);
        // Neither line counts: the first has its scheme in capitals and the second has none. With
        // a count of 0, OK sends nothing and does not close the dialog.
        dialog->urlListEdit()->setPlainText(QStringLiteral("HTTP://caps\nnothing"));
        dialog->okButton()->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(DownloadAddBodies().empty());

        nas_->sim().SetFailure("download-add", sim::FailMode::Fail);
        dialog->urlListEdit()->setPlainText(QStringLiteral("http://ok"));
        dialog->okButton()->click();
        QVERIFY(dialog->isVisible());
        // The refused request is in the log as well, so a size of 1 proves that it was sent, and
        // sent only once.
        QCOMPARE(DownloadAddBodies().size(), size_t{1});
        QCOMPARE(sink_->Count(kTextAddFailed), 1);
    }

    void torrentsAreHandedOverAndTheirFolderRemembered() {
        platform::RegistryStore* store = COrnellApp::instance()->store();
        // Stores a known folder first, so that the folder the chooser starts in can be recognised
        // below.
        QVERIFY(SaveTorrentFolder(store, u"/home/me/old") == platform::RegStatus::kOk);
        auto dialog = Open();
        QString startedIn;
        // Takes the place of the system's file window, which a test could not answer. It notes the
        // folder it is given and returns two files from another one.
        dialog->SetFileChooser([&](QWidget*, const QString& folder) {
            startedIn = folder;
            return QStringList{QStringLiteral("/home/me/new/a.torrent"),
                               QStringLiteral("/home/me/new/b.torrent")};
        });
        dialog->browseFilesButton()->click();
        QCOMPARE(startedIn, QStringLiteral("/home/me/old"));
        QCOMPARE(dialog->filesEdit()->text(), QStringLiteral("Selected 2 torrents"));
        // The new folder is already stored when the files are chosen, before OK is pressed.
        QCOMPARE(LoadTorrentFolder(store), std::u16string(u"/home/me/new"));
        dialog->okButton()->click();
        QVERIFY(dialog->handOver());
        // The full paths are handed over in the order they were chosen, although the field shows
        // only their number.
        QCOMPARE(dialog->items(), (QStringList{QStringLiteral("/home/me/new/a.torrent"),
                                               QStringLiteral("/home/me/new/b.torrent")}));

        // One torrent URL, whatever it looks like, is the single item.
        auto byUrl = Open();
        byUrl->SetMode(CLinkAskDlg::kUrls);
        byUrl->SetLinkType(LinkType::TorrentUrl);
        // A magnet link in the torrent URL field is passed on unchanged; its form is not checked
        // here.
        byUrl->torrentUrlEdit()->setText(QStringLiteral("magnet:?xt=urn:btih:abc"));
        byUrl->okButton()->click();
        QVERIFY(byUrl->handOver());
        QCOMPARE(byUrl->items(), QStringList{QStringLiteral("magnet:?xt=urn:btih:abc")});
        // Covers both dialogs: handing over leaves the sending to the torrent upload.
        QVERIFY(DownloadAddBodies().empty());
    }

    void cleanupTestCase() {
        // The session is released before the NAS it talks to.
        session_.reset();
        nas_.reset();
    }
};

}  // namespace tandrel

// The private environment comes first, so the application object, whose store the tests write to,
// is created inside it.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::LinkAskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "link_ask_test.moc"
