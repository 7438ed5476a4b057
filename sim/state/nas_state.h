#pragma once
// What the simulated NAS knows: its accounts with their rights, the open login sessions and the
// state of the download application. Every member is safe to call from any serving thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

struct AppState {
    bool installed = true;
    bool enabled = true;
};

class NasState {
  public:
    NasState(std::vector<SimAccount> accounts, AppState app);

    // A new session for the account when name and password match (names case-sensitive);
    // nullopt otherwise.
    std::optional<std::string> LogIn(const std::string& name, const std::string& password);
    // False when the session id is not open.
    bool LogOut(const std::string& sessionId);
    // The account a session belongs to; nullopt when the id is not open.
    std::optional<SimAccount> AccountOfSession(const std::string& sessionId) const;
    void ExpireSessions();

    AppState app() const;
    void SetApp(AppState app);
    // False when there is no such account.
    bool SetAccountRight(const std::string& name, bool haulbayRight);

  private:
    mutable std::mutex mutex_;
    std::vector<SimAccount> accounts_;
    std::map<std::string, std::string> sessions_;  // session id -> account name
    AppState app_;
};

}  // namespace tandrel::sim
