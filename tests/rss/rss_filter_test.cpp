// The filter manager against a simulated NAS with the demo's two filters ("Series in 720p" with
// a folder, "Films" without one and with zero season and episode numbers): the bodies of Create
// and OK, renaming, removing, and the cells that show 1 for 0.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "api/session/nas_session.h"
#include "core/strings/languages.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/modal_driver.h"
#include "tests/rss/rss_test_support.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/adding/tree_file_explorer.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_filter_create_dlg.h"
#include "ui/rss/rss_filter_dlg.h"
#include "ui/toolkit/edit_list_ctrl.h"
#include "ui/toolkit/elided_tips.h"
#include "ui/toolkit/lst_edit.h"
#include "ui/toolkit/multi_check_combo.h"

namespace tandrel {

using testing::ModalDriver;
using testing::ScriptedSink;

namespace {

constexpr int kRemoveQuestion = 121;
constexpr int kFilterAddFailed = 274;
constexpr int kFilterRemoveFailed = 275;
const QString kDefaultFolder = QStringLiteral("/Download");

bool Has(const std::string& body, const std::string& part) {
    return body.find(part) != std::string::npos;
}

}  // namespace

class RssFilterTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<CRSSFilterDlg> Open() {
        nas_.session->RunRequest(RequestKind::RssFeedList, args::FeedList{}, nullptr, false);
        auto dialog = std::make_unique<CRSSFilterDlg>(*nas_.session, kDefaultFolder);
        if (!dialog->ReadFilters()) return nullptr;
        dialog->show();
        nas_.nas->sim().ClearRequests();
        return dialog;
    }
    // Creates a filter through the name dialog.
    void Create(CRSSFilterDlg& dialog, const QString& name) {
        ModalDriver<CRssFilterCreateDlg> driver([&](CRssFilterCreateDlg* ask) {
            const bool emptyRefused = !ask->okButton()->isEnabled();
            ask->nameEdit()->setText(name);
            if (emptyRefused && ask->okButton()->isEnabled()) ask->okButton()->click();
        });
        dialog.CreateFilter();
        QVERIFY(driver.handled);
    }

    // The messages shown, questions left out.
    std::vector<int> Messages() const {
        std::vector<int> ids;
        for (const ScriptedSink::Seen& seen : sink_->seen())
            if (!seen.question) ids.push_back(seen.textId);
        return ids;
    }
    std::vector<std::u16string> NamesOnTheNas() const {
        RssFilterList list;
        std::vector<std::u16string> names;
        if (!nas_.session->RunRequest(RequestKind::RssFilterList, {}, &list, false)) return names;
        for (const RssFilterRecord& filter : list.filters)
            names.push_back(filter.name);
        return names;
    }

    testing::RssNas nas_;
    // Set anew by init and not deleted by this class.
    ScriptedSink* sink_ = nullptr;

  private slots:
    void init() {
        const std::string error = nas_.Start();
        QVERIFY2(error.empty(), error.c_str());
        sink_ = testing::InstallSink();
    }

    // Each dialog is a local of its test and so is already destroyed when the session it was built
    // on goes.
    void cleanup() { nas_.Stop(); }

    void openingShowsTheFirstFilter() {
        auto dialog = Open();
        QVERIFY(dialog);
        QCOMPARE(dialog->filterList()->rowCount(), 2);
        QCOMPARE(dialog->currentRow(), 0);
        CRssFilterPanel* panel = dialog->panel();
        QCOMPARE(panel->feedBox()->currentText(), QStringLiteral("Series Tracker"));
        QCOMPARE(panel->includeEdit()->text(), QStringLiteral("720p"));
        QCOMPARE(panel->folderEdit()->text(), QStringLiteral("/Download/TV"));
        // Rows 0 and 1 with columns 1 and 2 hold the four season and episode numbers. A number
        // other than zero is shown as it is.
        QCOMPARE(panel->TvCell(1, 2), QStringLiteral("12"));
        QCOMPARE(panel->intervalList()->currentIndex(), 1);
        QCOMPARE(panel->qualityBox()->itemText(0), QStringLiteral("1080i"));
        // The box keeps the order 1080i, 1080p, 720p and so on, the same order in which a new
        // filter's body lists them, so index 2 is 720p.
        QVERIFY(panel->qualityBox()->IsChecked(2));  // 720p
        QVERIFY(panel->tvTable()->isEnabled());
        QVERIFY(panel->feedBox()->isEnabled());
    }

    // At the dialog's first size the folder field shows a folder a few levels deep whole, in
    // every language's labels; a longer one is in its tool tip.
    void saveFolderFieldShowsItsFolder_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 1033;
        QTest::newRow("German") << 1031;
        QTest::newRow("Finnish") << 1035;
    }

    void saveFolderFieldShowsItsFolder() {
        QFETCH(int, language);
        const int before = TextLanguage();
        struct LanguageAgain {
            int id;
            ~LanguageAgain() { SetTextLanguage(id); }
        } again{before};
        SetTextLanguage(language);
        auto dialog = Open();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QLineEdit* folder = dialog->panel()->folderEdit();
        const QString path = QStringLiteral("/Download/Movies/TV");
        folder->setText(path);
        QTRY_VERIFY2(folder->contentsRect().width() > folder->fontMetrics().horizontalAdvance(path),
                     qPrintable(QString::number(folder->width())));
        QCOMPARE(folder->toolTip(), path);
        const QString deep = QStringLiteral("/Download/Movies/Series/2027/Spring/Episodes");
        folder->setText(deep);
        QCOMPARE(folder->toolTip(), deep);
        // The filter list's last-check times whole beside the names.
        QTableWidget* list = dialog->filterList();
        QTRY_VERIFY(!IsCellTextCut(list, list->model()->index(0, 1)));
        QVERIFY(ShowsElidedTextTips(list));
    }

    // The whole body of a new filter: every quality false in the list's order, all zeros.
    void createSendsTheNewFilterBodyAndFindsItsId() {
        auto dialog = Open();
        Create(*dialog, QStringLiteral("News"));
        // The comparison covers the full text and the number of requests: a pair moved, added or
        // left out fails, and so does a second add. Zeros stay zeros here, unlike in the body of
        // an edit.
        QCOMPARE(nas_.Bodies("rss-filter-add"),
                 std::vector<std::string>{
                     "feed_id=0&1080i=false&1080p=false&720p=false&DSRip=false&DVBRip=false&"
                     "DVDR=false&DVDRip=false&DVDScr=false&HDTV=false&HR_HDTV=false&"
                     "HR_PDTV=false&PDTV=false&SatRip=false&SVCD=false&TVRip=false&"
                     "WebRip=false&name=News&include=&exclude=&tv_series_enabled=false&"
                     "season_start=0&season_end=0&episode_start=0&episode_end=0&"
                     "update_interval_enabled=false&update_interval=0&save_as_enabled=false&"
                     "save_as="});
        QCOMPARE(dialog->filterList()->rowCount(), 3);
        QCOMPARE(dialog->currentRow(), 2);
        // The add body carries no id, so the dialog has to find it afterwards. With 1 and 2 taken,
        // the first new filter is 3.
        QCOMPARE(dialog->entries().back().record.id, 3);
        // A name that exists already: the id no row has.
        Create(*dialog, QStringLiteral("News"));
        // Two rows are called "News" by now, so a search by name could stop at the older one, 3.
        QCOMPARE(dialog->entries().back().record.id, 4);
    }

    // "Films" arrives with zeros and no folder: it shows 1 and the default folder, and OK sends
    // both; the untouched "Series in 720p" is not sent.
    void okSendsOnlyModifiedFiltersWithOnesForZeros() {
        auto dialog = Open();
        // Showing the filter is enough to make it count as modified: nothing is typed before OK.
        dialog->SelectRow(1);
        CRssFilterPanel* panel = dialog->panel();
        for (int row = 0; row < 2; ++row)
            for (int column = 1; column < 3; ++column)
                QCOMPARE(panel->TvCell(row, column), QStringLiteral("1"));
        QCOMPARE(panel->folderEdit()->text(), kDefaultFolder);
        dialog->okButton()->click();
        const std::vector<std::string> edits = nas_.Bodies("rss-filter-edit");
        QCOMPARE(edits.size(), size_t(1));
        // The checked qualities come first, 1080p and WebRip, then the unchecked ones from the top
        // of the list, starting with 1080i. A new filter has none checked and so keeps the plain
        // list order.
        QVERIFY2(edits[0].rfind("id=2&feed_id=1&1080p=true&WebRip=true&1080i=false&", 0) == 0,
                 edits[0].c_str());
        for (const char* part : {"season_start=1&", "season_end=1&", "episode_start=1&",
                                 "episode_end=1&", "include=1080p%2CWebRip&"})
            QVERIFY2(Has(edits[0], part), part);
        // The default folder is the last pair, with its slash escaped as %2F.
        QVERIFY2(edits[0].ends_with("&save_as=%2FDownload"), edits[0].c_str());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // Opening the Quality list with a click, as often as the user likes, ticks nothing: the
    // untouched filter is not sent at OK.
    void openingTheQualityListChangesNoQuality() {
        auto dialog = Open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        CCMBExt* quality = dialog->panel()->qualityBox();
        const QString before = quality->CheckedText();
        QCOMPARE(before, QStringLiteral("720p"));
        const QPoint onBox = quality->mapTo(dialog.get(), quality->rect().center());
        for (int opening = 0; opening < 3; ++opening) {
            // Through the window, as a real click comes: its release lands in the list.
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, onBox);
            QTRY_VERIFY(quality->view()->isVisible());
            QCOMPARE(quality->CheckedText(), before);
            quality->hidePopup();
            QTRY_VERIFY(!quality->view()->isVisible());
        }
        dialog->okButton()->click();
        QCOMPARE(nas_.nas->Count("rss-filter-edit"), 0);
    }

    // Create and Remove refused by the NAS: their message once, the list and the panel as they
    // were, and nothing read or sent after the refusal.
    void aRefusedCreateOrRemoveChangesNothing_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("message");
        QTest::newRow("create") << QStringLiteral("rss-filter-add") << kFilterAddFailed;
        QTest::newRow("remove") << QStringLiteral("rss-filter-delete") << kFilterRemoveFailed;
    }
    void aRefusedCreateOrRemoveChangesNothing() {
        QFETCH(QString, refused);
        QFETCH(int, message);
        auto dialog = Open();
        QVERIFY(dialog);
        dialog->SelectRow(1);
        nas_.nas->sim().SetFailure(refused.toStdString(), sim::FailMode::Fail);
        if (refused == QStringLiteral("rss-filter-add")) {
            Create(*dialog, QStringLiteral("News"));
        } else {
            sink_->Answer(kRemoveQuestion, true);
            dialog->RemoveFilter();
            QCOMPARE(sink_->Count(kRemoveQuestion), 1);
        }
        nas_.nas->sim().ClearFailures();
        QCOMPARE(Messages(), std::vector<int>{message});
        QCOMPARE(nas_.nas->Acts(), std::vector<std::string>{refused.toStdString()});
        QCOMPARE(dialog->filterList()->rowCount(), 2);
        QCOMPARE(dialog->currentRow(), 1);
        QCOMPARE(dialog->panel()->includeEdit()->text(), QStringLiteral("1080p,WebRip"));
        QVERIFY(dialog->panel()->feedBox()->isEnabled());
        QCOMPARE(NamesOnTheNas(), (std::vector<std::u16string>{u"Series in 720p", u"Films"}));
    }

    // Both filters edited, every edit refused: each is sent all the same, one after the other,
    // and the manager closes.
    void refusedEditsGoOnToTheNextFilter() {
        auto dialog = Open();
        dialog->panel()->includeEdit()->setText(QStringLiteral("1080p"));
        dialog->SelectRow(1);
        dialog->panel()->excludeEdit()->setText(QStringLiteral("CAM"));
        nas_.nas->sim().SetFailure("rss-filter-edit", sim::FailMode::Fail);
        dialog->okButton()->click();
        nas_.nas->sim().ClearFailures();
        const std::vector<std::string> edits = nas_.Bodies("rss-filter-edit");
        QCOMPARE(edits.size(), size_t(2));
        QVERIFY2(edits[0].rfind("id=1&", 0) == 0 && Has(edits[0], "&include=1080p&"),
                 edits[0].c_str());
        QVERIFY2(edits[1].rfind("id=2&", 0) == 0 && Has(edits[1], "&exclude=CAM&"),
                 edits[1].c_str());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
    }

    // Create acts on the NAS at once: the name dialog cancelled sends nothing; a filter created
    // and edited, then the manager cancelled, stays on the NAS as created, and no edit is sent.
    void cancelAfterCreateKeepsTheCreatedFilterAndSendsNoEdit() {
        auto dialog = Open();
        ModalDriver<CRssFilterCreateDlg> cancelled([](CRssFilterCreateDlg* ask) {
            ask->nameEdit()->setText(QStringLiteral("Never"));
            ask->reject();
        });
        dialog->CreateFilter();
        QVERIFY(cancelled.handled);
        QVERIFY(nas_.nas->Acts().empty());
        QCOMPARE(dialog->filterList()->rowCount(), 2);

        Create(*dialog, QStringLiteral("News"));
        QCOMPARE(dialog->filterList()->rowCount(), 3);
        QCOMPARE(dialog->currentRow(), 2);
        dialog->panel()->includeEdit()->setText(QStringLiteral("evening"));
        dialog->SelectRow(0);
        dialog->panel()->includeEdit()->setText(QStringLiteral("1080p"));
        dialog->reject();
        QCOMPARE(nas_.nas->Count("rss-filter-add"), 1);
        QCOMPARE(nas_.nas->Count("rss-filter-edit"), 0);
        QVERIFY(sink_->seen().empty());
        QCOMPARE(NamesOnTheNas(),
                 (std::vector<std::u16string>{u"Series in 720p", u"Films", u"News"}));
    }

    // Browse opens the NAS folder chooser: a folder chosen there fills the field and is sent at
    // OK; a chooser cancelled, or one whose shares could not be read (it opens empty, OK off, as
    // the chooser does everywhere), leaves the field alone.
    void browseTakesOnlyAChosenFolder_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("sharesRefused");
        QTest::addColumn<QString>("folder");
        QTest::newRow("chosen") << true << false << QStringLiteral("/Multimedia");
        QTest::newRow("cancelled") << false << false << QStringLiteral("/Download/TV");
        QTest::newRow("shares unreadable") << true << true << QStringLiteral("/Download/TV");
    }
    void browseTakesOnlyAChosenFolder() {
        QFETCH(bool, choose);
        QFETCH(bool, sharesRefused);
        QFETCH(QString, folder);
        auto dialog = Open();
        CRssFilterPanel* panel = dialog->panel();
        QCOMPARE(panel->folderEdit()->text(), QStringLiteral("/Download/TV"));
        if (sharesRefused) nas_.nas->sim().SetFailure("get_tree", sim::FailMode::Fail);
        int shares = -1;
        bool okOffered = false;
        ModalDriver<CSelectFolderDlg> chooser([&](CSelectFolderDlg* select) {
            CTreeFileExplorer* tree = select->tree();
            shares = tree->topLevelItemCount();
            QTreeWidgetItem* share = nullptr;
            for (int i = 0; i < shares; ++i)
                if (tree->topLevelItem(i)->text(0) == QStringLiteral("Multimedia"))
                    share = tree->topLevelItem(i);
            if (choose && share) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(share).center());
            }
            okOffered = select->okButton()->isEnabled();
            if (choose && okOffered) select->okButton()->click();
            // An OK that took nothing leaves the chooser open: closed, the test goes on.
            if (select->isVisible()) select->reject();
        });
        panel->browseButton()->click();
        nas_.nas->sim().ClearFailures();
        QVERIFY(chooser.handled);
        QCOMPARE(shares > 0, !sharesRefused);
        QCOMPARE(okOffered, !sharesRefused);
        QCOMPARE(panel->folderEdit()->text(), folder);
        QVERIFY(sink_->seen().empty());
        dialog->okButton()->click();
        const std::vector<std::string> edits = nas_.Bodies("rss-filter-edit");
        const bool taken = folder != QStringLiteral("/Download/TV");
        QCOMPARE(edits.size(), size_t(taken ? 1 : 0));
        if (taken) QVERIFY2(edits[0].ends_with("&save_as=%2FMultimedia"), edits[0].c_str());
    }

    void renameSendsTheNewName() {
        auto dialog = Open();
        // The name is edited in the table's own cell, and the dialog takes it from there.
        dialog->filterList()->item(0, 0)->setText(QStringLiteral("Series HD"));
        // An edit that ends empty keeps the name.
        dialog->filterList()->item(1, 0)->setText(QString());
        QCOMPARE(dialog->filterList()->item(1, 0)->text(), QStringLiteral("Films"));
        dialog->okButton()->click();
        const std::vector<std::string> edits = nas_.Bodies("rss-filter-edit");
        // Only the renamed filter is sent. "Films" is deliberately not selected in this test,
        // because showing it would turn its zeros into ones and add a second edit.
        QCOMPARE(edits.size(), size_t(1));
        QVERIFY2(Has(edits[0], "id=1&") && Has(edits[0], "&name=Series%20HD&"), edits[0].c_str());
    }

    void removingTheLastFilterLeavesAClearedDisabledPanel() {
        auto dialog = Open();
        dialog->SelectRow(1);
        sink_->Answer(kRemoveQuestion, false);
        dialog->RemoveFilter();
        QCOMPARE(nas_.nas->Count("rss-filter-delete"), 0);
        for (int i = 0; i < 2; ++i) {
            sink_->Answer(kRemoveQuestion, true);
            dialog->SelectRow(0);
            dialog->RemoveFilter();
        }
        QCOMPARE(nas_.nas->Count("rss-filter-delete"), 2);
        QCOMPARE(dialog->filterList()->rowCount(), 0);
        QCOMPARE(dialog->currentRow(), -1);
        CRssFilterPanel* panel = dialog->panel();
        QVERIFY(!panel->feedBox()->isEnabled());
        QVERIFY(!panel->tvSeriesBox()->isChecked());
        QCOMPARE(panel->includeEdit()->text(), QString());
        QCOMPARE(panel->folderEdit()->text(), kDefaultFolder);
        QCOMPARE(panel->TvCell(1, 2), QStringLiteral("1"));
        dialog->okButton()->click();
        QCOMPARE(nas_.nas->Count("rss-filter-edit"), 0);
        RssFilterList left;
        QVERIFY(nas_.session->RunRequest(RequestKind::RssFilterList, {}, &left, false));
        QVERIFY(left.filters.empty());
    }
};

}  // namespace tandrel

// The private environment is set up before the application starts and, being declared first, is
// destroyed after it. If it is not valid, the program returns 2 without running a test.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::RssFilterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "rss_filter_test.moc"
