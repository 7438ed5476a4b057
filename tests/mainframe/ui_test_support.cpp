/*
 * Gives UI tests a private environment, scripted answers to message boxes, a simulated NAS and
 * helpers for stored entries. The sink and the entry helpers go through the COrnellApp instance,
 * so that must exist before they are called. A test starts the simulator, turns it into an entry,
 * saves that to a slot, then checks the messages the sink recorded or the requests the simulator
 * logged.
 */
#include "tests/mainframe/ui_test_support.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "ui/app/ornell_app.h"

namespace tandrel::testing {

PrivateEnvironment::PrivateEnvironment() {
    // Without a temporary directory the variables keep whatever values the process inherited.
    if (!root_.isValid()) return;
    const QString run = root_.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    // mkpath leaves the mode to the process umask, so owner-only access is set explicitly.
    QFile::setPermissions(run,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VELMORA_REGISTRY", root_.filePath(QStringLiteral("registry.db")).toLocal8Bit());
    qputenv("VELMORA_RUNTIME_DIR", run.toLocal8Bit());
    // Nothing in these tests may broadcast (no harborlink lies beside a test program either).
    qputenv("VELMORA_DISCOVERY", "off");
}

void ScriptedSink::Show(const AppMessage& message, QWidget*) {
    seen_.push_back({message.textId, message.text, message.icon, false});
}

// Records the question, then takes the next answer queued for its text id. With false and true
// queued, the first two calls return those and the third returns defaultAnswer; a drained queue
// stays in the map, hence the check for empty.
bool ScriptedSink::Ask(const AppMessage& message, AskButtons, QWidget*) {
    seen_.push_back({message.textId, message.text, message.icon, true});
    auto it = answers_.find(message.textId);
    if (it == answers_.end() || it->second.empty()) return defaultAnswer;
    const bool answer = it->second.front();
    it->second.pop_front();
    return answer;
}

int ScriptedSink::Count(int textId) const {
    return static_cast<int>(std::count_if(seen_.begin(), seen_.end(),
                                          [textId](const Seen& s) { return s.textId == textId; }));
}

QString ScriptedSink::LastText(int textId) const {
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) {
        if (it->textId == textId) return it->text;
    }
    return {};
}

// Also puts defaultAnswer back to true, so a test that wants false must set it again afterwards.
void ScriptedSink::Clear() {
    seen_.clear();
    answers_.clear();
    defaultAnswer = true;
}

ScriptedSink* InstallSink() {
    auto sink = std::make_unique<ScriptedSink>();
    // Taken before the move, because ownership leaves this function with the unique_ptr.
    ScriptedSink* raw = sink.get();
    COrnellApp::instance()->SetMessageSink(std::move(sink));
    return raw;
}

SimNas::SimNas() = default;

SimNas::~SimNas() {
    if (sim_) sim_->Stop();
}

bool SimNas::Start(std::string* error, std::size_t tasks, bool sampleData,
                   const std::function<void(sim::SimConfig&)>& configure) {
    sim::SimConfig config;
    config.accounts.push_back({kAccount, kPassword, true, false});
    config.httpsPort = -1;
    config.generatedTasks = tasks;
    config.generatedTasksMove = tasks > 0;
    config.sampleData = sampleData;
    // Runs last, so a test can override any value set above before the simulator is built from it.
    if (configure) configure(config);
    sim_ = std::make_unique<sim::NasSimulator>(config);
    return sim_->Start(error);
}

// Needs an earlier Start: sim_ is null until then, and the port comes from the simulator.
NasEntry SimNas::Entry(const std::u16string& host) const {
    NasEntry entry;
    entry.host = host;
    entry.account = FromUtf8(kAccount);
    entry.SetPassword(FromUtf8(kPassword));
    entry.port = FromUtf8(std::to_string(sim_->httpPort()));
    entry.https = false;
    return entry;
}

std::vector<std::string> SimNas::Acts() const {
    std::vector<std::string> acts;
    for (const sim::LoggedRequest& request : sim_->Requests())
        acts.push_back(request.act);
    return acts;
}

std::vector<sim::LoggedRequest> SimNas::Requests() const {
    return sim_->Requests();
}

int SimNas::Count(const std::string& act) const {
    const std::vector<std::string> acts = Acts();
    return static_cast<int>(std::count(acts.begin(), acts.end(), act));
}

QString WriteTorrent(const QString& folder, const QString& name) {
    auto bytes = [](const QByteArray& text) {
        return QByteArray::number(text.size()) + ':' + text;
    };
    // Bencode prefixes each string with its size in bytes, so the name is measured as UTF-8, and
    // dictionary keys must be sorted. 500000 bytes in pieces of 262144 make two pieces, each with
    // a 20-byte hash, hence 40 filler bytes.
    const QByteArray content = "d8:announce" + bytes("http://tracker.invalid/announce") +
                               "4:infod6:lengthi500000e4:name" + bytes(name.toUtf8()) +
                               "12:piece lengthi262144e6:pieces" + bytes(QByteArray(40, 'A')) +
                               "ee";
    const QString path = QDir(folder).filePath(name + QStringLiteral(".torrent"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return path;
}

bool SaveEntry(const NasEntry& entry, int slot) {
    // The slot is set on a copy, so one entry can be saved to several slots.
    NasEntry copy = entry;
    copy.slot = slot;
    return SaveNasEntry(*COrnellApp::instance()->store(), copy, CredentialSettings{}) ==
           NasStatus::kOk;
}

void DeleteAllEntries() {
    for (int slot = 0; slot < kMaxNasEntries; ++slot)
        DeleteNasEntry(*COrnellApp::instance()->store(), slot);
}

std::vector<NasEntry> LoadEntries() {
    return LoadAllNasEntries(*COrnellApp::instance()->store(), CredentialSettings{}).entries;
}

}  // namespace tandrel::testing
