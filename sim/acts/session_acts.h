#pragma once
// login, logout, app-info-installed and chk-app-accessible.

#include "sim/router/act_router.h"
#include "sim/state/nas_state.h"

namespace tandrel::sim {

// `state` must outlive the router.
void AddSessionActs(ActRouter& router, NasState& state);

}  // namespace tandrel::sim
