// tandrel started twice, as real processes, each test in a registry and a runtime folder of its
// own. The running instance reports what it did through its trace, the second start its
// messages through standard error.
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/handoff/share_buffer.h"
#include "platform/registry/registry_store.h"
#include "platform/runtime/named_lock.h"
#include "ui/app/instance_channel.h"
#include "ui/app/instance_locks.h"

namespace tandrel {
namespace {

constexpr int kWaitMs = 30000;

class Sandbox {
  public:
    Sandbox() {
        runDir_ = root_.filePath(QStringLiteral("run"));
        QDir().mkpath(runDir_);
        QFile::setPermissions(
            runDir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("VELMORA_REGISTRY"), registryPath());
        env_.insert(QStringLiteral("VELMORA_RUNTIME_DIR"), runDir_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("TANDREL_MESSAGES"), QStringLiteral("stderr"));
        env_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tandrel.trace.debug=true"));
    }

    QString registryPath() const { return root_.filePath(QStringLiteral("registry.db")); }
    QString path(const QString& name) const { return root_.filePath(name); }
    const QString& runDir() const { return runDir_; }

    std::unique_ptr<QProcess> Start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setWorkingDirectory(root_.path());
        // The trace and the messages come on standard error; wait for that.
        process->setReadChannel(QProcess::StandardError);
        process->start(QStringLiteral(TANDREL_BINARY), arguments);
        return process;
    }

    // Runs a start to its end; its standard error in `output`.
    int Run(const QStringList& arguments, QString* output = nullptr) const {
        std::unique_ptr<QProcess> process = Start(arguments);
        if (!process->waitForFinished(kWaitMs) || process->exitStatus() != QProcess::NormalExit) {
            process->kill();
            process->waitForFinished();
            return -1;
        }
        if (output) *output = QString::fromUtf8(process->readAllStandardError());
        return process->exitCode();
    }

    std::unique_ptr<platform::RegistryStore> OpenStore() const {
        return platform::RegistryStore::Open(registryPath().toStdString()).store;
    }

  private:
    QTemporaryDir root_;
    QString runDir_;
    QProcessEnvironment env_;
};

// Collects a running process's standard error and waits for lines in it.
class Trace {
  public:
    explicit Trace(QProcess& process) : process_(process) {}
    bool WaitFor(const QString& text) {
        for (;;) {
            seen_ += QString::fromUtf8(process_.readAllStandardError());
            if (seen_.contains(text)) return true;
            if (process_.state() == QProcess::NotRunning) return false;
            if (!process_.waitForReadyRead(kWaitMs) && !seen_.contains(text)) {
                seen_ += QString::fromUtf8(process_.readAllStandardError());
                return seen_.contains(text);
            }
        }
    }
    const QString& text() const { return seen_; }

  private:
    QProcess& process_;
    QString seen_;
};

// Ends a first instance the way the updater does, and waits for it.
bool CloseFirst(const Sandbox& sandbox, QProcess& first) {
    InstanceClient client;
    QString socket = sandbox.runDir() + QLatin1Char('/') + InstanceLocks::kLocalName + ".sock";
    bool asked = client.Connect(socket, 2000) && client.SendClose();
    bool ended = first.waitForFinished(kWaitMs);
    if (!ended) {
        first.kill();
        first.waitForFinished();
    }
    return asked && ended && first.exitCode() == 0;
}

// A running instance whose window does not answer: it holds the lock and listens, but nothing
// ever replies to the probe, so second starts give up on it after the probe's time-out.
struct HungInstance {
    explicit HungInstance(const Sandbox& sandbox)
        : lock(InstanceLocks::kLocalName, sandbox.runDir().toStdString()) {
        held = lock.TryAcquire();
        listening = server.listen(sandbox.runDir() + QLatin1Char('/') + InstanceLocks::kLocalName +
                                  ".sock");
    }
    platform::NamedLock lock;
    QLocalServer server;
    bool held = false;
    bool listening = false;
};

std::vector<std::u16string> QueuedNames(platform::RegistryStore& store) {
    std::vector<std::u16string> names;
    store.SubKeys(CRegShareBuf::kBufferKey, names);
    return names;
}

}  // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

  private slots:
    void secondStartWithoutArgumentsProbesTheFirstAndExits() {
        Sandbox sandbox;
        std::unique_ptr<QProcess> first = sandbox.Start({});
        Trace trace(*first);
        QVERIFY2(trace.WaitFor(QStringLiteral("[Instance] listening")), qPrintable(trace.text()));

        QString output;
        QCOMPARE(sandbox.Run({}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("main window found")), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("message ")));
        QVERIFY2(trace.WaitFor(QStringLiteral("[Instance] probe")), qPrintable(trace.text()));
        QVERIFY(!trace.text().contains(QStringLiteral("[Instance] resume")));
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(CloseFirst(sandbox, *first));
    }

    void secondStartHandsItsFileAndLinkToTheWatcher() {
        Sandbox sandbox;
        std::unique_ptr<QProcess> first = sandbox.Start({});
        Trace trace(*first);
        QVERIFY2(trace.WaitFor(QStringLiteral("[Instance] listening")), qPrintable(trace.text()));

        // A relative path reaches the first instance as the absolute one.
        QCOMPARE(sandbox.Run({QStringLiteral("x.torrent")}), 0);
        QString expected =
            QStringLiteral("[HandOff] F") + sandbox.path(QStringLiteral("x.torrent"));
        QVERIFY2(trace.WaitFor(expected), qPrintable(trace.text()));

        QString magnet =
            QStringLiteral("magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=");
        magnet += QString(600, QLatin1Char('n'));
        QCOMPARE(sandbox.Run({magnet}), 0);
        QVERIFY2(trace.WaitFor(QStringLiteral("[HandOff] M") + magnet), qPrintable(trace.text()));
        QVERIFY(CloseFirst(sandbox, *first));
    }

    void sameNamesAreQueuedWithDigits() {
        Sandbox sandbox;
        // The running instance's window cannot be found: the items stay queued.
        HungInstance running(sandbox);
        QVERIFY(running.held && running.listening);
        std::unique_ptr<platform::RegistryStore> store = sandbox.OpenStore();
        QVERIFY(store);
        CRegShareBuf buffer(*store);
        QVERIFY(buffer.Open());

        QString output;
        QCOMPARE(sandbox.Run({QStringLiteral("/c/a/x.torrent")}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("main window not found")), qPrintable(output));
        QCOMPARE(sandbox.Run({QStringLiteral("/c/b/x.torrent")}), 0);
        QCOMPARE(QueuedNames(*store), (std::vector<std::u16string>{u"x.torrent", u"x.torrent0"}));
        QCOMPARE(buffer.Pop(), std::u16string(u"F/c/a/x.torrent"));
        QCOMPARE(buffer.Pop(), std::u16string(u"F/c/b/x.torrent"));
    }

    void disabledHandOffShowsMessage308() {
        Sandbox sandbox;
        // The buffer key is absent, as when the running instance disabled the hand-off.
        HungInstance running(sandbox);
        QVERIFY(running.held && running.listening);
        QString output;
        QCOMPARE(sandbox.Run({QStringLiteral("/c/x.torrent")}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral(
                     "message 308 error: You must add at least one NAS to Tandrel before it can "
                     "be used as the default application to open torrent files.")),
                 qPrintable(output));
        std::unique_ptr<platform::RegistryStore> store = sandbox.OpenStore();
        QVERIFY(store);
        QCOMPARE(store->OpenKey(CRegShareBuf::kBufferKey), platform::RegStatus::kNotFound);
        // Without an item there is nothing to refuse.
        QCOMPARE(sandbox.Run({}, &output), 0);
        QVERIFY(!output.contains(QStringLiteral("message ")));
    }

    void firstStartDropsStaleItemsAndTakesItsOwn() {
        Sandbox sandbox;
        {
            std::unique_ptr<platform::RegistryStore> store = sandbox.OpenStore();
            QVERIFY(store);
            CRegShareBuf buffer(*store);
            QVERIFY(buffer.Open());
            QVERIFY(buffer.Push({HandOffKind::kFile, u"/old/stale.torrent"}));
        }
        std::unique_ptr<QProcess> first = sandbox.Start({QStringLiteral("/c/own.torrent")});
        Trace trace(*first);
        QVERIFY2(trace.WaitFor(QStringLiteral("[HandOff] F/c/own.torrent")),
                 qPrintable(trace.text()));
        QVERIFY(CloseFirst(sandbox, *first));
        QVERIFY(!trace.text().contains(QStringLiteral("stale.torrent")));
    }

    void unsafeRuntimeFolderIsRefused() {
        Sandbox sandbox;
        QFile::setPermissions(sandbox.runDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther);
        QString output;
        QCOMPARE(sandbox.Run({}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("message 9020 error:")), qPrintable(output));
        QVERIFY(!QFile::exists(sandbox.runDir() + QLatin1Char('/') + InstanceLocks::kLocalName +
                               ".lock"));
    }
};

}  // namespace tandrel

QTEST_GUILESS_MAIN(tandrel::SecondStartTest)
#include "second_start_test.moc"
