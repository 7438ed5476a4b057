/*
 * Fills the router by calling each act family once. Session acts get the NAS state alone; the
 * others get a context holding references to both states, passed by value, so the local one need
 * not outlive this call.
 */
#include "sim/acts/act_catalogue.h"

#include "sim/acts/haulbay_acts.h"
#include "sim/acts/session_acts.h"

namespace tandrel::sim {

void AddAllActs(ActRouter& router, NasState& state, HaulbayState& haulbay) {
    const HaulbayContext haulbayContext{state, haulbay};
    AddSessionActs(router, state);
    AddTaskListAct(router, haulbayContext);
    AddTaskControlActs(router, haulbayContext);
    AddTaskDetailActs(router, haulbayContext);
    AddTorrentIntakeActs(router, haulbayContext);
    AddLinkActs(router, haulbayContext);
    AddRssFeedActs(router, haulbayContext);
    AddRssFilterActs(router, haulbayContext);
    AddSearchActs(router, haulbayContext);
    AddPreferenceActs(router, haulbayContext);
    AddFolderActs(router, haulbayContext);
}

}  // namespace tandrel::sim
