// The skyren program itself: its command line, its settings in the registry store, and one
// updater per product.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/text/text_codec.h"
#include "platform/registry/registry_store.h"
#include "tests/skyren/skyren_test_support.h"
#include "updater/manifest_signature.h"
#include "updater/updater_settings.h"

using namespace tandrel;
using skyren::testing::UpdateFixture;

namespace {

// An upper bound for each wait on a program, not a delay.
constexpr int kExitMillis = 60000;

}  // namespace

class SkyrenProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void withoutVersionExitsAtOnce();
    void silentStartReadsItsSettingsAndRunsNothingUnverified();
    void secondStartRaisesTheFirstAndExits();

  private:
    // Writes the updater's settings for "Tandrel" into the test's registry.
    void WriteSettings(const std::vector<std::pair<std::u16string, std::string>>& values);
    // The process stays owned by processes_, so the returned pointer is good until the next
    // init().
    QProcess* Start(const QStringList& args);

    std::unique_ptr<QTemporaryDir> dir_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// Runs before each test function, so each one gets an empty registry, cache and runtime directory.
// The old processes go first: destroying a QProcess kills a program that is still running, which
// must happen before its directory is removed.
void SkyrenProgramTest::init() {
    processes_.clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QString run = dir_->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(run));
    QFile::setPermissions(run,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Starts from the real environment, so that the program still finds its display and libraries.
    // The changes reach only the child processes, not this one.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("VELMORA_RUNTIME_DIR"), run);
    env_.insert(QStringLiteral("VELMORA_REGISTRY"), dir_->filePath(QStringLiteral("registry.db")));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), dir_->filePath(QStringLiteral("cache")));
    // Turns on the trace lines that the tests below look for on standard error.
    env_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tandrel.trace.debug=true"));
}

void SkyrenProgramTest::WriteSettings(
    const std::vector<std::pair<std::u16string, std::string>>& values) {
    // The same file that VELMORA_REGISTRY names for the program. Call this before Start(), so that
    // the values are there when the program reads them; the store is local and is released on
    // return.
    platform::RegistryOpenResult opened =
        platform::RegistryStore::Open(dir_->filePath(QStringLiteral("registry.db")).toStdString());
    QVERIFY(opened.store);
    const std::u16string key = updater::UpdaterKeyPath("Tandrel");
    QCOMPARE(opened.store->CreateKey(key), platform::RegStatus::kOk);
    for (const auto& [name, value] : values) {
        QCOMPARE(opened.store->SetString(key, name, FromUtf8(value)), platform::RegStatus::kOk);
    }
}

QProcess* SkyrenProgramTest::Start(const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env_);
    process->start(QStringLiteral(SKYREN_BINARY), args);
    process->waitForStarted();
    // The vector holds pointers, so a later Start() may move its elements without moving the
    // QProcess that an earlier caller still uses.
    processes_.push_back(std::move(process));
    return processes_.back().get();
}

void SkyrenProgramTest::withoutVersionExitsAtOnce() {
    // A name without a version, a version without a name, and nothing at all: both switches are
    // needed, and lacking one still counts as a normal exit with code 0.
    for (const QStringList& args :
         {QStringList{QStringLiteral("-name"), QStringLiteral("Tandrel")},
          QStringList{QStringLiteral("-ver"), QStringLiteral("1.0")}, QStringList{}}) {
        QProcess* skyren = Start(args);
        QVERIFY(skyren->waitForFinished(kExitMillis));
        QCOMPARE(skyren->exitStatus(), QProcess::NormalExit);
        QCOMPARE(skyren->exitCode(), 0);
        QVERIFY(skyren->readAllStandardError().isEmpty());  // not even the application began
    }
}

void SkyrenProgramTest::silentStartReadsItsSettingsAndRunsNothingUnverified() {
    sim::UpdateServerConfig config;
    config.badSignature = true;
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    // The program is given the fixture's own public key, so that the refusal comes from the bad
    // signature and not from an unknown key. The installer is set as well, so that one started by
    // mistake would leave a line in the log.
    WriteSettings(
        {{u"RD_Skyren_Server", fixture.context().settings.serverOverride},
         {u"Test_Public_Key", updater::EncodePublicKey(fixture.context().trustedKeys.front())},
         {u"Test_Installer", fixture.context().settings.testInstaller}});
    QProcess* skyren = Start({QStringLiteral("-name"), QStringLiteral("Tandrel"),
                              QStringLiteral("-ver"), QStringLiteral("1.0.0.1")});
    QVERIFY(skyren->waitForFinished(kExitMillis));
    QCOMPARE(skyren->exitCode(), 0);
    QCOMPARE(fixture.server().RequestCount("/update_app_win.json"), 1);
    // Manifest and signature were each fetched once, so the check reached the server and did not
    // end early on a missing setting.
    QCOMPARE(fixture.server().RequestCount("/update_app_win.json.sig"), 1);
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 0);
    // The exit code is 0 here as well as after a missing switch, so the trace line is what shows
    // that a silent check ran and found nothing.
    QVERIFY(QString::fromUtf8(skyren->readAllStandardError())
                .contains(QStringLiteral("[Skyren] silent check: nothing")));
    QVERIFY(fixture.LogLines().isEmpty());
}

void SkyrenProgramTest::secondStartRaisesTheFirstAndExits() {
    sim::UpdateServerConfig config;
    config.slowMillis = 60000;  // the first one's check window stays open
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    // The server address is enough: the check stays at its first request, so no key or installer
    // is needed.
    WriteSettings({{u"RD_Skyren_Server", fixture.context().settings.serverOverride}});
    const QStringList args = {QStringLiteral("-name"), QStringLiteral("Tandrel"),
                              QStringLiteral("-ver"), QStringLiteral("1.0.0.1"),
                              QStringLiteral("-active")};
    QProcess* first = Start(args);
    // The second start must wait until the first is well under way, or it might become the first
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.server().RequestCount("/update_app_win.json"), 1,
                              kExitMillis);
    QProcess* second = Start(args);
    QVERIFY(second->waitForFinished(kExitMillis));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    QString firstTrace;
    // Each read empties the pipe, so the pieces are gathered in firstTrace; the message may arrive
    // split over several polls.
    QTRY_VERIFY_WITH_TIMEOUT((firstTrace += QString::fromUtf8(first->readAllStandardError()))
                                 .contains(QStringLiteral("a second start: window raised")),
                             kExitMillis);
    // Only the first one asked for the manifest.
    QCOMPARE(fixture.server().RequestCount("/update_app_win.json"), 1);
    // The slow server would keep the first one busy for a minute, so it is asked to stop and must
    // then end in time.
    first->terminate();
    QVERIFY(first->waitForFinished(kExitMillis));
}

QTEST_MAIN(SkyrenProgramTest)
#include "skyren_program_test.moc"
