// The preferences sheet against a simulated NAS: what OK, Apply and Cancel send, the fields that
// fall back to the stored value, the search engines' check boxes, and a read that fails.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "tests/prefs/prefs_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/bandwidth_page.h"
#include "ui/prefs/connect_page.h"
#include "ui/prefs/dl_sche_page.h"
#include "ui/prefs/general_page.h"
#include "ui/prefs/ts_site_page.h"

namespace tandrel {

using testing::HasPair;
using testing::ScriptedSink;

namespace {

// Looked up in the sink after a refused or empty read. It must have been shown once, with no other
// text beside it.
constexpr int kTextUnreadable = 283;
constexpr int kTextApplyFailed = 284;

// The order counts, because tests compare the whole request log with this list. Opening the sheet
// sends all three, even when an earlier one is refused.
const std::vector<std::string> kReadActs = {"get-pref", "torrent-scheduler-get",
                                            "torrent-search-site-list"};

// Goes through setCheckState(), which makes the tree emit itemChanged as a click would, so the box
// may already be checked again when this returns. A null row fails here and returns from this
// helper, not from the caller.
void Check(QTreeWidgetItem* row, bool checked) {
    QVERIFY(row);
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Tests edit through the sheet's own widgets and judge by what reached the NAS, mostly after the
// sheet has closed. The sheet is modal, so the edits run in a callback that DriveSheet() calls
// while OpenPreferences() is still running.
class PreferSheetTest : public QObject {
    Q_OBJECT

  private:
    ScriptedSink* sink_ = nullptr;
    testing::PrefsNas nas_;

  private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // settings another one saved. If the start fails, the test function is not run.
    void init() {
        std::string error;
        QVERIFY2(nas_.Start(&error), error.c_str());
        // Drops what the login logged, so that Acts() begins with the sheet's own read.
        nas_.nas().sim().ClearRequests();
        sink_ = testing::InstallSink();
    }
    void cleanup() { nas_.Stop(); }

    void okAtOnceSendsNothing() {
        // A failing QVERIFY or QCOMPARE in the callback returns from the callback alone.
        // DriveSheet() then rejects the open dialog and still returns true, but Qt Test has
        // already recorded the failure.
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            QVERIFY(!testing::ApplyEnabled(sheet));
            testing::Ok(sheet);
        }));
        // Comparing the full list also proves that no write was sent, since one would appear as a
        // fourth entry.
        QCOMPARE(nas_.nas().Acts(), kReadActs);
        QVERIFY(sink_->seen().empty());
    }

    // The engines' rows list "PublicArchiveClassic" (off) above "PublicArchive" (on). Taking the
    // first row whose name begins with an engine's name would turn PublicArchive off here.
    void okAfterOnlyLookingAtTheEnginesSendsPrefsAndSchedule() {
        const PreferencesRecord stored = nas_.Read();
        // Read() is logged like the sheet's own read, so without this its requests would stand in
        // front of the expected ones.
        nas_.nas().sim().ClearRequests();
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kEngines);
            // Visiting another page is enough to enable Apply, and from then on OK sends although
            // no value changed.
            QVERIFY(testing::ApplyEnabled(sheet));
            testing::Ok(sheet);
        }));
        std::vector<std::string> expected = kReadActs;
        // Preferences go before the schedule. No torrent-search-site-enable follows, because no
        // engine's box differs from its stored state.
        expected.insert(expected.end(), {"set-pref", "torrent-scheduler-set"});
        // This has to come before the next Read(), which would add its own requests to the log.
        QCOMPARE(nas_.nas().Acts(), expected);
        // Nothing was edited: the NAS holds what it held.
        const PreferencesRecord after = nas_.Read();
        QVERIFY(after.prefs == stored.prefs);
        QVERIFY(after.schedule == stored.schedule);
        QVERIFY(after.sites == stored.sites);
    }

    // Each case edits one field; the set-pref body must carry `pair`. `stored` gives the pair
    // from what the NAS held, for fields that fall back to it.
    void fieldsSendTheirValueOrTheStoredOne_data() {
        QTest::addColumn<std::function<void(CPreferSheet&)>>("edit");
        // A function and not a finished string: Qt Test builds the rows before init() starts the
        // NAS, so the stored values are not known yet.
        QTest::addColumn<std::function<std::string(const DownloadPrefs&)>>("pair");
        using Edit = std::function<void(CPreferSheet&)>;
        using Pair = std::function<std::string(const DownloadPrefs&)>;
        // The rows capture this by value because their edits run after the data function has
        // returned.
        const auto general = [](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kGeneral);
            return s.generalPage();
        };
        // With the next row this fixes the limit: 999999 goes out as typed, while 1000000 sends
        // the stored ratio.
        QTest::newRow("share ratio 1000000 is refused") << Edit([general](CPreferSheet& s) {
            general(s)->shareRatioField()->setText(QStringLiteral("1000000"));
        }) << Pair([](const DownloadPrefs& p) {
            return "share_ratio=" + std::to_string(p.shareRatio);
        });
        QTest::newRow("share ratio 999999 is taken") << Edit([general](CPreferSheet& s) {
            general(s)->shareRatioField()->setText(QStringLiteral("999999"));
        }) << Pair([](const DownloadPrefs&) { return std::string("share_ratio=999999"); });
        // The whole text is refused. The leading 12 is not taken as a number.
        QTest::newRow("share ratio with a letter is refused") << Edit([general](CPreferSheet& s) {
            general(s)->shareRatioField()->setText(QStringLiteral("12a"));
        }) << Pair([](const DownloadPrefs& p) {
            return "share_ratio=" + std::to_string(p.shareRatio);
        });
        // Empty differs from invalid: a cleared port goes out as 0 and does not fall back to the
        // stored one.
        QTest::newRow("empty port sends 0") << Edit([](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kConnection);
            s.connectPage()->portField()->clear();
        }) << Pair([](const DownloadPrefs&) { return std::string("port=0"); });
        // Refused although it would fit in 16 bits, so the stored port goes out.
        QTest::newRow("port 65535 is refused") << Edit([](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kConnection);
            s.connectPage()->portField()->setText(QStringLiteral("65535"));
        }) << Pair([](const DownloadPrefs& p) { return "port=" + std::to_string(p.port); });
        // One click moves the field by one from the stored port: 6000 would go out as 5999.
        QTest::newRow("the down arrow steps the port") << Edit([](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kConnection);
            s.connectPage()->portDown()->click();
        }) << Pair([](const DownloadPrefs& p) { return "port=" + std::to_string(p.port - 1); });
        QTest::newRow("a rate with letters is refused") << Edit([](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kBandwidth);
            s.bandwidthPage()->downloadRateField()->setText(QStringLiteral("fast"));
        }) << Pair([](const DownloadPrefs& p) {
            return "max_dl_rate=" + std::to_string(p.maxDownloadRate);
        });
        QTest::newRow("peers are taken") << Edit([](CPreferSheet& s) {
            s.SetActivePage(CPreferSheet::kBandwidth);
            s.bandwidthPage()->peersField()->setText(QStringLiteral("77"));
        }) << Pair([](const DownloadPrefs&) { return std::string("max_conn_per_peer=77"); });
        // The body is compared without decoding, so the exact escapes matter: a slash becomes %2F
        // and a space %20, not a plus sign.
        QTest::newRow("default directory with spaces is escaped in its pair")
            << Edit([general](CPreferSheet& s) {
                   general(s)->defaultFolderField()->setText(QStringLiteral("/Download/My Files"));
               })
            << Pair([](const DownloadPrefs&) {
                   return std::string("default_dl_dir=%2FDownload%2FMy%20Files");
               });
        QTest::newRow("smart download folder with spaces is escaped in its pair")
            << Edit([general](CPreferSheet& s) {
                   general(s)->watchFolderField()->setText(QStringLiteral("/Public/Drop Box"));
               })
            << Pair([](const DownloadPrefs&) {
                   return std::string("watch_dir=%2FPublic%2FDrop%20Box");
               });
    }
    void fieldsSendTheirValueOrTheStoredOne() {
        QFETCH(std::function<void(CPreferSheet&)>, edit);
        QFETCH(std::function<std::string(const DownloadPrefs&)>, pair);
        // Read before the sheet opens, so this is the value a refused field must fall back to. The
        // extra requests do no harm here, since only set-pref bodies are examined.
        const PreferencesRecord stored = nas_.Read();
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            edit(sheet);
            QVERIFY(testing::ApplyEnabled(sheet));
            testing::Ok(sheet);
        }));
        const std::vector<std::string> bodies = nas_.Bodies("set-pref");
        // Also guards bodies[0] below: with no body the test returns here.
        QCOMPARE(bodies.size(), size_t{1});
        // HasPair() wants an ampersand on both sides, so port=0 matches neither port=01 nor a
        // longer name ending in port.
        QVERIFY2(HasPair(bodies[0], pair(stored.prefs)), bodies[0].c_str());
    }

    void leavingTheConnectionPageShowsTheStoredPortAgain() {
        const PreferencesRecord stored = nas_.Read();
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kConnection);
            QLineEdit* port = sheet.connectPage()->portField();
            port->setText(QStringLiteral("99999"));
            // Switching pages is what puts the stored port back in place of the refused 99999,
            // before any OK or Apply.
            sheet.SetActivePage(CPreferSheet::kBandwidth);
            QCOMPARE(port->text(), QString::number(stored.prefs.port));
            testing::Cancel(sheet);
        }));
        QVERIFY(nas_.Bodies("set-pref").empty());
    }

    void applySendsAndKeepsTheSheetOpenCancelSendsNothingMore() {
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kConnection);
            sheet.connectPage()->dhtBox()->click();
            QVERIFY(testing::ApplyEnabled(sheet));
            testing::Apply(sheet);
            QVERIFY(!testing::ApplyEnabled(sheet));
            QVERIFY(sheet.modalDialog() != nullptr);
            // Counted while the sheet is still open, so Apply's requests must have reached the NAS
            // by the time click() returns.
            QCOMPARE(nas_.nas().Count("set-pref"), 1);
            QCOMPARE(nas_.nas().Count("torrent-scheduler-set"), 1);
            // A second edit after Apply gives Cancel something to discard. The count must still be
            // 1 afterwards.
            sheet.connectPage()->encryptionBox()->click();
            testing::Cancel(sheet);
        }));
        QCOMPARE(nas_.nas().Count("set-pref"), 1);
    }

    // A refused set-pref stops the schedule and the engines, a refused schedule the engines; a
    // refused engine does not stop the next one.
    void aRefusalStopsWhatFollowsIt_data() {
        // The numbers count requests that reached the NAS, and a refused one counts too. That is
        // why the refused schedule has 1 in its own column.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("schedules");
        QTest::addColumn<int>("engines");
        QTest::addColumn<int>("applyFailures");
        QTest::newRow("set-pref") << QStringLiteral("set-pref") << 0 << 0 << 1;
        QTest::newRow("schedule") << QStringLiteral("torrent-scheduler-set") << 1 << 0 << 1;
        // Both changed engines are sent although the first is refused, and the apply failure text
        // is not shown for them.
        QTest::newRow("engine") << QStringLiteral("torrent-search-site-enable") << 1 << 2 << 0;
    }
    void aRefusalStopsWhatFollowsIt() {
        QFETCH(QString, refused);
        QFETCH(int, schedules);
        QFETCH(int, engines);
        QFETCH(int, applyFailures);
        // The refused acts are all writes, so the sheet's read still succeeds and the sheet opens.
        nas_.nas().sim().SetFailure(refused.toStdString(), sim::FailMode::Fail);
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kEngines);
            // Two boxes change, one on and one off, which gives the 2 engine requests expected
            // when nothing earlier is refused.
            Check(sheet.enginesPage()->RowOf(u"CommonsTorrents"), true);
            Check(sheet.enginesPage()->RowOf(u"OpenTracker"), false);
            testing::Ok(sheet);
        }));
        QCOMPARE(nas_.nas().Count("set-pref"), 1);
        QCOMPARE(nas_.nas().Count("torrent-scheduler-set"), schedules);
        QCOMPARE(nas_.nas().Count("torrent-search-site-enable"), engines);
        QCOMPARE(sink_->Count(kTextApplyFailed), applyFailures);
    }

    // Sites as the NAS lists them: OpenTracker (on), PublicArchive (on), PublicArchiveClassic
    // (off), FreeMediaIndex (on), CommonsTorrents (off).
    void enginesKeepOneCheckedAndEachItsOwnState() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kEngines);
            CTSSitePage* page = sheet.enginesPage();
            // Checked first so that one box stays on while the other three are cleared: 3 on, then
            // 4, then down to 1.
            Check(page->RowOf(u"PublicArchiveClassic"), true);
            for (const char16_t* name : {u"OpenTracker", u"PublicArchive", u"FreeMediaIndex"}) {
                Check(page->RowOf(name), false);
            }
            // The last checked engine cannot be cleared.
            Check(page->RowOf(u"PublicArchiveClassic"), false);
            QCOMPARE(page->RowOf(u"PublicArchiveClassic")->checkState(0), Qt::Checked);
            testing::Ok(sheet);
        }));
        // Requests follow the NAS's list order, not the order of the clicks: PublicArchiveClassic
        // was changed first but goes third. CommonsTorrents stayed off and is not sent.
        QCOMPARE(nas_.Bodies("torrent-search-site-enable"),
                 (std::vector<std::string>{
                     "name=OpenTracker&enable=false", "name=PublicArchive&enable=false",
                     "name=PublicArchiveClassic&enable=true", "name=FreeMediaIndex&enable=false"}));
        QVERIFY(sink_->seen().empty());
        int enabled = 0;
        for (const SearchSiteRecord& site : nas_.Read().sites) {
            enabled += site.enabled ? 1 : 0;
            QCOMPARE(site.enabled, site.name == u"PublicArchiveClassic");
        }
        // The loop alone would pass on an empty list, or on one without PublicArchiveClassic.
        QCOMPARE(enabled, 1);
    }

    void uncheckingTheOnlyEnabledEngineIsRefused() {
        // Leave one engine enabled on the NAS, then try to clear it in a new sheet.
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kEngines);
            // Three engines start enabled, so clearing these two leaves FreeMediaIndex as the only
            // one.
            for (const char16_t* name : {u"OpenTracker", u"PublicArchive"}) {
                Check(sheet.enginesPage()->RowOf(name), false);
            }
            testing::Ok(sheet);
        }));
        // Forgets the two requests of the first sheet, so the count at the end covers the second
        // alone.
        nas_.nas().sim().ClearRequests();
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kEngines);
            QTreeWidgetItem* last = sheet.enginesPage()->RowOf(u"FreeMediaIndex");
            Check(last, false);
            QCOMPARE(last->checkState(0), Qt::Checked);
            testing::Ok(sheet);
        }));
        // The box went back to checked, which equals the stored state, so there is no change to
        // send.
        QCOMPARE(nas_.nas().Count("torrent-search-site-enable"), 0);
    }

    // Each act of the read refused alone, the others answering: the sheet opens only with all
    // three, or OK would send what was never read (zeros, blank folders, an empty week).
    void aFailedReadShowsItsMessageAndNoSheet_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("mode");
        for (const std::string& act : kReadActs) {
            QTest::newRow(act.c_str())
                << QString::fromStdString(act) << static_cast<int>(sim::FailMode::Fail);
        }
        // A success without the members: OK would send zeros and blank folders back.
        for (const char* act : {"get-pref", "torrent-scheduler-get"}) {
            // The joined name is a temporary, which is fine because newRow() copies it.
            QTest::newRow((std::string(act) + " empty").c_str())
                << QString::fromLatin1(act) << static_cast<int>(sim::FailMode::EmptySuccess);
        }
    }
    void aFailedReadShowsItsMessageAndNoSheet() {
        QFETCH(QString, refused);
        QFETCH(int, mode);
        // Set after init() has logged in, so the refusal meets the sheet's read. The mode travels
        // as an int and is cast back here.
        nas_.nas().sim().SetFailure(refused.toStdString(), static_cast<sim::FailMode>(mode));
        // The callback should not run. If a sheet did open, Cancel would end its modal loop, and
        // the test would fail and not hang.
        QVERIFY(!nas_.DriveSheet([](CPreferSheet& sheet) { testing::Cancel(sheet); }));
        QCOMPARE(nas_.nas().Acts(), kReadActs);
        QCOMPARE(sink_->Count(kTextUnreadable), 1);
        QCOMPARE(sink_->seen().size(), std::size_t{1});
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared before the application, so it is in place when that is built and goes away after
    // it.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::PreferSheetTest test;
    // Returns the number of failed tests, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "prefer_sheet_test.moc"
