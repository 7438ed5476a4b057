// The order of tandrel's end: the window and its pages go and the settings are saved while the
// instance still holds its lock, so a start in that time is a second start (it neither clears
// the hand-off buffer nor writes settings that this instance then overwrites).
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "core/settings/app_settings.h"
#include "platform/registry/registry_store.h"
#include "ui/app/instance_locks.h"
#include "ui/app/ornell_app.h"

namespace {

bool teardownRan = false;
bool lockHeldDuringTeardown = false;

// Stands for a main window whose pages take a while to log out.
class ProbeWindow : public QWidget {
  public:
    explicit ProbeWindow(tandrel::COrnellApp& app) : app_(app) {}
    ~ProbeWindow() override {
        teardownRan = true;
        tandrel::InstanceLocks other;
        const tandrel::InstanceLocks::Result result = other.AcquireLocal();
        lockHeldDuringTeardown = result == tandrel::InstanceLocks::Result::kOtherRunning;
        app_.settings().doubleClickNas = u"saved-at-the-end";
    }

  private:
    tandrel::COrnellApp& app_;
};

int Fail(const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return Fail("no temporary folder");
    qputenv("VELMORA_REGISTRY", (home.path() + "/registry.db").toUtf8());
    qputenv("VELMORA_RUNTIME_DIR", home.path().toUtf8());
    {
        tandrel::COrnellApp app(argc, argv);
        app.SetMainWindowFactory([](tandrel::COrnellApp& owner) -> std::unique_ptr<QWidget> {
            return std::make_unique<ProbeWindow>(owner);
        });
        if (!app.InitInstance()) return Fail("not the first instance");
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
    }
    if (!teardownRan) return Fail("the window was never destroyed");
    if (!lockHeldDuringTeardown) return Fail("the lock was free while the window went away");

    tandrel::InstanceLocks after;
    if (after.AcquireLocal() != tandrel::InstanceLocks::Result::kFirst)
        return Fail("the lock is still held after the end");
    auto store =
        tandrel::platform::RegistryStore::Open((home.path() + "/registry.db").toStdString());
    if (!store.store) return Fail("no settings store");
    if (tandrel::LoadAppSettings(store.store.get()).doubleClickNas != u"saved-at-the-end")
        return Fail("the window's last settings were not saved");
    std::fprintf(stderr, "PASS\n");
    return 0;
}
