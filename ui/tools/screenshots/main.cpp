// tandrel-shots: renders the main states of the windowed client against simulated NAS units on
// loopback and writes them as PNG pictures (the README's screenshots).
//
//   tandrel-shots [OUT_DIR]            every scene, each in a process of its own
//   tandrel-shots --scene NAME OUT_DIR one scene (what the first form runs)
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/crypto/crypto.h"
#include "core/settings/nas_entry.h"
#include "platform/registry/registry_store.h"
#include "sim/nas_simulator.h"
#include "ui/app/ornell_app.h"
#include "ui/mainframe/main_frame.h"
#include "ui/tools/screenshots/shot_director.h"
#include "ui/tools/screenshots/shot_scene.h"
#include "ui/tools/screenshots/updater_shots.h"

namespace {

using namespace tandrel;

constexpr const char* kAccount = "demo";
constexpr const char* kPassword = "demo-password";

std::u16string U16(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

bool SaveEntries(const std::string& registryPath,
                 const std::vector<std::unique_ptr<sim::NasSimulator>>& nas) {
    platform::RegistryOpenResult opened = platform::RegistryStore::Open(registryPath);
    if (!opened.store) return false;
    for (std::size_t slot = 0; slot < nas.size(); ++slot) {
        NasEntry entry;
        entry.host = u"127.0.0.1";
        entry.account = U16(kAccount);
        entry.SetPassword(U16(kPassword));
        entry.port = U16(std::to_string(nas[slot]->httpPort()));
        entry.slot = static_cast<int>(slot);
        if (SaveNasEntry(*opened.store, entry, CredentialSettings{}) != NasStatus::kOk)
            return false;
    }
    return true;
}

int RunScene(const shots::Scene& scene, const QString& outDir, int argc, char** argv) {
    if (scene.updater) return shots::RunUpdaterScene(outDir, argc, argv);
    QTemporaryDir temp;
    if (!temp.isValid()) return 2;
    const QString runtime = temp.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string registry = temp.filePath(QStringLiteral("registry.db")).toStdString();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_REGISTRY", QByteArray::fromStdString(registry));
    qputenv("VELMORA_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("VELMORA_DISCOVERY", "off");
    qputenv("TANDREL_MESSAGES", "stderr");
    qputenv("LANG", "en_US.UTF-8");

    // Started before the application and stopped after it, so the pages can log out.
    std::vector<std::unique_ptr<sim::NasSimulator>> nas;
    for (const shots::SceneNas& unit : scene.nas) {
        sim::SimConfig config;
        config.accounts = {sim::SimAccount{kAccount, kPassword, true, true}};
        config.httpsPort = -1;
        config.sampleData = unit.sampleData;
        config.generatedTasks = static_cast<std::size_t>(unit.generatedTasks);
        auto simulator = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        if (!simulator->Start(&error)) {
            std::fprintf(stderr, "the simulated NAS did not start: %s\n", error.c_str());
            return 2;
        }
        nas.push_back(std::move(simulator));
    }
    if (!SaveEntries(registry, nas)) {
        std::fprintf(stderr, "the NAS entries could not be saved\n");
        return 2;
    }

    COrnellApp app(argc, argv);
    const bool defaultSize = scene.defaultSize;
    app.SetMainWindowFactory([defaultSize](COrnellApp& owner) -> std::unique_ptr<QWidget> {
        MainFrameHooks hooks;
        hooks.launchUpdater = [](bool) {};
        auto frame = std::make_unique<CMainFrame>(owner, hooks);
        if (!defaultSize) frame->resize(1100, 660);
        return frame;
    });
    if (!app.InitInstance()) return 2;
    new shots::ShotDirector(app, scene, outDir, nas);
    return app.exec();
}

int RunAll(const QString& program, const QString& outDir) {
    QDir().mkpath(outDir);
    int failures = 0;
    for (const shots::Scene& scene : shots::AllScenes()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {QStringLiteral("--scene"), scene.name, outDir});
        if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "scene %s failed\n", qPrintable(scene.name));
            child.kill();
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 3 && args[0] == QLatin1String("--scene")) {
        const shots::Scene* scene = shots::FindScene(args[1]);
        if (!scene) {
            std::fprintf(stderr, "no scene named %s\n", qPrintable(args[1]));
            return 2;
        }
        int appArgc = 1;
        return RunScene(*scene, args[2], appArgc, argv);
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: tandrel-shots [OUT_DIR]\n");
        return 2;
    }
    return RunAll(QString::fromLocal8Bit(argv[0]),
                  args.isEmpty() ? QStringLiteral("docs/screenshots") : args[0]);
}
