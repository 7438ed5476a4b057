// The switches the demo and the whole-program benchmark use, on the real tandrel program against a
// simulated NAS on loopback, and one scene of the screenshot renderer.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "core/crypto/crypto.h"
#include "core/settings/nas_entry.h"
#include "platform/registry/registry_store.h"
#include "sim/nas_simulator.h"

namespace tandrel {
namespace {

// An upper limit, not a delay: the wait ends as soon as the process does.
constexpr int kWaitMs = 120000;

// Gives each test its own temporary folder, a running simulator and a registry file with one NAS
// entry. The tests start a separate program and judge it by its exit code, its standard output,
// the image it writes and the requests the simulator logged.
class RunProbesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void CaptureWritesTheMainWindowAndQuits();
    void BenchReportsFiguresAfterItsPolls();
    void StallProbeReportsTheLongestStallAndTheRows();
    void ScreenshotSceneIsWritten();

  private:
    QProcessEnvironment Environment() const;
    // Returns standard output alone. `exitCode` becomes the program's own code, -1 if it did not
    // start or finish in time, or -2 if it crashed.
    QString RunTandrel(const QProcessEnvironment& env, int* exitCode);

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<sim::NasSimulator> nas_;
};

void RunProbesTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    const QString run = root_->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(run));
    // Leaves access to the owner alone, whatever the umask gave the new folder.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    sim::SimConfig config;
    // Name and password must equal those of the entry saved below, or the program's login would
    // not match this account.
    config.accounts = {sim::SimAccount{"probe", "probe-password", true, true}};
    config.httpsPort = -1;
    // The benchmark test waits for ten rows, and these sample tasks supply them.
    config.sampleData = true;
    nas_ = std::make_unique<sim::NasSimulator>(config);
    std::string error;
    QVERIFY2(nas_->Start(&error), error.c_str());

    // The same path reaches the program through VELMORA_REGISTRY. The opened store is local to
    // init, so it is gone before a test starts the program.
    platform::RegistryOpenResult opened =
        platform::RegistryStore::Open(root_->filePath(QStringLiteral("registry.db")).toStdString());
    QVERIFY(opened.store);
    NasEntry entry;
    entry.host = u"127.0.0.1";
    entry.account = u"probe";
    entry.SetPassword(u"probe-password");
    // The configuration sets no HTTP port, so the entry takes the one the simulator reports once
    // it has started.
    entry.port = QString::number(nas_->httpPort()).toStdU16String();
    entry.slot = 0;
    QCOMPARE(SaveNasEntry(*opened.store, entry, CredentialSettings{}), NasStatus::kOk);
}

void RunProbesTest::cleanup() {
    nas_.reset();
    // Destroying the QTemporaryDir also deletes the registry and any images from disk.
    root_.reset();
}

QProcessEnvironment RunProbesTest::Environment() const {
    // Starts from the inherited environment so that search paths survive; the inserts below
    // override single variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_REGISTRY"), root_->filePath(QStringLiteral("registry.db")));
    env.insert(QStringLiteral("VELMORA_RUNTIME_DIR"), root_->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("VELMORA_DISCOVERY"), QStringLiteral("off"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // RunTandrel does not return stderr, so messages sent there stay out of the text the tests
    // match.
    env.insert(QStringLiteral("TANDREL_MESSAGES"), QStringLiteral("stderr"));
    return env;
}

QString RunProbesTest::RunTandrel(const QProcessEnvironment& env, int* exitCode) {
    QProcess process;
    process.setProcessEnvironment(env);
    // No arguments are passed: the switches under test are environment variables.
    process.start(QStringLiteral(TANDREL_BINARY), {});
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        // Reaps the killed process, so that the QProcess is not destroyed while it still runs.
        process.waitForFinished();
        *exitCode = -1;
    } else {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void RunProbesTest::CaptureWritesTheMainWindowAndQuits() {
    const QString shot = root_->filePath(QStringLiteral("window.png"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TANDREL_CAPTURE"), shot);
    int exitCode = 0;
    const QString output = RunTandrel(env, &exitCode);
    // Zero also shows that the program quit by itself, since a timeout would have given -1.
    QCOMPARE(exitCode, 0);
    QVERIFY2(output.contains(QStringLiteral("screenshot written to ") + shot), qPrintable(output));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    // The main window's own size (928 x 551 at a first start), not an empty grab.
    QVERIFY(image.width() >= 600 && image.height() >= 400);
    // It was taken once the list had arrived: the NAS was asked for it.
    bool listed = false;
    // The simulator keeps its request log after the program has exited, so the log can be searched
    // here.
    for (const sim::LoggedRequest& request : nas_->Requests()) {
        listed = listed || request.act == "torrent-list";
    }
    QVERIFY(listed);
}

void RunProbesTest::BenchReportsFiguresAfterItsPolls() {
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TANDREL_BENCH_POLLS"), QStringLiteral("2"));
    env.insert(QStringLiteral("TANDREL_BENCH_ROWS"), QStringLiteral("10"));  // the sample tasks
    int exitCode = 0;
    const QString output = RunTandrel(env, &exitCode);
    QCOMPARE(exitCode, 0);
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("first-full-list-seconds=([0-9.]+) rows=(\\d+)"))
            .match(output);
    QVERIFY2(first.hasMatch(), qPrintable(output));
    QVERIFY(first.captured(1).toDouble() > 0);
    // A lower bound, because the list may hold more than the ten rows asked for.
    QVERIFY(first.captured(2).toInt() >= 10);
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("polls=2 wall-seconds=([0-9.]+) cpu-seconds=([0-9.]+) "
                                          "cpu-seconds-per-minute=([0-9.]+) rss-mb=([0-9.]+)"))
            .match(output);
    QVERIFY2(figures.hasMatch(), qPrintable(output));
    // Two polls of a 3-second timer, and a resident size a Qt program plausibly has.
    QVERIFY(figures.captured(1).toDouble() >= 2.0);
    QVERIFY(figures.captured(4).toDouble() > 10.0);
}

void RunProbesTest::StallProbeReportsTheLongestStallAndTheRows() {
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TANDREL_STALL_SECONDS"), QStringLiteral("4"));
    int exitCode = 0;
    const QString output = RunTandrel(env, &exitCode);
    QCOMPARE(exitCode, 0);
    // The row counts may match a minus sign, so a -1 is caught by the loop below and not mistaken
    // for a missing line.
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("ui-stall-longest-ms=(\\d+) at-seconds=([0-9.]+) "
                                          "stalls-over-100ms=(\\d+) task-rows=(-?\\d+) "
                                          "feed-rows=(-?\\d+) search-rows=(-?\\d+)"))
            .match(output);
    QVERIFY2(figures.hasMatch(), qPrintable(output));
    // Every stall over 100 ms has a line of its own.
    QCOMPARE(output.count(QStringLiteral("bench ui-stall ms=")), figures.captured(3).toInt());
    // The panes exist: the row counts are those of lists, not the "none" of -1.
    for (int field = 4; field <= 6; ++field)
        QVERIFY2(figures.captured(field).toInt() >= 0, qPrintable(output));
}

void RunProbesTest::ScreenshotSceneIsWritten() {
    QProcess process;
    // Unlike the other tests, this one passes on the plain environment, without the registry or
    // the simulator's entry.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    process.setProcessEnvironment(env);
    const QString out = root_->filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(out));
    // The arguments are the scene's name and the output folder; the image is then expected under
    // the scene's name, one-nas.png.
    process.start(QStringLiteral(SHOTS_BINARY),
                  {QStringLiteral("--scene"), QStringLiteral("one-nas"), out});
    QVERIFY(process.waitForFinished(kWaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QImage image(QDir(out).filePath(QStringLiteral("one-nas.png")));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 600);
}

}  // namespace
}  // namespace tandrel

// This process shows no window itself, so a core application is enough; QImage can load the files
// without a GUI one.
QTEST_GUILESS_MAIN(tandrel::RunProbesTest)
#include "run_probes_test.moc"
