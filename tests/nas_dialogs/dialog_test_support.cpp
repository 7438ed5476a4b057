/*
 * Runs a dialog test program inside its own temporary folder and gives its tests a recording sink,
 * a simulated NAS and a way to act on modal windows. RunDialogTests sets the environment, makes
 * the application, installs the sink and only then runs the tests; Messages() and the modal waits
 * depend on that order. A modal wait is a repeating timer, which keeps firing inside the event
 * loop of a dialog's exec().
 */
#include "tests/nas_dialogs/dialog_test_support.h"

#include <QTcpServer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/text/text_codec.h"
#include "ui/app/ornell_app.h"

namespace tandrel::test {
namespace {

// Not owned; set only while RunDialogTests runs the tests.
RecordingAppSink* g_sink = nullptr;

QObject& Waits() {
    // Parented to the application, which deletes it together with any timers left under it, so the
    // first call needs a living qApp.
    static QObject* waits = new QObject(qApp);
    return *waits;
}

}  // namespace

void RecordingAppSink::Show(const AppMessage& message, QWidget*) {
    ids.push_back(message.textId);
}

bool RecordingAppSink::Ask(const AppMessage& message, AskButtons, QWidget*) {
    ids.push_back(message.textId);
    return answer;
}

RecordingAppSink& Messages() {
    return *g_sink;
}

std::unique_ptr<sim::NasSimulator> StartSim(sim::SimConfig config) {
    config.accounts.push_back({kUser, kPassword, true, false});
    auto nas = std::make_unique<sim::NasSimulator>(config);
    std::string error;
    if (!nas->Start(&error)) {
        qWarning("simulated NAS did not start: %s", error.c_str());
        // Callers must check for null before using the simulator.
        return nullptr;
    }
    return nas;
}

NasConnection SimConnection(const sim::NasSimulator& nas, bool https) {
    NasConnection c;
    c.host = u"127.0.0.1";
    c.port = FromUtf8(std::to_string(https ? nas.httpsPort() : nas.httpPort()));
    c.https = https;
    c.account = FromUtf8(kUser);
    c.password = FromUtf8(kPassword);
    return c;
}

std::vector<std::string> Acts(const sim::NasSimulator& nas) {
    std::vector<std::string> acts;
    for (const sim::LoggedRequest& r : nas.Requests())
        acts.push_back(r.act);
    return acts;
}

int UnusedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port.
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    const int port = server.serverPort();
    server.close();
    return port;
}

void WhenModalWidget(std::function<bool(QWidget*)> act) {
    auto* timer = new QTimer(&Waits());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A false result keeps the timer going, so `act` can turn down a window that is not its
        // own. deleteLater is used because the timer cannot be destroyed inside its own callback.
        if (modal && act(modal)) timer->deleteLater();
    });
    timer->start();
}

void CancelModalWaits() {
    for (QTimer* timer : Waits().findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        delete timer;
}

int RunDialogTests(int argc, char** argv, const std::function<int(int, char**)>& run) {
    namespace fs = std::filesystem;
    // mkdtemp writes the name it chose over the X's, so `pattern` then holds the real path.
    std::string pattern = (fs::temp_directory_path() / "tandrel-nas-dialogs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path root(pattern);
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("VELMORA_REGISTRY", (root / "registry.db").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("VELMORA_DISCOVERY", "off", 1);
    // The last argument 0 keeps a platform chosen by the caller; the variables above are
    // overwritten.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        // The inner scope destroys the application before its folder is removed.
        COrnellApp app(argc, argv);
        auto sink = std::make_unique<RecordingAppSink>();
        g_sink = sink.get();
        app.SetMessageSink(std::move(sink));
        result = run(argc, argv);
        g_sink = nullptr;
    }
    std::error_code ignored;
    // A failed removal does not change the test result.
    fs::remove_all(root, ignored);
    return result;
}

}  // namespace tandrel::test
