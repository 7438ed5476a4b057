// The connection progress window (the login and the search waits) and the double-click binding
// window.
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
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

// Each test function builds its own session and dialog; what they share is the recording message
// sink and the static poll count of the progress window. The progress window is run with exec(),
// which blocks, so whatever must happen while it is up is queued beforehand with WhenModalWidget
// or a timer. The binding window is only shown and clicked directly, and its outcome is read from
// binding() and result().
class ProgressDialogsTest : public QObject {
    Q_OBJECT

  private:
    // Looks the caption up by id, so the checks follow the string table instead of repeating its
    // wording.
    static QString Text(int id) { return QString::fromStdU16String(LoadText(id)); }

  private slots:
    // Qt Test calls this before each test function and data row. The sink lives as long as the
    // program, so ids left by an earlier test would break the checks for an empty list.
    void init() { Messages().ids.clear(); }
    // Runs even when a failed check made the test return early, which is when a wait is most
    // likely to be left over.
    void cleanup() { test::CancelModalWaits(); }

    void loginRunsOnTheWorkerAndEndsWithOk() {
        sim::SimConfig config;
        // The delay keeps the login pending long enough for the modal wait below to see the window
        // before the session is connected.
        config.replyDelay = std::chrono::milliseconds(150);
        auto nas = test::StartSim(config);
        QVERIFY(nas);
        // Declared before the session so that it is destroyed after it: the session is given its
        // address.
        UiSessionHooks hooks;
        NasSession session;
        session.SetMessageSink(&hooks);
        session.SetConnection(test::SimConnection(*nas));

        CWaitNASResponseDlg dialog(session, CWaitNASResponseDlg::kLogin,
                                   QStringLiteral("127.0.0.1"));
        // While the NAS is slow to answer, the window is up and the UI thread is free.
        bool shownWhileWaiting = false;
        // Must be queued before exec(), which does not return until the window ends. Returning
        // false keeps the wait for a later look; returning true finishes it. The callback leaves
        // the dialog alone, so the window has to end by itself.
        test::WhenModalWidget([&](QWidget* modal) {
            if (modal != &dialog) return false;
            shownWhileWaiting = modal->isVisible() && !session.IsConnected();
            return true;
        });
        // Accepted only says that the wait is over; a refused login gives the same result. Success
        // is therefore checked on the session separately.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(shownWhileWaiting);
        QVERIFY(session.IsConnected());
        // The whole list is compared, so a repeated login or an extra request fails the test as
        // well as a missing one.
        QCOMPARE(test::Acts(*nas),
                 (std::vector<std::string>{"login", "app-info-installed", "chk-app-accessible"}));
        QVERIFY(Messages().ids.empty());
    }

    void theLineNamesTheNasOrTheKeyword_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("login") << int(CWaitNASResponseDlg::kLogin) << "nas.example"
                               << "Waiting for the NAS nas.example to answer...";
        QTest::newRow("after starting a search")
            << int(CWaitNASResponseDlg::kSearchWait) << "ubuntu 24.04"
            << "Waiting for the NAS to start the search for ubuntu 24.04...";
        // A keyword is shown as typed, never as markup.
        QTest::newRow("after removing a search")
            << int(CWaitNASResponseDlg::kSearchWaitAgain) << "<b>100%s</b>"
            << "Waiting for the NAS to remove the search for <b>100%s</b>...";
    }

    // The dialog is never executed here: title, line and buttons must be complete after
    // construction.
    void theLineNamesTheNasOrTheKeyword() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, line);
        NasSession session;
        CWaitNASResponseDlg dialog(session, mode, text);
        QCOMPARE(dialog.textLabel()->text(), line);
        // QLabel's default format guesses, and would render the <b> row as bold. text() returns
        // the raw string either way, so the comparison above cannot notice that; the format has to
        // be checked too.
        QCOMPARE(dialog.textLabel()->textFormat(), Qt::PlainText);
        // For the first row the title is string 246 followed by " ( nas.example )".
        QCOMPARE(dialog.windowTitle(),
                 Text(246) + QStringLiteral(" ( ") + text + QStringLiteral(" )"));
        QCOMPARE(dialog.cancelButton()->text(), Text(190));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    }

    // Three modes times three ways give nine rows, named like "silent login, Escape".
    void givingUpEndsTheWaitAtOnce_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("way");
        const std::pair<int, const char*> modes[] = {
            {CWaitNASResponseDlg::kLogin, "silent login"},
            {CWaitNASResponseDlg::kSearchWait, "search never listed"},
            {CWaitNASResponseDlg::kSearchWaitAgain, "removed search still listed"}};
        for (const auto& [mode, name] : modes) {
            for (const char* way : {"Cancel", "Escape", "close"})
                QTest::addRow("%s, %s", name, way) << mode << QString::fromLatin1(way);
        }
    }

    // A NAS that takes the login and never answers would hold the login for the whole stall
    // time (two minutes); a search the NAS never lists would hold the wait for its budget.
    void givingUpEndsTheWaitAtOnce() {
        QFETCH(int, mode);
        QFETCH(QString, way);
        const bool login = mode == CWaitNASResponseDlg::kLogin;
        // Stays null in the two search modes, so each use below is guarded by `login`.
        std::unique_ptr<sim::NasSimulator> nas;
        UiSessionHooks hooks;
        NasSession session;
        session.SetMessageSink(&hooks);
        if (login) {
            nas = test::StartSim();
            QVERIFY(nas);
            nas->SetFailure("login", sim::FailMode::Silent);
            session.SetConnection(test::SimConnection(*nas));
        } else if (mode == CWaitNASResponseDlg::kSearchWaitAgain) {
            // The removal wait goes on while its keyword is listed, so the entry has to be there.
            // For kSearchWait the list is left empty instead; either way the wait cannot end by
            // itself on its first look.
            session.records().search().Write([](SearchState& state) {
                SearchEntry entry;
                entry.keyword = u"ubuntu";
                entry.finished = true;
                state.entries.push_back(entry);
            });
        }
        // Taken after SetConnection, so the later comparison covers only what the wait and giving
        // up did to the status.
        const ConnectionStatus before = session.status();

        CWaitNASResponseDlg dialog(session, mode, QStringLiteral("ubuntu"));
        dialog.SetPollInterval(std::chrono::milliseconds(50));
        QElapsedTimer sinceGivingUp;
        // Giving up too early would prove little: the login has to be in flight, or the list
        // looked at once. The poll count is static but starts at 0 for every window, so an earlier
        // row cannot satisfy the condition.
        test::WhenModalWidget([&](QWidget* modal) {
            if (modal != &dialog) return false;
            // Once the login is on the NAS, or the search list was looked at.
            if (login ? test::Acts(*nas).empty() : CWaitNASResponseDlg::pollCount() == 0)
                return false;
            // Started right before the gesture, so it measures from giving up to the return of
            // exec(). It also records that this callback ran at all, which isValid() checks below.
            sinceGivingUp.start();
            if (way == QLatin1String("Cancel")) {
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            } else if (way == QLatin1String("Escape")) {
                // The key goes to the focused child, as it would from a keyboard, and to the
                // window itself if nothing has the focus.
                QWidget* focus = modal->focusWidget();
                QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
            } else {
                modal->close();  // what the title bar's close button asks for
            }
            return true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(sinceGivingUp.isValid());
        const qint64 took = sinceGivingUp.elapsed();
        // Ten seconds leaves room for a slow machine yet stays far below the two-minute stall; on
        // failure the measured milliseconds are printed.
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
        QVERIFY(dialog.isHidden());
        // A message of the worker would have been queued before exec() returned.
        QCoreApplication::processEvents();
        QVERIFY(Messages().ids.empty());
        QCOMPARE(session.status(), before);
        QVERIFY(!session.loggedIn());
        if (login) {
            // Still a single login: giving up neither retried it nor let the requests that follow
            // a successful login go out.
            QCOMPARE(test::Acts(*nas), std::vector<std::string>{"login"});
            nas->ClearFailures();
        }
    }

    // OK from this window does not mean logged in; a caller has to look at the session's status to
    // tell.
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
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(session.status(), ConnectionStatus::LoginRefused);
        // Reported from the worker thread, shown on the UI thread.
        QTRY_COMPARE(Messages().ids, std::vector<int>{220});
        // A refused login is not repeated, and the two requests that follow a successful one are
        // not sent.
        QCOMPARE(test::Acts(*nas), std::vector<std::string>{"login"});
    }

    // The wait is for "ubuntu" in every row. The two modes have opposite conditions, so a row that
    // ends one at the first look makes the other use up its budget: with "ubuntu" stored, starting
    // takes 1 poll and removing takes kAll.
    void searchWaitEndsWhenItsKeywordIsListedOrGoneOrAfterItsPollBudget_data() {
        QTest::addColumn<QString>("storedKeyword");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("polls");         // after starting a search (mode 20)
        QTest::addColumn<int>("removedPolls");  // after removing one (mode 23)
        constexpr int kAll = CWaitNASResponseDlg::kMostPolls;
        QTest::newRow("listed and finished") << "ubuntu" << true << 1 << kAll;
        // Its results come in while it runs: listed is enough.
        QTest::newRow("listed, still running") << "ubuntu" << false << 1 << kAll;
        // Entries are matched by keyword: "debian" in the list does not count as "ubuntu" having
        // started, and does not hold up its removal.
        QTest::newRow("another keyword listed") << "debian" << true << kAll << 1;
        QTest::newRow("no search at all") << "" << false << kAll << 1;
    }

    void searchWaitEndsWhenItsKeywordIsListedOrGoneOrAfterItsPollBudget() {
        QFETCH(QString, storedKeyword);
        QFETCH(bool, finished);
        QFETCH(int, polls);
        QFETCH(int, removedPolls);
        NasSession session;
        if (!storedKeyword.isEmpty()) {
            session.records().search().Write([&](SearchState& state) {
                SearchEntry entry;
                entry.keyword = storedKeyword.toStdU16String();
                entry.finished = finished;
                state.entries.push_back(entry);
            });
        }
        // Both modes run against the same records, one window after the other.
        for (auto [mode, expected] :
             {std::pair{int(CWaitNASResponseDlg::kSearchWait), polls},
              std::pair{int(CWaitNASResponseDlg::kSearchWaitAgain), removedPolls}}) {
            CWaitNASResponseDlg dialog(session, mode, QStringLiteral("ubuntu"));
            QCOMPARE(CWaitNASResponseDlg::pollCount(), 0);  // every window starts again
            // Keeps the rows that run through the whole budget short.
            dialog.SetPollInterval(std::chrono::milliseconds(1));
            // Running out of polls is accepted just like finding the keyword, so the result alone
            // does not tell the two apart.
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QCOMPARE(CWaitNASResponseDlg::pollCount(), expected);
        }
    }

    void searchWaitSeesTheSearchListedWhileItWaits() {
        NasSession session;
        CWaitNASResponseDlg dialog(session, CWaitNASResponseDlg::kSearchWait,
                                   QStringLiteral("ubuntu"));
        dialog.SetPollInterval(std::chrono::milliseconds(5));
        // Stays -1 if the timer never adds the entry, which the check after exec() would catch.
        int pollsBeforeListed = -1;
        QTimer lister;
        // Fires from the event loop that exec() runs, so the list changes while the window is
        // waiting.
        connect(&lister, &QTimer::timeout, this, [&] {
            // Letting three looks miss first shows that the window keeps polling after a miss.
            if (CWaitNASResponseDlg::pollCount() < 3) return;
            pollsBeforeListed = CWaitNASResponseDlg::pollCount();
            session.records().search().Write([](SearchState& state) {
                SearchEntry entry;
                entry.keyword = u"ubuntu";
                state.entries.push_back(entry);
            });
            // Without this the next tick would add a second entry and overwrite the remembered
            // count.
            lister.stop();
        });
        // Ticks more often than the 5 ms poll, so the entry should be in place before the look
        // that follows the third.
        lister.start(1);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(pollsBeforeListed >= 3);
        // The next look saw it.
        QCOMPARE(CWaitNASResponseDlg::pollCount(), pollsBeforeListed + 1);
    }

    // Mode 5 is none of the named modes: the window must neither log in nor poll, and must still
    // return from exec().
    void otherModesStartNoWorkAndEndAtOnce() {
        NasSession session;  // no NAS behind it: any request would fail
        CWaitNASResponseDlg dialog(session, 5, QStringLiteral("x"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(session.status(), ConnectionStatus::Connecting);
        QCOMPARE(CWaitNASResponseDlg::pollCount(), 0);
    }

    void bindingListShowsEachHostOnceInPageOrder() {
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
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("selected");
        QTest::newRow("no binding: the first") << ""
                                               << "nas-a";
        QTest::newRow("the bound host") << "nas-c"
                                        << "nas-c";
        // An unknown host must leave the list without a selection; falling back to the first entry
        // would let OK rebind silently.
        QTest::newRow("a host without a page: none") << "gone"
                                                     << "";
    }

    void bindingPreselection() {
        QFETCH(QString, binding);
        QFETCH(QString, selected);
        CDBClickSetDlg dialog(binding, {"nas-a", "nas-b", "nas-c"});
        QCOMPARE(dialog.hostList()->currentText(), selected);
        // The preselection is not a change, even where no binding existed and the first host was
        // picked.
        QVERIFY(!dialog.applyButton()->isEnabled());
        // OK without a selection keeps what the window opened with.
        dialog.show();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // With no binding, OK takes the preselected "nas-a" although Apply was disabled; with
        // "gone" nothing is selected, so "gone" is kept.
        QCOMPARE(dialog.binding(), selected.isEmpty() ? binding : selected);
    }

    void applyTakesTheSelectionAndCancelKeepsWhatApplyTook() {
        CDBClickSetDlg dialog(QStringLiteral("nas-a"), {"nas-a", "nas-b", "nas-c"});
        dialog.show();
        // setCurrentIndex() emits currentIndexChanged but not activated, so Apply has to react to
        // the index itself, not just to a user's pick.
        dialog.hostList()->setCurrentIndex(1);
        QVERIFY(dialog.applyButton()->isEnabled());
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        // Apply goes back to disabled until the selection changes again.
        QVERIFY(!dialog.applyButton()->isEnabled());
        QCOMPARE(dialog.binding(), QStringLiteral("nas-b"));

        dialog.hostList()->setCurrentIndex(2);
        QVERIFY(dialog.applyButton()->isEnabled());
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancel drops the pending "nas-c" but does not undo the applied "nas-b". A caller
        // therefore has to read binding() even after Rejected.
        QCOMPARE(dialog.binding(), QStringLiteral("nas-b"));
    }

    void okTakesTheSelectionCancelAloneKeepsTheBinding() {
        CDBClickSetDlg ok(QStringLiteral("nas-a"), {"nas-a", "nas-b"});
        ok.show();
        ok.hostList()->setCurrentIndex(1);
        QTest::mouseClick(ok.okButton(), Qt::LeftButton);
        QCOMPARE(ok.result(), int(QDialog::Accepted));
        QCOMPARE(ok.binding(), QStringLiteral("nas-b"));

        // The same pick as above, but never applied, so Cancel leaves the original binding.
        CDBClickSetDlg cancel(QStringLiteral("nas-a"), {"nas-a", "nas-b"});
        cancel.show();
        cancel.hostList()->setCurrentIndex(1);
        QTest::mouseClick(cancel.cancelButton(), Qt::LeftButton);
        QCOMPARE(cancel.binding(), QStringLiteral("nas-a"));
    }
};

}  // namespace tandrel

// The macro creates the test object inside the callback, after the application object that widgets
// require exists.
TANDREL_DIALOG_TEST_MAIN(tandrel::ProgressDialogsTest)
#include "progress_dialogs_test.moc"
