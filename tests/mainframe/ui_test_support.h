#pragma once
// What the main-window and NAS-page tests share: a private registry, runtime folder and no
// discovery for the whole test program, an application object whose messages are recorded and
// whose questions are answered by script, and a simulated NAS on loopback.

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/settings/nas_entry.h"
#include "ui/app/message_sink.h"

namespace tandrel::sim {
class NasSimulator;
struct LoggedRequest;
struct SimConfig;
}  // namespace tandrel::sim

namespace tandrel::testing {

inline constexpr const char* kAccount = "alice";
inline constexpr const char* kPassword = "s3cret pass&word";

// Sets VELMORA_REGISTRY, VELMORA_RUNTIME_DIR and VELMORA_DISCOVERY=off before the application
// object exists; the folder goes with the object.
class PrivateEnvironment {
  public:
    PrivateEnvironment();
    bool valid() const { return root_.isValid(); }
    QString path(const QString& name) const { return root_.filePath(name); }

  private:
    QTemporaryDir root_;
};

// Records every message and question; questions take the next scripted answer for their text
// id, else `defaultAnswer`.
class ScriptedSink : public AppMessageSink {
  public:
    struct Seen {
        int textId;
        QString text;
        AppMessage::Icon icon;
        bool question;
    };

    void Show(const AppMessage& message, QWidget* owner) override;
    bool Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) override;

    void Answer(int textId, bool yes) { answers_[textId].push_back(yes); }
    std::vector<Seen> seen() const { return seen_; }
    int Count(int textId) const;
    QString LastText(int textId) const;
    void Clear();
    bool defaultAnswer = true;

  private:
    std::vector<Seen> seen_;
    std::map<int, std::deque<bool>> answers_;
};

// Installs a fresh ScriptedSink on the application object and returns it.
ScriptedSink* InstallSink();

// A simulated NAS on 127.0.0.1 with the test account.
class SimNas {
  public:
    SimNas();
    ~SimNas();
    // `tasks`: that many generated tasks, all downloading, so every poll changes the list.
    // `sampleData`: the demo's folders, tasks and feeds. `configure` changes the rest.
    bool Start(std::string* error, std::size_t tasks = 0, bool sampleData = false,
               const std::function<void(sim::SimConfig&)>& configure = {});
    sim::NasSimulator& sim() { return *sim_; }
    // The saved entry for this NAS under `host` (127.0.0.1 or localhost both reach it).
    NasEntry Entry(const std::u16string& host = u"127.0.0.1") const;
    // The acts that reached the NAS, in order.
    std::vector<std::string> Acts() const;
    std::vector<sim::LoggedRequest> Requests() const;
    int Count(const std::string& act) const;

  private:
    std::unique_ptr<sim::NasSimulator> sim_;
};

// Writes a small single-file .torrent named `name` into `folder`; its path.
QString WriteTorrent(const QString& folder, const QString& name);

// Saved entries through the application's store.
bool SaveEntry(const NasEntry& entry, int slot);
void DeleteAllEntries();
std::vector<NasEntry> LoadEntries();

}  // namespace tandrel::testing
