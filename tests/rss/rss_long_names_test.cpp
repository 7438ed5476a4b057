// Feeds whose titles are far longer than a row: both feed lists show them cut with an ellipsis
// and the whole title as the row's tool tip, while the session's records and the Edit dialog
// keep the whole title.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

#include "api/session/nas_session.h"
#include "core/text/shown_text.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/modal_driver.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {

using testing::ModalDriver;

namespace {

// Also the mark of a long feed: both tests take a title of exactly this length as one of the
// generated ones.
constexpr std::size_t kTitleBytes = 3000;  // ASCII: as many characters

}  // namespace

// Every test gets its own simulated NAS, session and pair of panes from init, and cleanup takes
// them down again. The tests compare what the rows show with the titles read straight from the
// session's records.
class RssLongNamesTest : public QObject {
    Q_OBJECT

    std::u16string RecordTitle(int index) const {
        // The title is copied out inside the Read callback, so nothing refers to the feed list
        // afterwards. The index is a position in that list, not a feed id, and must lie within it.
        return session_->records().rss().Read([index](const RssState& state) {
            return state.feeds[static_cast<size_t>(index)].title;
        });
    }

    std::unique_ptr<testing::SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    // Declared after the hooks and the NAS it is built on, so that it would also be destroyed
    // before them.
    std::unique_ptr<NasSession> session_;
    CRSSResultDlg* results_ = nullptr;
    CRSSDlg* pane_ = nullptr;

  private slots:
    void init() {
        nas_ = std::make_unique<testing::SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error, 0, true,
                             [](sim::SimConfig& config) {
                                 config.generatedFeeds = 2;
                                 config.generatedNameBytes = kTitleBytes;
                             }),
                 error.c_str());
        testing::InstallSink();
        hooks_ = std::make_unique<UiSessionHooks>();
        bool loggedIn = false;
        session_ = testing::PageLikeSession(*nas_, hooks_.get(), &loggedIn);
        QVERIFY(loggedIn);
        session_->StartMonitor();
        results_ = new CRSSResultDlg(*session_, 0, RssSortShare::ForApplication());
        pane_ = new CRSSDlg(*session_, 0, results_);
        // An hour between polls: after the first one, which showing the pane starts, no other
        // refills the lists in the middle of a test.
        pane_->SetPollInterval(3600 * 1000);
        // The spy has to exist before the pane is shown, or it could miss the notice of the first
        // poll.
        QSignalSpy applied(pane_, &CRSSDlg::feedsApplied);
        pane_->show();
        QVERIFY(applied.wait(10000));
        // The demo's three feeds, then the two long ones.
        QCOMPARE(pane_->feedList()->model()->rowCount(), 6);
    }

    void cleanup() {
        // The reverse of init: polling and the monitor stop first, then the pane goes before the
        // results pane it was given, and the session before its hooks and the NAS.
        pane_->Shutdown();
        session_->StopMonitor();
        delete pane_;
        delete results_;
        session_.reset();
        hooks_.reset();
        nas_.reset();
    }

    void listsShowLongTitlesCutAndTellThemWhole() {
        const QAbstractItemModel* left = pane_->feedList()->model();
        const QAbstractItemModel* overview = results_->feedsList()->model();
        const auto text = [](const QAbstractItemModel* model, int row, int column) {
            return model->index(row, column).data().toString();
        };
        const auto tip = [](const QAbstractItemModel* model, int row, int column) {
            return model->index(row, column).data(Qt::ToolTipRole).toString();
        };
        // Counts the long titles met, so that the test cannot pass on short ones alone.
        int cuts = 0;
        for (int feed = 0; feed < 5; ++feed) {
            const std::u16string title = RecordTitle(feed);
            const bool cut = title.size() == kTitleBytes;
            cuts += cut;
            const QString whole = QString::fromStdU16String(title);
            const QString shown = QString::fromStdU16String(ShownText(title));
            // Checked both ways: a long title ends with the mark, a short one must not.
            QCOMPARE(shown.endsWith(QChar(kCutMark)), cut);
            // The one extra character is the mark itself, added after the longest text kept.
            QVERIFY(shown.size() <= static_cast<qsizetype>(kLongestShownText) + 1);
            // The left list has "All RSS Feeds" on top and indents the feeds.
            QCOMPARE(text(left, feed + 1, 0), QStringLiteral("  ") + shown);
            // A row that shows its title whole has no tool tip.
            QCOMPARE(tip(left, feed + 1, 0), cut ? whole : QString());
            QCOMPARE(text(overview, feed, CRSSResultDlg::kFeedName), shown);
            QCOMPARE(tip(overview, feed, CRSSResultDlg::kFeedName), cut ? whole : QString());
        }
        QCOMPARE(cuts, 2);
    }

    // Edit starts from the whole title, not from what the row shows, and sends it back whole.
    void editTakesTheWholeTitle() {
        // Finds the first long feed; the loop ends because init had two of them generated.
        int feed = 0;
        while (RecordTitle(feed).size() != kTitleBytes)
            ++feed;
        const std::u16string title = RecordTitle(feed);
        results_->feedsList()->clearSelection();
        results_->feedsList()->SelectRow(feed);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Edit)->isEnabled());
        QString shownTitle;
        // Set up before EditFeed, which does not return until its dialog closes. The title is
        // copied out while the dialog still exists.
        ModalDriver<CRSSAddDlg> driver([&](CRSSAddDlg* dialog) {
            shownTitle = dialog->titleEdit()->text();
            dialog->reject();
        });
        results_->EditFeed();
        // Tells a dialog that never opened from one that opened with the wrong title.
        QVERIFY(driver.handled);
        QCOMPARE(shownTitle, QString::fromStdU16String(title));
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Made before the application, and so destroyed after it; if it is not valid, no test runs and
    // the exit code is 2.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::RssLongNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "rss_long_names_test.moc"
