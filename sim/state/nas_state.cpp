/*
 * Guards accounts, sessions and the application state with one mutex. A login stores its new id
 * with the account's name, not a copy of the account, so a changed right shows at the next lookup
 * of an open session. The members lock for themselves and must not call one another, as the mutex
 * is not recursive.
 */
#include "sim/state/nas_state.h"

#include "sim/state/session_id.h"

namespace tandrel::sim {

NasState::NasState(std::vector<SimAccount> accounts, AppState app)
    : accounts_(std::move(accounts)), app_(app) {}

std::optional<std::string> NasState::LogIn(const std::string& name, const std::string& password) {
    std::lock_guard lock(mutex_);
    for (const SimAccount& account : accounts_) {
        if (account.name != name || account.password != password) {
            continue;
        }
        // Random ids rarely collide; a collision must not hand out another login's session.
        for (int tries = 0; tries < 4; ++tries) {
            std::optional<std::string> id = NewSessionId();
            if (id && sessions_.emplace(*id, name).second) {
                return id;
            }
        }
        // No id could be made or stored in four tries. The caller sees the same nullopt as for a
        // wrong password.
        return std::nullopt;
    }
    return std::nullopt;
}

bool NasState::LogOut(const std::string& sessionId) {
    std::lock_guard lock(mutex_);
    return sessions_.erase(sessionId) > 0;
}

// Returns a copy, which can be read without the lock but does not follow later changes of rights.
std::optional<SimAccount> NasState::AccountOfSession(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto session = sessions_.find(sessionId);
    if (session == sessions_.end()) {
        return std::nullopt;
    }
    for (const SimAccount& account : accounts_) {
        if (account.name == session->second) {
            return account;
        }
    }
    return std::nullopt;
}

void NasState::ExpireSessions() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

AppState NasState::app() const {
    std::lock_guard lock(mutex_);
    return app_;
}

void NasState::SetApp(AppState app) {
    std::lock_guard lock(mutex_);
    app_ = app;
}

bool NasState::SetAccountRight(const std::string& name, bool haulbayRight) {
    std::lock_guard lock(mutex_);
    bool found = false;
    // Goes on after a match, so accounts that share the name all change.
    for (SimAccount& account : accounts_) {
        if (account.name == name) {
            account.haulbayRight = haulbayRight;
            found = true;
        }
    }
    return found;
}

}  // namespace tandrel::sim
