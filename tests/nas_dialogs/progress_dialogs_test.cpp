// The connection progress window and the double-click binding window.
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <utility>

#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "tests/nas_dialogs/dialog_test_support.h"
#include "ui/nas/dbclick_set_dlg.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

using test::Messages;

// Tests both windows through their public behaviour. Login tests talk to a simulated NAS, search
// waits read records written straight into a session, and binding tests need only a list of hosts.
class ProgressDialogsTest : public QObject {
    Q_OBJECT

  private:
    // Expected captions come from the string table by id, so a change of wording does not break
    // the tests.
    static QString Text(int id) { return QString::fromStdU16String(LoadText(id)); }

  private slots:
    // One sink serves the whole program, so ids from the previous test would otherwise still be
    // there.
    void init() { Messages().ids.clear(); }
    void cleanup() { test::CancelModalWaits(); }

    void loginRunsOnTheWorkerAndTheWindowCannotBeClosed() {
        sim::SimConfig config;
        // The modal wait looks every 10 ms, so a 150 ms delay leaves it time to act while the
        // login is still unanswered.
        config.replyDelay = std::chrono::milliseconds(150);
        auto nas = test::StartSim(config);
        QVERIFY(nas);
        // Declared before the session so that it is destroyed after it; the session is given its
        // address.
        UiSessionHooks hooks;
        NasSession session;
        session.SetMessageSink(&hooks);
        session.SetConnection(test::SimConnection(*nas));

        CWaitNASResponseDlg dialog(session, CWaitNASResponseDlg::kLogin,
                                   QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog.windowTitle(), Text(246) + QStringLiteral(" ( 127.0.0.1 )"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));

        // While the NAS is slow to answer, closing and Escape change nothing.
        bool stayedOpen = false;
        // Registered before exec(), which does not return until the window ends.
        test::WhenModalWidget([&](QWidget* modal) {
            if (modal != &dialog) return false;
            modal->close();
            QTest::keyClick(modal, Qt::Key_Escape);
            // Read right after both attempts, while the login is still running; later the window
            // closes by itself.
            stayedOpen = modal->isVisible();
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayedOpen);
        QVERIFY(session.IsConnected());
        // A successful login is followed by exactly these two requests, in this order.
        QCOMPARE(test::Acts(*nas),
                 (std::vector<std::string>{"login", "app-info-installed", "chk-app-accessible"}));
        QVERIFY(Messages().ids.empty());
    }

    void aFailedLoginStillEndsWithOkAndShowsItsMessage() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        UiSessionHooks hooks;
        NasSession session;
        session.SetMessageSink(&hooks);
        NasConnection connection = test::SimConnection(*nas);
        connection.password = u"wrong";
        session.SetConnection(connection);

        CWaitNASResponseDlg dialog(session, CWaitNASResponseDlg::kLogin, QStringLiteral("nas"));
        // Accepted says only that the work has ended; whether it succeeded is read from the
        // session.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(session.status(), ConnectionStatus::LoginRefused);
        // Reported from the worker thread, shown on the UI thread.
        QTRY_COMPARE(Messages().ids, std::vector<int>{220});
        // After a refusal none of the follow-up requests is sent.
        QCOMPARE(test::Acts(*nas), std::vector<std::string>{"login"});
    }

    void searchWaitEndsWhenItsKeywordFinishesOrAfterItsPollBudget_data() {
        // Both modes look for "ubuntu". The first ends once that entry is finished, the second
        // once no such entry is left. A finished "ubuntu" therefore costs 1 poll in the first mode
        // and the whole budget in the second, while a finished "debian" gives the reverse.
        QTest::addColumn<QString>("storedKeyword");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("polls");         // after starting a search (mode 20)
        QTest::addColumn<int>("removedPolls");  // after removing one (mode 23)
        constexpr int kAll = CWaitNASResponseDlg::kMostPolls;
        QTest::newRow("finished at the first look") << "ubuntu" << true << 1 << kAll;
        QTest::newRow("never finishes") << "ubuntu" << false << kAll << kAll;
        QTest::newRow("another keyword finished") << "debian" << true << kAll << 1;
        QTest::newRow("no search at all") << "" << false << kAll << 1;
    }

    void searchWaitEndsWhenItsKeywordFinishesOrAfterItsPollBudget() {
        QFETCH(QString, storedKeyword);
        QFETCH(bool, finished);
        QFETCH(int, polls);
        QFETCH(int, removedPolls);
        // No connection is set: these waits look only at the session's own records.
        NasSession session;
        // The row without a stored keyword leaves the search list empty.
        if (!storedKeyword.isEmpty()) {
            session.records().search().Write([&](SearchState& state) {
                SearchEntry entry;
                entry.keyword = storedKeyword.toStdU16String();
                entry.finished = finished;
                state.entries.push_back(entry);
            });
        }
        // Both modes run on the same session, one after the other, so the second also shows that
        // the shared poll count starts from 0 again.
        for (auto [mode, expected] :
             {std::pair{int(CWaitNASResponseDlg::kSearchWait), polls},
              std::pair{int(CWaitNASResponseDlg::kSearchWaitAgain), removedPolls}}) {
            CWaitNASResponseDlg dialog(session, mode, QStringLiteral("ubuntu"));
            QCOMPARE(CWaitNASResponseDlg::pollCount(), 0);  // every window starts again
            // Set before exec(); 1 ms keeps the rows that use the whole budget short.
            dialog.SetPollInterval(std::chrono::milliseconds(1));
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QCOMPARE(CWaitNASResponseDlg::pollCount(), expected);
        }
    }

    void searchWaitSeesAnEntryThatFinishesWhileItWaits() {
        NasSession session;
        session.records().search().Write([](SearchState& state) {
            SearchEntry entry;
            // `finished` is left at its default; the timer below sets it while the window waits.
            entry.keyword = u"ubuntu";
            state.entries.push_back(entry);
        });
        CWaitNASResponseDlg dialog(session, CWaitNASResponseDlg::kSearchWait,
                                   QStringLiteral("ubuntu"));
        dialog.SetPollInterval(std::chrono::milliseconds(5));
        QTimer finisher;
        connect(&finisher, &QTimer::timeout, this, [&] {
            // Holding back until the third poll makes sure the window has already seen the entry
            // unfinished.
            if (CWaitNASResponseDlg::pollCount() < 3) return;
            session.records().search().Write(
                [](SearchState& state) { state.Find(u"ubuntu")->finished = true; });
            // The timer ticks every millisecond, so it is stopped once the entry has been changed.
            finisher.stop();
        });
        finisher.start(1);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // At least 3 because the entry is not finished earlier; below the budget because the
        // entry, not the limit, must have ended the wait.
        QVERIFY(CWaitNASResponseDlg::pollCount() >= 3);
        QVERIFY(CWaitNASResponseDlg::pollCount() < CWaitNASResponseDlg::kMostPolls);
    }

    void otherModesStartNoWorkAndEndAtOnce() {
        NasSession session;  // no NAS behind it: any request would fail
        // Mode 5 is neither the login nor a search wait.
        CWaitNASResponseDlg dialog(session, 5, QStringLiteral("x"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // Still the state of a session that has not tried to log in.
        QCOMPARE(session.status(), ConnectionStatus::Connecting);
        QCOMPARE(CWaitNASResponseDlg::pollCount(), 0);
    }

    void bindingListShowsEachHostOnceInPageOrder() {
        // "nas-b" appears twice and keeps its first place, ahead of "nas-a": the list is neither
        // sorted nor filled with duplicates.
        const QStringList pages = {"nas-b", "nas-a", "nas-b", "10.0.0.5"};
        CDBClickSetDlg dialog(QString(), pages);
        QCOMPARE(dialog.windowTitle(), Text(113));
        QStringList listed;
        for (int i = 0; i < dialog.hostList()->count(); ++i)
            listed << dialog.hostList()->itemText(i);
        QCOMPARE(listed, (QStringList{"nas-b", "nas-a", "10.0.0.5"}));
        QCOMPARE(dialog.okButton()->text(), Text(189));
        QCOMPARE(dialog.cancelButton()->text(), Text(190));
        QCOMPARE(dialog.applyButton()->text(), Text(299));
    }

    void bindingPreselection_data() {
        // "nas-c" is last in the list, so selecting it cannot be confused with falling back to the
        // first host. A binding to an unlisted host selects nothing instead of that fallback.
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("selected");
        QTest::newRow("no binding: the first") << ""
                                               << "nas-a";
        QTest::newRow("the bound host") << "nas-c"
                                        << "nas-c";
        QTest::newRow("a host without a page: none") << "gone"
                                                     << "";
    }

    void bindingPreselection() {
        QFETCH(QString, binding);
        QFETCH(QString, selected);
        CDBClickSetDlg dialog(binding, {"nas-a", "nas-b", "nas-c"});
        QCOMPARE(dialog.hostList()->currentText(), selected);
        // A preselection does not count as a change, even when it differs from an empty binding.
        QVERIFY(!dialog.applyButton()->isEnabled());
        // OK without a selection keeps what the window opened with.
        dialog.show();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // With no binding, OK takes the preselected "nas-a"; with "gone" nothing is selected and
        // "gone" stays.
        QCOMPARE(dialog.binding(), selected.isEmpty() ? binding : selected);
    }

    void applyTakesTheSelectionAndCancelKeepsWhatApplyTook() {
        CDBClickSetDlg dialog(QStringLiteral("nas-a"), {"nas-a", "nas-b", "nas-c"});
        dialog.show();
        // Index 1 is "nas-b", which differs from the binding, so Apply becomes available.
        dialog.hostList()->setCurrentIndex(1);
        QVERIFY(dialog.applyButton()->isEnabled());
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        // The applied host is now the binding, so Apply has nothing left to take.
        QVERIFY(!dialog.applyButton()->isEnabled());
        QCOMPARE(dialog.binding(), QStringLiteral("nas-b"));

        // "nas-c" is selected but not applied, so Cancel drops it and goes back to "nas-b", not to
        // the "nas-a" the window opened with.
        dialog.hostList()->setCurrentIndex(2);
        QVERIFY(dialog.applyButton()->isEnabled());
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.binding(), QStringLiteral("nas-b"));
    }

    void okTakesTheSelectionCancelAloneKeepsTheBinding() {
        CDBClickSetDlg ok(QStringLiteral("nas-a"), {"nas-a", "nas-b"});
        ok.show();
        ok.hostList()->setCurrentIndex(1);
        QTest::mouseClick(ok.okButton(), Qt::LeftButton);
        QCOMPARE(ok.result(), int(QDialog::Accepted));
        QCOMPARE(ok.binding(), QStringLiteral("nas-b"));

        // The same selection without Apply: Cancel leaves the binding the window was given.
        CDBClickSetDlg cancel(QStringLiteral("nas-a"), {"nas-a", "nas-b"});
        cancel.show();
        cancel.hostList()->setCurrentIndex(1);
        QTest::mouseClick(cancel.cancelButton(), Qt::LeftButton);
        QCOMPARE(cancel.binding(), QStringLiteral("nas-a"));
    }
};

}  // namespace tandrel

// Stands outside the namespace because it defines main(), hence the qualified class name. The test
// object is made inside the callback, when the application and the sink already exist.
TANDREL_DIALOG_TEST_MAIN(tandrel::ProgressDialogsTest)
#include "progress_dialogs_test.moc"
