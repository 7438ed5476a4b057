// The add-NAS wizard on a first start, against the discovery service program and simulated units
// on loopback: the service does not run when the wizard opens (the main window has just asked its
// link to start one), and the units are listed within a few seconds; the web port the chosen unit
// announced reaches the connection page.
#include <arpa/inet.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#include "discovery/kernel/nas_kernel.h"
#include "discovery/pipe/pipe_names.h"
#include "platform/runtime/named_lock.h"
#include "sim/discovery/discovery_responder.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/harborlink_support/temp_dir.h"
#include "tests/nas_dialogs/dialog_test_support.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/nas_ask_page.h"
#include "ui/nas/property_ask_page.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {
namespace {

// A first start must list the units within a few seconds.
constexpr int kFirstListingMs = 5000;

sim::SimDiscoveryUnit Unit(const std::string& name, const std::string& key, uint32_t webPort) {
    sim::SimDiscoveryUnit unit;
    unit.name = name;
    unit.key = key;
    unit.model = "VN-4200";
    unit.webPort = webPort;
    in_addr loopback{};
    inet_pton(AF_INET, "127.0.0.1", &loopback);
    unit.interfaces.push_back({"lan1", loopback.s_addr, "00:11:32:00:00:01", true});
    return unit;
}

}  // namespace

class WizardDiscoveryTest : public QObject {
    Q_OBJECT

  private slots:
    void aFirstStartListsTheUnitsAndTheAnnouncedPortIsUsed() {
        hltest::TempDir dir;
        const uint16_t port = hltest::FreeUdpPort();
        QVERIFY(port != 0);
        std::vector<std::string> env = hltest::ConfinedServiceEnv(dir.path(), port, 300);
        env.push_back("VELMORA_DISCOVERY=on");  // the test program's own runs without
        hltest::ScopedEnv scoped(env);
        const std::string runtimeDir = dir.File("run");
        QVERIFY(mkdir(runtimeDir.c_str(), 0700) == 0);
        QVERIFY(!platform::NamedLock::IsHeldByOther(kServiceLockName, runtimeDir));

        sim::DiscoveryConfig units;
        units.port = port;
        units.units = {Unit("nas-a", "KEY-A", 8080), Unit("nas-b", "KEY-B", 40180)};
        units.announceAtStart = false;  // found by the wizard's search, or not at all
        sim::DiscoveryResponder responder(units);
        std::string error;
        QVERIFY2(responder.Start(&error), error.c_str());

        {
            // As the main window does: the link starts, the wizard opens at once.
            LinkSettings link;
            link.runtimeDir = runtimeDir;
            link.servicePath = HARBORLINK_PATH;
            CNasKernel kernel(link);
            kernel.Initialize();
            CHandleWizardSheet wizard(&kernel);
            CNasAskPage* page = wizard.nasAskPage();
            QTRY_COMPARE_WITH_TIMEOUT(page->list()->model()->rowCount(), 2, kFirstListingMs);

            // The list is sorted by name: nas-b is the second row.
            page->list()->SelectRow(1);
            QCOMPARE(page->SelectedRow()->name, std::string("nas-b"));
            CPropertyAskPage* connection = wizard.propertyAskPage();
            QVERIFY(!page->OnWizardNext());
            QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kPropertyPage));
            QCOMPARE(connection->hostField()->text(), QStringLiteral("127.0.0.1"));
            QCOMPARE(connection->portField()->text(), QStringLiteral("40180"));
            QCOMPARE(connection->typeField()->currentIndex(), 0);
        }
        // The service the link started ends with its last client; the folder goes after it.
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            ended = !platform::NamedLock::IsHeldByOther(kServiceLockName, runtimeDir);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        QVERIFY(ended);
    }
};

}  // namespace tandrel

TANDREL_DIALOG_TEST_MAIN(tandrel::WizardDiscoveryTest)

#include "wizard_discovery_test.moc"
