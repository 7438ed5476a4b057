// Making tandrel the desktop's default for torrent files and magnet links, with stand-in
// xdg-mime programs: the arguments it gets, success, its complaint, a missing program.
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/desktop/default_handler.h"

using namespace tandrel;

// Qt Test runs outcomeOfXdgMime once for each row that outcomeOfXdgMime_data adds, and QFETCH
// picks the row's values by column name.
class DefaultHandlerTest : public QObject {
    Q_OBJECT

  private slots:
    void outcomeOfXdgMime_data() {
        QTest::addColumn<QString>("script");  // empty: no program at all
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("detail");
        QTest::newRow("done") << QStringLiteral("exit 0") << true << QString();
        QTest::newRow("refused") << QStringLiteral(
                                        "echo 'xdg-mime: no writable folder' >&2; exit 4")
                                 << false << QStringLiteral("xdg-mime: no writable folder");
        QTest::newRow("missing") << QString() << false << QString();
    }

    void outcomeOfXdgMime() {
        QFETCH(QString, script);
        QFETCH(bool, ok);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The full path is handed to MakeDefaultHandler, so the desktop's real xdg-mime is not
        // run. In the "missing" row nothing is created here.
        const QString program = dir.filePath(QStringLiteral("xdg-mime"));
        const QString argsFile = dir.filePath(QStringLiteral("args"));
        if (!script.isEmpty()) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The arguments are recorded before the row's own command runs, so they can be checked
            // even when that command exits with 4.
            file.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n%2\n")
                           .arg(argsFile, script)
                           .toUtf8());
            // The file must be closed before it is started: the text has to be flushed, and Linux
            // refuses to execute a file still open for writing.
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QObject context;
        int calls = 0;
        // Starting from the opposite value means that the comparison passes only if the callback
        // has set it.
        bool gotOk = !ok;
        QString gotDetail;
        MakeDefaultHandler(
            &context,
            [&](bool result, const QString& text) {
                ++calls;
                gotOk = result;
                gotDetail = text;
            },
            program);
        // The answer arrives through the event loop, which this macro keeps running until the
        // count is 1 or its time limit ends.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(gotOk, ok);
        if (script.isEmpty()) {
            QVERIFY(!gotDetail.isEmpty());  // Qt's word for the missing program
        } else {
            // The expected text has no line end, although echo writes one, so the complaint must
            // arrive trimmed.
            QCOMPARE(gotDetail, detail);
            QFile args(argsFile);
            QVERIFY(args.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(args.readAll()).trimmed(),
                     QStringLiteral("default tandrel.desktop application/x-bittorrent "
                                    "x-scheme-handler/magnet"));
        }
        // Told once, even after the process's last signals.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(DefaultHandlerTest)
#include "default_handler_test.moc"
