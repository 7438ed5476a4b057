// The add-NAS wizard's test logins: the manual page, the Cloud ID page and trusting a NAS's own
// certificate, against the simulated NAS.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "api/session/nas_session.h"
#include "core/settings/nas_entry.h"
#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "platform/registry/registry_store.h"
#include "sim/certificates.h"
#include "tests/nas_dialogs/dialog_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/cert_trust_dlg.h"
#include "ui/nas/cloudid_ask_page.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/nas_ask_page.h"
#include "ui/nas/property_ask_page.h"
#include "ui/nas/session_connection_tester.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {

using test::Messages;

namespace {

// Sees every attempt of the Cloud ID page and answers from a script.
class RecordingTester : public NasConnectionTester {
  public:
    // The strings are copied out of the connection, because Try() only sees it by reference and
    // the tests compare the attempts after the page is done.
    struct Attempt {
        QString host, port;
        bool https, shown;
    };
    // The attempt is logged before the answer is chosen, so the list's size is the 1-based number
    // of the current call. With succeedAt 2 the first call compares 1 with 2 and reports
    // Unreachable, the second compares 2 with 2 and reports Connected. With 0 no call can match,
    // because the size is at least 1 by then.
    ConnectionTrial Try(const NasConnection& c, bool showMessages) override {
        attempts.push_back({QString::fromStdU16String(c.host), QString::fromStdU16String(c.port),
                            c.https, showMessages});
        ConnectionTrial trial;
        const bool ok = attempts.size() == static_cast<size_t>(succeedAt);
        trial.loginSucceeded = ok;
        trial.status = ok ? ConnectionStatus::Connected : ConnectionStatus::Unreachable;
        return trial;
    }
    std::vector<Attempt> attempts;
    int succeedAt = 0;  // 1-based attempt that works; 0: none
};

// fromStdU16String() takes a std::u16string, so the constant is turned into one first.
const QString kDomain = QString::fromStdU16String(std::u16string(kDefaultCloudNameDomain));

// The port is written after the type, so the port a test passes is what ends up in the field,
// whatever a change of the type does to it.
void FillManual(CPropertyAskPage* page, const NasConnection& c) {
    page->hostField()->setText(QString::fromStdU16String(c.host));
    page->accountField()->setText(QString::fromStdU16String(c.account));
    page->passwordField()->setText(QString::fromStdU16String(c.password));
    page->typeField()->setCurrentIndex(c.https ? 1 : 0);
    page->portField()->setText(QString::fromStdU16String(c.port));
}

// Without a store there is nowhere an entry could have gone, which counts as nothing saved.
bool NothingSaved() {
    platform::RegistryStore* store = COrnellApp::instance()->store();
    if (!store) return true;
    return LoadAllNasEntries(*store, {}).entries.empty();
}

}  // namespace

// Only the first test runs the modal sheet and clicks its buttons; the others call a page's
// OnWizardNext(), OnWizardBack() or OnWizardFinish(), or the tester itself, and read the return
// value. What the user would have been told is mostly checked through Messages(), a list shared by
// the tests, and what reached the NAS through the simulator's request log.
class WizardConnectTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest calls this before each test and each data row, so an exact comparison of the message
    // ids covers that row alone.
    void init() { Messages().ids.clear(); }
    // This runs even when a failed check made the test return early, so a dialog wait it had set
    // up is not left for the next test.
    void cleanup() { test::CancelModalWaits(); }

    void manualPageLogsInAndOutBeforeTheWizardFinishes() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        CHandleWizardSheet wizard(nullptr);  // no discovery: the list stays empty
        QCOMPARE(wizard.windowTitle(), QString::fromStdU16String(LoadText(215)));
        const NasConnection c = test::SimConnection(*nas);
        int outcome = -1;
        QPushButton* finish = nullptr;
        bool stillOnPageAfterFailure = false;
        // Run() blocks until the sheet closes, so the clicks are queued beforehand and run inside
        // its event loop. Capturing the locals by reference is fine because Run() returns before
        // they go out of scope.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(wizard.modalDialog());
            QCOMPARE(wizard.nasAskPage()->list()->model()->rowCount(), 0);
            QPushButton* next = wizard.nextButton();
            QVERIFY(next);
            QVERIFY(!next->isEnabled());  // scan without a row
            // The manual choice needs no row, so Next becomes available although the list is
            // empty.
            QTest::mouseClick(wizard.nasAskPage()->choiceButton(CNasAskPage::kManual),
                              Qt::LeftButton);
            QVERIFY(next->isEnabled());
            QTest::mouseClick(next, Qt::LeftButton);
            QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kPropertyPage));
            CPropertyAskPage* page = wizard.propertyAskPage();
            QCOMPARE(page->portField()->text(), QStringLiteral("8000"));
            QVERIFY(page->hostField()->text().isEmpty());
            finish = wizard.finishButton();
            QPushButton* back = wizard.backButton();
            QVERIFY(finish && back);
            QVERIFY(finish->isVisible() && finish->isEnabled() && back->isEnabled());
            QCOMPARE(back->text(), QString::fromStdU16String(LoadText(9150)));

            // A wrong password first: the runner's message, and the wizard stays.
            NasConnection wrong = c;
            wrong.password = u"wrong";
            FillManual(page, wrong);
            QTest::mouseClick(finish, Qt::LeftButton);
            // Recorded now, because the next click on Finish closes the sheet, and checked once
            // Run() has returned.
            stillOnPageAfterFailure = wizard.modalDialog() && wizard.modalDialog()->isVisible() &&
                                      wizard.ActiveIndex() == CHandleWizardSheet::kPropertyPage;
            FillManual(page, c);
            QTest::mouseClick(finish, Qt::LeftButton);
        });
        outcome = wizard.Run(nullptr);
        QCOMPARE(outcome, int(QDialog::Accepted));
        QVERIFY(stillOnPageAfterFailure);
        // The single 220 belongs to the wrong password; the second, successful try adds no
        // message.
        QCOMPARE(Messages().ids, std::vector<int>{220});
        // The first login is the refused one and ends that try with no logout, as no session was
        // opened. The second try logs in, checks the app and logs out again, so the wizard leaves
        // no session on the NAS.
        QCOMPARE(test::Acts(*nas), (std::vector<std::string>{"login", "login", "app-info-installed",
                                                             "chk-app-accessible", "logout"}));
        QCOMPARE(wizard.choice(), int(CNasAskPage::kManual));
        const NasEntry& r = wizard.result();
        // The result holds the second set of fields, not the wrong password tried first. The pin
        // stays empty because plain HTTP presents no certificate to pin.
        QVERIFY(r.host == c.host && r.account == c.account && r.password == c.password);
        QVERIFY(r.port == c.port && !r.https && r.pin.empty() && r.slot == -1);
        QVERIFY(NothingSaved());  // the caller saves, in its next slot
    }

    // The expected acts show how far each try gets. A wrong password costs one login, an unused
    // port leaves the NAS's log empty, and a missing right is noticed only after the login, when
    // chk-app-accessible is asked.
    void aFailedManualTestKeepsThePageAndSavesNothing_data() {
        QTest::addColumn<int>("failure");  // 0 wrong password, 1 nothing listens, 2 no right
        QTest::addColumn<int>("message");
        QTest::addColumn<QStringList>("acts");
        QTest::newRow("wrong password") << 0 << 220 << QStringList{"login"};
        QTest::newRow("nothing listens") << 1 << 219 << QStringList{};
        QTest::newRow("no right to Haulbay")
            << 2 << 265 << QStringList{"login", "app-info-installed", "chk-app-accessible"};
    }

    void aFailedManualTestKeepsThePageAndSavesNothing() {
        QFETCH(int, failure);
        QFETCH(int, message);
        QFETCH(QStringList, acts);
        auto nas = test::StartSim();
        QVERIFY(nas);
        NasConnection c = test::SimConnection(*nas);
        if (failure == 0) c.password = u"wrong";
        // The simulator keeps running and only the port differs, so the empty list of acts shows
        // that nothing was sent to the real port instead.
        if (failure == 1) c.port = FromUtf8(std::to_string(test::UnusedPort()));
        if (failure == 2) nas->SetAccountRight(test::kUser, false);

        CHandleWizardSheet wizard(nullptr);
        CPropertyAskPage* page = wizard.propertyAskPage();
        FillManual(page, c);
        // A false result is what keeps the wizard on the page.
        QVERIFY(!page->OnWizardFinish());
        QCOMPARE(Messages().ids, std::vector<int>{message});
        QStringList got;
        for (const std::string& act : test::Acts(*nas))
            got << QString::fromStdString(act);
        QCOMPARE(got, acts);
        // The result is filled only by a try that worked, so an empty host means no half-tested
        // entry can be picked up.
        QVERIFY(page->result().host.empty());
        QVERIFY(NothingSaved());
    }

    // succeedAt goes to RecordingTester: 0 fails both tries, 1 lets HTTP work, 2 lets HTTPS work.
    // Without a port the tries use 8000 and then 8001; a given port is used for both. portAfter is
    // the port of the last try, so "mynas" with succeedAt 1 stops at 8000 and with 0 ends at 8001.
    void cloudIdTriesHttpQuietlyThenHttps_data() {
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<int>("succeedAt");
        QTest::addColumn<QStringList>("tried");  // "port scheme shown"
        QTest::addColumn<QString>("portAfter");
        QTest::newRow("given port, both fail")
            << "mynas:9000" << 0 << QStringList{"9000 http quiet", "9000 https shown"} << "9000";
        QTest::newRow("no port, both fail")
            << "mynas" << 0 << QStringList{"8000 http quiet", "8001 https shown"} << "8001";
        QTest::newRow("no port, HTTP works")
            << "mynas" << 1 << QStringList{"8000 http quiet"} << "8000";
        QTest::newRow("no port, HTTPS works")
            << "mynas" << 2 << QStringList{"8000 http quiet", "8001 https shown"} << "8001";
        // Blanks are dropped around the name as well as the port: " mynas : 9000 " must give the
        // same host and the same two tries as "mynas:9000".
        QTest::newRow("spaces around the parts")
            << " mynas : 9000 " << 0 << QStringList{"9000 http quiet", "9000 https shown"}
            << "9000";
    }

    void cloudIdTriesHttpQuietlyThenHttps() {
        QFETCH(QString, cloudId);
        QFETCH(int, succeedAt);
        QFETCH(QStringList, tried);
        QFETCH(QString, portAfter);
        RecordingTester tester;
        tester.succeedAt = succeedAt;
        CHandleWizardSheet wizard(nullptr);
        // The wizard is given a pointer, so the tester is declared before it and destroyed after
        // it.
        wizard.SetConnectionTester(&tester);
        CCloudidAskPage* page = wizard.cloudidAskPage();
        page->cloudIdField()->setText(cloudId);
        page->accountField()->setText(QStringLiteral("alice"));
        page->passwordField()->setText(QStringLiteral("pw"));
        QCOMPARE(page->OnWizardFinish(), succeedAt != 0);
        QStringList got;
        for (const RecordingTester::Attempt& a : tester.attempts) {
            QCOMPARE(a.host, QStringLiteral("mynas.") + kDomain);
            // Builds the form used in the data rows; port 8001 tried over HTTPS with messages on
            // becomes "8001 https shown".
            got << a.port + (a.https ? " https" : " http") + (a.shown ? " shown" : " quiet");
        }
        QCOMPARE(got, tried);
        // The page keeps the last port tried even when both tries failed.
        QCOMPARE(page->port(), portAfter);
        if (succeedAt != 0) {
            const NasEntry& r = page->result();
            QCOMPARE(QString::fromStdU16String(r.host), QStringLiteral("mynas.") + kDomain);
            QCOMPARE(QString::fromStdU16String(r.port), portAfter);
            // The second try is the HTTPS one, so the scheme in the result follows from which try
            // worked.
            QCOMPARE(r.https, succeedAt == 2);
        }
    }

    void cloudIdThatIsNoNameUnderTheDomainIsRefusedBeforeAnyAttempt() {
        // The rejected forms are a slash, a dot or an @ in the name, ports outside 1 to 65535,
        // letters after the port's digits, an empty name, a leading hyphen and a blank inside the
        // name. 65536 is one above the highest TCP port.
        const QString bad[] = {"my/nas",    "evil.example:80", "a@b",    "mynas:0", "mynas:65536",
                               "mynas:80x", ":9000",           "-mynas", "my nas"};
        for (const QString& cloudId : bad) {
            // init() runs once for the whole loop, so the ids are emptied here to make each Cloud
            // ID produce its own 9155.
            Messages().ids.clear();
            RecordingTester tester;
            CHandleWizardSheet wizard(nullptr);
            wizard.SetConnectionTester(&tester);
            CCloudidAskPage* page = wizard.cloudidAskPage();
            page->cloudIdField()->setText(cloudId);
            page->accountField()->setText(QStringLiteral("alice"));
            page->passwordField()->setText(QStringLiteral("pw"));
            // The loop is one test to QTest, so the failure text has to name the Cloud ID that got
            // through.
            QVERIFY2(!page->OnWizardFinish(), qPrintable(cloudId));
            QVERIFY2(tester.attempts.empty(), qPrintable(cloudId));
            QCOMPARE(Messages().ids, std::vector<int>{9155});
        }
        // Dots at either end of the domain are dropped and one is put between the parts: "mynas"
        // and ".names.example.test." must not give a double or a trailing dot.
        QCOMPARE(CCloudidAskPage::CloudHost("mynas", ".names.example.test."),
                 QStringLiteral("mynas.names.example.test"));
    }

    void cloudIdFinishNeedsAllThreeFieldsAndBackGoesToTheFirstPage() {
        CHandleWizardSheet wizard(nullptr);
        CCloudidAskPage* page = wizard.cloudidAskPage();
        // The flags are asked for again at each call, since they follow the fields. The sheet is
        // never shown here, so its button widgets are not used.
        auto finishEnabled = [&] { return (page->wizardButtons() & CBasePropPage::kFinish) != 0; };
        QVERIFY(!finishEnabled());
        page->cloudIdField()->setText("mynas");
        page->accountField()->setText("alice");
        QVERIFY(!finishEnabled());
        page->passwordField()->setText("pw");
        QVERIFY(finishEnabled());
        page->accountField()->clear();
        QVERIFY(!finishEnabled());
        // Without all three fields the page asks for a disabled Finish button, not for none at
        // all.
        QVERIFY(page->wizardButtons() & CBasePropPage::kDisabledFinish);

        // The choice has to be made first, because OnWizardNext() picks the following page by it.
        wizard.nasAskPage()->choiceButton(CNasAskPage::kCloudId)->click();
        wizard.nasAskPage()->OnWizardNext();
        QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kCloudIdPage));
        // The page switches the sheet itself and returns false, so the new active page is checked
        // right after the call.
        QVERIFY(!page->OnWizardBack());
        QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kAskPage));
    }

    void cloudIdReachesTheNamedHostOverHttp() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        const std::string host = "mynas." + kDomain.toStdString();
        SessionSettings settings;
        // The entry reads host:port:address and leads the cloud name to the simulator on this
        // machine. Its port must be the one typed into the page below.
        settings.resolve = {host + ":" + std::to_string(nas->httpPort()) + ":127.0.0.1"};
        CHandleWizardSheet wizard(nullptr);
        wizard.SetSessionSettings(settings);
        CCloudidAskPage* page = wizard.cloudidAskPage();
        page->cloudIdField()->setText(QStringLiteral("mynas:%1").arg(nas->httpPort()));
        page->accountField()->setText(test::kUser);
        page->passwordField()->setText(test::kPassword);
        QVERIFY(page->OnWizardFinish());
        QCOMPARE(ToUtf8(page->result().host), host);
        QVERIFY(!page->result().https);
        // One login only: the HTTP try worked, so no HTTPS try followed.
        QCOMPARE(test::Acts(*nas), (std::vector<std::string>{"login", "app-info-installed",
                                                             "chk-app-accessible", "logout"}));
        QVERIFY(Messages().ids.empty());
    }

    // The port typed in is the simulator's HTTPS port, so the quiet HTTP try on it fails and the
    // second try, on the same port, meets a certificate that nobody has trusted yet.
    void cloudIdFallsBackToHttpsOnTheSamePortAndTrustsTheNasOnce() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        const std::string host = "mynas." + kDomain.toStdString();
        SessionSettings settings;
        settings.resolve = {host + ":" + std::to_string(nas->httpsPort()) + ":127.0.0.1"};
        CHandleWizardSheet wizard(nullptr);
        wizard.SetSessionSettings(settings);
        CCloudidAskPage* page = wizard.cloudidAskPage();
        page->cloudIdField()->setText(QStringLiteral("mynas:%1").arg(nas->httpsPort()));
        page->accountField()->setText(test::kUser);
        page->passwordField()->setText(test::kPassword);
        QString shownHost;
        // This has to be set up before OnWizardFinish(), which does not return while the question
        // is open.
        test::WhenModal<CCertTrustDlg>([&](CCertTrustDlg* dialog) {
            // With fewer than two labels the text stays empty, so the check below fails instead of
            // the index running past the end of the list.
            shownHost = dialog->findChildren<QLabel*>().size() > 1
                            ? dialog->findChildren<QLabel*>()[1]->text()
                            : QString();
            QTest::mouseClick(dialog->trustButton(), Qt::LeftButton);
        });
        QVERIFY(page->OnWizardFinish());
        QVERIFY(shownHost.contains(QString::fromStdString(host)));
        const NasEntry& r = page->result();
        QVERIFY(r.https);
        QCOMPARE(ToUtf8(r.port), std::to_string(nas->httpsPort()));
        QCOMPARE(r.pin, nas->publicKeyPin());
        // The failed HTTP try left no request in the log, so the login went out over HTTPS only.
        for (const sim::LoggedRequest& request : nas->Requests())
            QVERIFY(request.https);
        // A single login shows that the try which met the unknown certificate stopped before
        // sending the password.
        QCOMPARE(test::Acts(*nas), (std::vector<std::string>{"login", "app-info-installed",
                                                             "chk-app-accessible", "logout"}));
        // The HTTP failure was tried quietly, so the user sees the certificate question and no
        // error before it.
        QVERIFY(Messages().ids.empty());
    }

    void trustingTheNasPinsItsKeyInTheResult() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        CHandleWizardSheet wizard(nullptr);
        CPropertyAskPage* page = wizard.propertyAskPage();
        FillManual(page, test::SimConnection(*nas, true));
        QString fingerprint;
        // The fingerprint is read while the dialog is open, because the click on Trust closes it.
        test::WhenModal<CCertTrustDlg>([&](CCertTrustDlg* dialog) {
            fingerprint = dialog->fingerprintField()->text();
            QTest::mouseClick(dialog->trustButton(), Qt::LeftButton);
        });
        QVERIFY(page->OnWizardFinish());
        // Two different values are compared: the user is shown the fingerprint of the certificate,
        // while the result keeps a pin of the public key.
        QCOMPARE(fingerprint.toStdString(), sim::CertificateFingerprint(nas->certificatePem()));
        QCOMPARE(page->result().pin, nas->publicKeyPin());
        QVERIFY(page->result().https);
        QVERIFY(IsPinText(page->result().pin));
        // The certificate question replaced message 9001; nothing else was shown.
        QVERIFY(Messages().ids.empty());
        QCOMPARE(test::Acts(*nas), (std::vector<std::string>{"login", "app-info-installed",
                                                             "chk-app-accessible", "logout"}));
    }

    void notTrustingTheNasSendsNothingAndStays() {
        auto nas = test::StartSim();
        QVERIFY(nas);
        CHandleWizardSheet wizard(nullptr);
        CPropertyAskPage* page = wizard.propertyAskPage();
        FillManual(page, test::SimConnection(*nas, true));
        test::WhenModal<CCertTrustDlg>([](CCertTrustDlg* dialog) {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        // Cancelling the question fails the test login, so the wizard stays on the page without a
        // pin.
        QVERIFY(!page->OnWizardFinish());
        QVERIFY(page->result().pin.empty());
        QVERIFY(nas->Requests().empty());  // the password never left
        QVERIFY(Messages().ids.empty());
    }

    void aKeyThatChangedAfterTheQuestionIsRefused() {
        auto first = test::StartSim();
        QVERIFY(first);
        // Read while the first simulator is running, so that the second can be put on the same
        // port.
        const int httpsPort = first->httpsPort();
        CHandleWizardSheet wizard(nullptr);
        CPropertyAskPage* page = wizard.propertyAskPage();
        FillManual(page, test::SimConnection(*first, true));
        // Declared outside the callback so that the second simulator is still running when the
        // login is tried again after the dialog has closed.
        std::unique_ptr<sim::NasSimulator> second;
        test::WhenModal<CCertTrustDlg>([&](CCertTrustDlg* dialog) {
            // Another machine with its own certificate takes the address meanwhile.
            first->Stop();
            sim::SimConfig config;
            config.httpsPort = httpsPort;
            // The first simulator must be stopped before this, or the port would still be taken.
            // Trust is clicked only afterwards, so the user agrees to the first key while the
            // second one is already answering.
            second = test::StartSim(config);
            QTest::mouseClick(dialog->trustButton(), Qt::LeftButton);
        });
        // The outcome is kept until it is known that the second simulator started; without it a
        // failed login would prove nothing about the key.
        const bool finished = page->OnWizardFinish();
        if (!second) QSKIP("the HTTPS port could not be taken again");
        QVERIFY(!finished);
        QCOMPARE(Messages().ids, std::vector<int>{9002});
        // The key the user agreed to is not kept either, as no login with it succeeded.
        QVERIFY(page->result().pin.empty());
        QVERIFY(second->Requests().empty());
    }

    void onlyTheQuestionReplacesACertificateMessage() {
        // A pin the wizard handed on, used later against a NAS with another key: message 9002
        // is shown, while 9001 is left to the certificate question.
        auto first = test::StartSim();
        QVERIFY(first);
        auto second = test::StartSim();
        QVERIFY(second);
        // The tester is built directly here, without a wizard, so it gets a sink of its own and
        // Messages() plays no part.
        struct Sink : MessageSink {
            void ShowMessage(const OutcomeMessage& m) override { ids.push_back(m.textId); }
            std::vector<int> ids;
        } sink;
        SessionConnectionTester tester({}, &sink, nullptr);

        NasConnection changed = test::SimConnection(*second, true);
        // The address is the second NAS's and the pin the first one's, which is how a replaced
        // machine looks to a saved entry.
        changed.tls.pinnedPublicKey = first->publicKeyPin();
        ConnectionTrial trial = tester.Try(changed, true);
        QCOMPARE(trial.status, ConnectionStatus::CertificateChanged);
        QVERIFY(!trial.loginSucceeded);
        QCOMPARE(sink.ids, std::vector<int>{9002});

        sink.ids.clear();
        // Without a pin the same NAS is merely unknown. The trial carries its key back for the
        // question, and the sink stays empty even though messages are on.
        trial = tester.Try(test::SimConnection(*second, true), true);
        QCOMPARE(trial.status, ConnectionStatus::CertificateUntrusted);
        QCOMPARE(trial.untrustedCertificate.publicKeyPin, second->publicKeyPin());
        QVERIFY(sink.ids.empty());
        // The certificate is judged during the TLS handshake, before any HTTP request, so neither
        // try shows up in the log.
        QVERIFY(second->Requests().empty());
    }
};

}  // namespace tandrel

TANDREL_DIALOG_TEST_MAIN(tandrel::WizardConnectTest)
#include "wizard_connect_test.moc"
