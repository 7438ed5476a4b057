#pragma once
// The cycle that keeps one request of a periodic list in flight and applies each reply once:
// the window advances it when it starts a request and when it applies the reply, the parser when
// the reply is stored. Both threads touch it, so it is atomic.

#include <atomic>

namespace tandrel {

enum class RefreshStage : int { Idle = 0, Requested = 1, Received = 2, Applying = 3 };

class StageCounter {
  public:
    RefreshStage value() const { return stage_.load(); }
    bool Is(RefreshStage stage) const { return value() == stage; }
    // One step forward; from Applying back to Idle. Returns the new stage.
    RefreshStage Advance();
    // Takes a stored reply off the stage without applying it: Received straight to Idle, in one
    // step. Returns false, and changes nothing, from any other stage.
    bool DropReply();
    void Reset() { stage_.store(RefreshStage::Idle); }
    // The turn of StageTurn (stage_turn.h): Idle to Requested in one step; back to Idle.
    bool TakeTurn();
    void GiveBack() { Reset(); }

  private:
    std::atomic<RefreshStage> stage_{RefreshStage::Idle};
};

}  // namespace tandrel
