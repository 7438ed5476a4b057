/*
 * Exercises the parts around the application's start: reading the command line, talking to a
 * running instance over a local socket, building the updater's arguments and formatting a message
 * line. The instance server lives on the test's thread and needs its event loop, while the client
 * calls block. RunClient therefore moves the client to a second thread and keeps processing events
 * here until it is finished.
 */
#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "ui/app/command_line.h"
#include "ui/app/instance_channel.h"
#include "ui/app/message_sink.h"
#include "ui/app/updater_launch.h"

namespace tandrel {

class AppPartsTest : public QObject {
    Q_OBJECT

  private:
    // Runs blocking client work off the event loop's thread while the server answers.
    template <typename Work>
    bool RunClient(Work work) {
        // A plain bool is enough: the client thread writes it, and it is read only after join.
        bool result = false;
        std::atomic<bool> done{false};
        std::thread client([&] {
            result = work();
            done = true;
        });
        // Keeps the server's sockets served while the client waits. Joining straight away would
        // block this thread, and the client would get no answer.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        return result;
    }

  private slots:
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("kind");  // -1: no item
        QTest::addColumn<QString>("value");
        QTest::newRow("nothing") << QStringList{} << QStringList{} << -1 << QString();
        QTest::newRow("absolute path is no flag")
            << QStringList{"/data/x.torrent"} << QStringList{} << 0 << "/data/x.torrent";
        // Resolved against the working directory and then cleaned: /work/dir/sub/../x.torrent
        // becomes /work/dir/x.torrent.
        QTest::newRow("relative path")
            << QStringList{"sub/../x.torrent"} << QStringList{} << 0 << "/work/dir/x.torrent";
        // The quotes are removed before the path is made absolute.
        QTest::newRow("quoted") << QStringList{"\"a b.torrent\""} << QStringList{} << 0
                                << "/work/dir/a b.torrent";
        QTest::newRow("file URL") << QStringList{"file:///data/My%20x.torrent"} << QStringList{}
                                  << 0 << "/data/My x.torrent";
        // The remote URL uses up the place of the first item: the valid path after it is not taken
        // instead.
        QTest::newRow("remote URL is no file")
            << QStringList{"file://host/x.torrent", "/y"} << QStringList{} << -1 << QString();
        QTest::newRow("magnet") << QStringList{"magnet:?xt=urn:btih:AB&dn=a b"} << QStringList{}
                                << 1 << "magnet:?xt=urn:btih:AB&dn=a b";
        // Flags are collected on both sides of the item, but a second item is dropped.
        QTest::newRow("flags and first item")
            << QStringList{"-active", "/a.torrent", "-x", "/b.torrent"}
            << QStringList{"-active", "-x"} << 0 << "/a.torrent";
        // After the double dash a leading dash no longer makes a flag, and the double dash itself
        // is not reported as one.
        QTest::newRow("after --") << QStringList{"--", "-odd.torrent"} << QStringList{} << 0
                                  << "/work/dir/-odd.torrent";
        QTest::newRow("lone dash is an item")
            << QStringList{"-"} << QStringList{} << 0 << "/work/dir/-";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, flags);
        QFETCH(int, kind);
        QFETCH(QString, value);
        StartArguments parsed = ParseStartArguments(arguments, QStringLiteral("/work/dir"));
        QCOMPARE(parsed.flags, flags);
        // Checked before the item is dereferenced; rows with kind -1 have none and end at the next
        // line.
        QCOMPARE(parsed.item.has_value(), kind >= 0);
        if (kind < 0) return;
        // The comparison yields 1 for a magnet link and 0 for a file, which is how the kind column
        // is coded.
        QCOMPARE(static_cast<int>(parsed.item->kind == HandOffKind::kMagnet), kind);
        QCOMPARE(QString::fromStdU16String(parsed.item->value), value);
    }

    void instanceChannelAnswersAndSignals() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("instance.sock"));
        InstanceServer server;
        QVERIFY(server.Listen(path));
        QSignalSpy probed(&server, &InstanceServer::probed);
        QSignalSpy resumed(&server, &InstanceServer::resumeRequested);
        QSignalSpy closed(&server, &InstanceServer::closeRequested);

        // The steps are chained with &&, so the first one to fail ends the client's work and fails
        // the test.
        QVERIFY(RunClient([&] {
            InstanceClient client;
            return client.Connect(path, 1000) && client.Probe() && client.SendResume() &&
                   client.SendClose();
        }));
        // The client may be finished before the server has read its last message, so this waits.
        // Close is sent last, and once it has arrived the probe and the resume can be counted
        // without waiting.
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(probed.count(), 1);
        QCOMPARE(resumed.count(), 1);
    }

    void instanceChannelDropsStrangers() {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("instance.sock"));
        InstanceServer server;
        QVERIFY(server.Listen(path));
        QSignalSpy probed(&server, &InstanceServer::probed);
        QSignalSpy closed(&server, &InstanceServer::closeRequested);
        // The first input has a proper-looking "close" line behind a wrong opening, which must not
        // be obeyed. The second is 4096 bytes without a line end, so the server has to give up
        // without ever seeing a full line.
        for (QByteArray junk : {QByteArray("hello\nclose\n"), QByteArray(4096, 'x')}) {
            bool dropped = RunClient([&] {
                QLocalSocket socket;
                socket.connectToServer(path);
                if (!socket.waitForConnected(1000)) return false;
                socket.write(junk);
                socket.waitForBytesWritten(1000);
                // The client does not hang up itself, so the disconnect has to come from the
                // server.
                return socket.waitForDisconnected(5000);
            });
            QVERIFY(dropped);
        }
        // Lets signals still pending arrive, so the zero counts below are not just early.
        QCoreApplication::processEvents();
        QCOMPARE(probed.count(), 0);
        QCOMPARE(closed.count(), 0);
    }

    void noInstanceMeansNoProbe() {
        QTemporaryDir dir;
        InstanceClient client;
        QVERIFY(!client.Connect(dir.filePath(QStringLiteral("none.sock")), 0));
        // After a failed Connect the other calls report failure as well, so a caller may chain
        // them without a separate check.
        QVERIFY(!client.Probe());
        QVERIFY(!client.SendResume());
    }

    void updaterArguments() {
        std::vector<std::string> quiet = UpdaterArguments("Tandrel", "1.2.3.4", false);
        QCOMPARE(quiet, (std::vector<std::string>{"-name", "Tandrel", "-ver", "1.2.3.4"}));
        // An empty version is still passed as its own argument; left out, "-active" would be read
        // as the value of "-ver".
        std::vector<std::string> active = UpdaterArguments("Tandrel", "", true);
        QCOMPARE(active, (std::vector<std::string>{"-name", "Tandrel", "-ver", "", "-active"}));
        // The anchors demand exactly four numbers with dots between them and nothing around them.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromStdString(FileVersionText()))
                    .hasMatch());
        // No updater next to the test program: nothing starts, and that is no error.
        QVERIFY(!StartUpdater(false));
    }

    void messageLines() {
        AppMessage message;
        message.textId = 308;
        message.text = QStringLiteral("You must add at least one NAS");
        message.icon = AppMessage::Icon::kError;
        // The line holds the id, the icon as a word and the text, so a log can be searched by
        // number whatever the language of the text.
        QCOMPARE(StderrMessageSink::Line(message),
                 QStringLiteral("message 308 error: You must add at least one NAS"));
    }
};

}  // namespace tandrel

// Creates a QCoreApplication, which supplies the event loop the sockets need without requiring a
// display.
QTEST_GUILESS_MAIN(tandrel::AppPartsTest)
#include "app_parts_test.moc"
