// tandrel-shots: renders the main states of the windowed client against simulated NAS units on
// loopback and writes them as PNG pictures (the README's screenshots).
//
//   tandrel-shots [OPTIONS] [OUT_DIR]            every scene, each in a process of its own
//   tandrel-shots [OPTIONS] --scene NAME OUT_DIR one scene (what the first form runs)
// Options:
//   --lang CODE       the windows in that language ("DEU"); files are named "<scene>-<tag>.png"
//   --only A,B        only these scenes
//   --check-clipping  report every text shown cut off; the run fails on any
//   --scale F         Qt's scale factor for the windows ("1.5"); files get "-xF"
//   --jobs N          scenes run N at a time (they mostly wait for their NAS; default 1)
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "core/crypto/crypto.h"
#include "core/settings/app_settings.h"
#include "core/settings/nas_entry.h"
#include "core/strings/languages.h"
#include "platform/registry/registry_store.h"
#include "sim/nas_simulator.h"
#include "ui/app/ornell_app.h"
#include "ui/mainframe/main_frame.h"
#include "ui/tools/screenshots/shot_director.h"
#include "ui/tools/screenshots/shot_scene.h"
#include "ui/tools/screenshots/speed_scene.h"
#include "ui/tools/screenshots/updater_shots.h"

namespace {

using namespace tandrel;

constexpr const char* kAccount = "demo";
constexpr const char* kPassword = "demo-password";

std::u16string U16(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

bool SaveEntries(const std::string& registryPath,
                 const std::vector<std::unique_ptr<sim::NasSimulator>>& nas,
                 const QString& languageCode) {
    platform::RegistryOpenResult opened = platform::RegistryStore::Open(registryPath);
    if (!opened.store) return false;
    if (!languageCode.isEmpty()) {
        AppSettings settings;
        if (SetLanguageSetting(opened.store.get(), settings, languageCode.toStdU16String()) !=
            platform::RegStatus::kOk) {
            return false;
        }
    }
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

int RunScene(const shots::Scene& scene, shots::ShotWriter& writer, int argc, char** argv) {
    if (!writer.options().scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", writer.options().scale.toLatin1());
    if (scene.updater) return shots::RunUpdaterScene(writer, argc, argv);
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
    // The speed scenes' schedule hour and time axis read the same clock as the simulated NAS.
    if (scene.speedGraph) {
        qputenv("TZ", "UTC");
        tzset();
    }

    // Started before the application and stopped after it, so the pages can log out.
    std::vector<std::unique_ptr<sim::NasSimulator>> nas;
    for (const shots::SceneNas& unit : scene.nas) {
        sim::SimConfig config;
        config.accounts = {sim::SimAccount{kAccount, kPassword, true, true}};
        config.httpsPort = -1;
        config.sampleData = unit.sampleData;
        config.generatedTasks = static_cast<std::size_t>(unit.generatedTasks);
        if (unit.silentLogin) config.failures.push_back({"login", sim::FailMode::Silent});
        if (unit.busy) {
            config.generatedTasksMove = true;
            config.clock = &shots::SceneClock;
        }
        auto simulator = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        if (!simulator->Start(&error)) {
            std::fprintf(stderr, "the simulated NAS did not start: %s\n", error.c_str());
            return 2;
        }
        nas.push_back(std::move(simulator));
    }
    if (!SaveEntries(registry, nas, writer.options().languageCode)) {
        std::fprintf(stderr, "the NAS entries could not be saved\n");
        return 2;
    }

    COrnellApp app(argc, argv);
    // Texts are checked in the window of a first start, the smallest it shows by itself.
    const bool defaultSize = scene.defaultSize || writer.options().checkClipping;
    app.SetMainWindowFactory([defaultSize](COrnellApp& owner) -> std::unique_ptr<QWidget> {
        MainFrameHooks hooks;
        hooks.launchUpdater = [](bool) {};
        auto frame = std::make_unique<CMainFrame>(owner, hooks);
        if (!defaultSize) frame->resize(1100, 660);
        return frame;
    });
    if (!app.InitInstance()) return 2;
    new shots::ShotDirector(app, scene, writer, nas);
    return app.exec();
}

struct RunOptions {
    shots::ShotOptions shot;
    QStringList only;
    QString scene;
    QString outDir = QStringLiteral("docs/screenshots");
    int jobs = 1;
};

// The language of a code ("deu" too) and its file-name suffix; false for an unknown code.
bool ChooseLanguage(const QString& code, shots::ShotOptions& shot) {
    const LanguageInfo* language = FindLanguage(LanguageIdForCode(code.toStdU16String()));
    if (!language) return false;
    shot.languageCode = QString::fromStdU16String(std::u16string(language->code));
    shot.suffix =
        QLatin1Char('-') + QString::fromLatin1(language->tag.data(), language->tag.size());
    return true;
}

// The arguments that choose the language and the check, as given to every scene's process.
QStringList ShotArguments(const shots::ShotOptions& options) {
    QStringList args;
    if (!options.languageCode.isEmpty()) args << QStringLiteral("--lang") << options.languageCode;
    if (options.checkClipping) args << QStringLiteral("--check-clipping");
    if (!options.scale.isEmpty()) args << QStringLiteral("--scale") << options.scale;
    return args;
}

// One scene to run in a process of its own.
struct Child {
    shots::ShotOptions shot;
    QString scene;
};

// Runs the scenes, `jobs` at a time; the number that failed.
int RunChildren(const QString& program, const std::vector<Child>& children, const QString& outDir,
                int jobs) {
    struct Running {
        std::unique_ptr<QProcess> process;
        const Child* child;
        QElapsedTimer clock;
    };
    constexpr qint64 kChildBudgetMs = 180000;
    std::vector<Running> running;
    std::size_t next = 0;
    int failures = 0;
    while (next < children.size() || !running.empty()) {
        while (next < children.size() && static_cast<int>(running.size()) < std::max(jobs, 1)) {
            const Child& child = children[next++];
            Running run{std::make_unique<QProcess>(), &child, {}};
            run.process->setProcessChannelMode(QProcess::ForwardedChannels);
            run.process->start(program, ShotArguments(child.shot)
                                            << QStringLiteral("--scene") << child.scene << outDir);
            run.clock.start();
            running.push_back(std::move(run));
        }
        // Waits a moment on the oldest; the others go on meanwhile.
        for (auto it = running.begin(); it != running.end();) {
            QProcess& process = *it->process;
            const bool ended = process.waitForFinished(it == running.begin() ? 200 : 0) ||
                               process.state() == QProcess::NotRunning;
            const bool late = it->clock.elapsed() > kChildBudgetMs;
            if (!ended && !late) {
                ++it;
                continue;
            }
            if (late || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                std::fprintf(stderr, "scene %s%s failed\n", qPrintable(it->child->scene),
                             qPrintable(it->child->shot.suffix));
                process.kill();
                process.waitForFinished(5000);
                ++failures;
            }
            it = running.erase(it);
        }
    }
    return failures;
}

// Every scene (or those of --only); a plain run adds the translated pictures of the README.
int RunAll(const QString& program, const RunOptions& options) {
    QDir().mkpath(options.outDir);
    std::vector<Child> children;
    for (const shots::Scene& scene : shots::AllScenes()) {
        if (!options.only.isEmpty() && !options.only.contains(scene.name)) continue;
        // The check renders every main window at the first start's size, where this scene is
        // another one.
        if (options.shot.checkClipping && !scene.checkedAs.isEmpty() && options.only.isEmpty())
            continue;
        children.push_back({options.shot, scene.name});
    }
    if (options.only.isEmpty() && options.shot.languageCode.isEmpty() &&
        !options.shot.checkClipping) {
        for (const shots::TranslatedScene& translated : shots::TranslatedScenes()) {
            shots::ShotOptions shot = options.shot;
            if (!ChooseLanguage(translated.languageCode, shot)) return 2;
            children.push_back({shot, translated.scene});
        }
    }
    return RunChildren(program, children, options.outDir, options.jobs) == 0 ? 0 : 1;
}

// False for arguments that are not understood.
bool ParseArguments(const QStringList& args, RunOptions& options) {
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--lang") && hasValue) {
            const int id = LanguageIdForCode(args[++i].toStdU16String());
            const LanguageInfo* language = FindLanguage(id);
            if (!language) return false;
            options.shot.languageCode = QString::fromStdU16String(std::u16string(language->code));
            options.shot.suffix =
                QLatin1Char('-') + QString::fromLatin1(language->tag.data(), language->tag.size());
        } else if (arg == QLatin1String("--only") && hasValue) {
            options.only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (arg == QLatin1String("--scene") && hasValue) {
            options.scene = args[++i];
        } else if (arg == QLatin1String("--scale") && hasValue) {
            bool ok = false;
            const double factor = args[++i].toDouble(&ok);
            if (!ok || factor < 0.5 || factor > 4) return false;
            options.shot.scale = args[i];
        } else if (arg == QLatin1String("--jobs") && hasValue) {
            bool ok = false;
            options.jobs = args[++i].toInt(&ok);
            if (!ok || options.jobs < 1) return false;
        } else if (arg == QLatin1String("--check-clipping")) {
            options.shot.checkClipping = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return false;
        } else {
            rest << arg;
        }
    }
    if (rest.size() > 1 || (!options.scene.isEmpty() && rest.size() != 1)) return false;
    if (!rest.isEmpty()) options.outDir = rest[0];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    RunOptions options;
    if (!ParseArguments(args, options)) {
        std::fprintf(stderr,
                     "usage: tandrel-shots [--lang CODE] [--only A,B] [--check-clipping] "
                     "[--scale F] [--jobs N] [--scene NAME] [OUT_DIR]\n");
        return 2;
    }
    if (!options.scene.isEmpty()) {
        const shots::Scene* scene = shots::FindScene(options.scene);
        if (!scene) {
            std::fprintf(stderr, "no scene named %s\n", qPrintable(options.scene));
            return 2;
        }
        shots::ShotWriter writer(options.outDir, options.shot);
        int appArgc = 1;
        return RunScene(*scene, writer, appArgc, argv);
    }
    return RunAll(QString::fromLocal8Bit(argv[0]), options);
}
