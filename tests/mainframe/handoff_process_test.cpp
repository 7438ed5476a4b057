// tandrel started twice as real programs: a .torrent given to the second start is uploaded by
// the running one to its NAS and shown in the content dialog.
#include <QTest>

#include "core/crypto/crypto.h"
#include "core/settings/nas_entry.h"
#include "core/text/text_codec.h"
#include "platform/registry/registry_store.h"
#include "sim/nas_simulator.h"
#include "tests/app/process_sandbox.h"
#include "tests/mainframe/ui_test_support.h"
#include "updater/updater_settings.h"

namespace tandrel {

class HandOffProcessTest : public QObject {
    Q_OBJECT

  private slots:
    void secondStartTorrentReachesTheContentDialog() {
        testing::SimNas nas;
        std::string error;
        QVERIFY2(nas.Start(&error), error.c_str());

        testing::ProcessSandbox sandbox(QStringLiteral(TANDREL_BINARY));
        sandbox.SetVariable(QStringLiteral("VELMORA_DISCOVERY"), QStringLiteral("off"));
        sandbox.SetVariable(QStringLiteral("XDG_CACHE_HOME"),
                            sandbox.path(QStringLiteral("cache")));
        {
            std::unique_ptr<platform::RegistryStore> store =
                platform::RegistryStore::Open(sandbox.registryPath().toStdString()).store;
            QVERIFY(store);
            NasEntry entry = nas.Entry();
            entry.slot = 0;
            QCOMPARE(SaveNasEntry(*store, entry, CredentialSettings{}), NasStatus::kOk);
            // The updater the first start launches asks a closed port on loopback only.
            const std::u16string updaterKey = updater::UpdaterKeyPath("Tandrel");
            QCOMPARE(store->CreateKey(updaterKey), platform::RegStatus::kOk);
            QCOMPARE(store->SetString(updaterKey, u"RD_Skyren_Server", u"http://127.0.0.1:9"),
                     platform::RegStatus::kOk);
        }

        std::unique_ptr<QProcess> first = sandbox.Start({});
        testing::Trace trace(*first);
        QVERIFY2(trace.WaitFor(QStringLiteral("[HandOff] armed")), qPrintable(trace.text()));

        const QString torrent =
            testing::WriteTorrent(sandbox.path(QString()), QStringLiteral("second start"));
        QString output;
        QCOMPARE(sandbox.Run({torrent}, &output), 0);
        QVERIFY2(trace.WaitFor(QStringLiteral("[HandOff] contents of second start")),
                 qPrintable(trace.text()));
        QCOMPARE(nas.Count("torrent-upload"), 1);
        QCOMPARE(nas.Count("torrent-add"), 0);  // the dialog waits for the user

        first->kill();
        first->waitForFinished();
    }
};

}  // namespace tandrel

QTEST_GUILESS_MAIN(tandrel::HandOffProcessTest)
#include "handoff_process_test.moc"
