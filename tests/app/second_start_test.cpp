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
#include "tests/app/process_sandbox.h"
#include "ui/app/instance_channel.h"
#include "ui/app/instance_locks.h"

namespace tandrel {
namespace {

constexpr int kWaitMs = testing::kProcessWaitMs;

class Sandbox : public testing::ProcessSandbox {
  public:
    Sandbox() : ProcessSandbox(QStringLiteral(TANDREL_BINARY)) {}
};

using testing::Trace;

// Ends a first instance the way the updater does, and waits for it.
bool CloseFirst(const Sandbox& sandbox, QProcess& first) {
    // Succeeds only if the request went out, the process ended in time and its exit code was 0. A
    // process that stays is killed, so a failing test leaves none behind.
    InstanceClient client;
    // The socket lies in the runtime folder and is named after the local lock; HungInstance
    // listens on the same path.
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
    // Takes the lock first and listens second. A constructor cannot report failure, so a test must
    // check `held` and `listening` before it relies on the instance.
    explicit HungInstance(const Sandbox& sandbox)
        : lock(InstanceLocks::kLocalName, sandbox.runDir().toStdString()) {
        held = lock.TryAcquire();
        // No connection is ever taken up here, so a client can connect but gets no answer.
        listening = server.listen(sandbox.runDir() + QLatin1Char('/') + InstanceLocks::kLocalName +
                                  ".sock");
    }
    platform::NamedLock lock;
    QLocalServer server;
    bool held = false;
    bool listening = false;
};

// Each queued item is a subkey of the buffer key, so the subkey names show how items were stored
// without taking them out.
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
        // The second start must come after this line; before it, the first instance may not be
        // reachable yet.
        QVERIFY2(trace.WaitFor(QStringLiteral("[Instance] listening")), qPrintable(trace.text()));

        QString output;
        QCOMPARE(sandbox.Run({}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("main window found")), qPrintable(output));
        // A message box would appear as "message " and its number on standard error; a start
        // without arguments must show none.
        QVERIFY(!output.contains(QStringLiteral("message ")));
        QVERIFY2(trace.WaitFor(QStringLiteral("[Instance] probe")), qPrintable(trace.text()));
        // The second start only probes: the first instance must not have resumed, and it must
        // still be running afterwards.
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
        // Both processes work in the sandbox's root folder, so "x.torrent" must arrive as that
        // folder's path plus the name. The letter before an item gives its kind: F for a file, M
        // for a magnet link.
        QString expected =
            QStringLiteral("[HandOff] F") + sandbox.path(QStringLiteral("x.torrent"));
        QVERIFY2(trace.WaitFor(expected), qPrintable(trace.text()));

        QString magnet =
            QStringLiteral("magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=");
        // Brings the link to more than 660 characters; the trace must show it whole, so a cut
        // anywhere on the way fails the test.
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
        // Opening the buffer here provides the key that a second start needs: with no such key the
        // start is refused with message 308.
        QVERIFY(buffer.Open());

        QString output;
        // The start ends with 0 although no window was found, because the item is safely in the
        // queue by then.
        QCOMPARE(sandbox.Run({QStringLiteral("/c/a/x.torrent")}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("main window not found")), qPrintable(output));
        QCOMPARE(sandbox.Run({QStringLiteral("/c/b/x.torrent")}), 0);
        // An item is stored under its file name without the folder. The second "x.torrent" would
        // collide, so it gets a digit and becomes "x.torrent0".
        QCOMPARE(QueuedNames(*store), (std::vector<std::u16string>{u"x.torrent", u"x.torrent0"}));
        // Items come out in the order they went in, each as its kind letter and the full path, not
        // the name it was stored under.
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
        // The refused start must not create the key itself, or the next start would find the
        // hand-off enabled.
        QCOMPARE(store->OpenKey(CRegShareBuf::kBufferKey), platform::RegStatus::kNotFound);
        // Without an item there is nothing to refuse.
        QCOMPARE(sandbox.Run({}, &output), 0);
        QVERIFY(!output.contains(QStringLiteral("message ")));
    }

    void firstStartDropsStaleItemsAndTakesItsOwn() {
        Sandbox sandbox;
        {
            // The inner scope closes the store before the first instance opens the same registry
            // file.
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
        // Items leave the buffer in order, so a surviving stale item would have been traced before
        // the instance's own one and would already be in this text.
        QVERIFY(!trace.text().contains(QStringLiteral("stale.torrent")));
    }

    void unsafeRuntimeFolderIsRefused() {
        Sandbox sandbox;
        // Read and enter rights for others are enough for a refusal; they need not be able to
        // write.
        QFile::setPermissions(sandbox.runDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther);
        QString output;
        QCOMPARE(sandbox.Run({}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("message 9020 error:")), qPrintable(output));
        // The folder must be checked before the lock is taken: a refused start leaves no lock file
        // in it.
        QVERIFY(!QFile::exists(sandbox.runDir() + QLatin1Char('/') + InstanceLocks::kLocalName +
                               ".lock"));
    }
};

}  // namespace tandrel

// This process needs no GUI application object, as the windows belong to the started processes.
QTEST_GUILESS_MAIN(tandrel::SecondStartTest)
#include "second_start_test.moc"
