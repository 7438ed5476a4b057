#pragma once
// The one way a periodic list takes its turn: a request goes out only from Idle, the turn is
// given back whenever nothing came of the request, and a stored reply is applied once.
//
// A turn is anything with `bool TakeTurn()` (Idle to Requested, false when busy) and
// `void GiveBack()` (back to Idle): StageCounter, or a search entry's stage.

#include "api/families/refresh_stage.h"

namespace tandrel {

enum class TurnOutcome {
    kBusy,     // another request of the list is under way, or its reply waits: nothing sent
    kSent,     // posted, or run and succeeded
    kNotSent,  // refused, failed or given up: the turn is idle again
};

// `send` makes the request and returns whether it was posted (or, run synchronously, whether it
// succeeded). When it returns false the turn goes back to Idle, whatever the request left, so
// no refused post or failed run can leave a list waiting for a reply that never comes.
template <class Turn, class Send>
TurnOutcome SendOnTurn(Turn& turn, Send&& send) {
    // Taken before the request: a posted request that fails at once gives the turn back on its
    // own thread, and that must not come before this step.
    if (!turn.TakeTurn()) return TurnOutcome::kBusy;
    if (send()) return TurnOutcome::kSent;
    turn.GiveBack();
    return TurnOutcome::kNotSent;
}

// Applies a stored reply once: Received, then Applying while `apply` runs, then Idle. False, and
// nothing done, when no reply waits.
template <class Apply>
bool ApplyOnTurn(StageCounter& stage, Apply&& apply) {
    if (!stage.Is(RefreshStage::Received)) return false;
    stage.Advance();
    apply();
    stage.Advance();
    return true;
}

}  // namespace tandrel
