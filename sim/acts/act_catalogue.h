#pragma once
// Every script and act the simulated NAS serves. Act families add themselves here.

#include "sim/router/act_router.h"
#include "sim/state/haulbay_state.h"
#include "sim/state/nas_state.h"

namespace tandrel::sim {

// `state` and `haulbay` must outlive the router.
void AddAllActs(ActRouter& router, NasState& state, HaulbayState& haulbay);

}  // namespace tandrel::sim
