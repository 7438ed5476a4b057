#include "api/families/refresh_stage.h"

namespace tandrel {

RefreshStage StageCounter::Advance() {
    RefreshStage current = stage_.load();
    RefreshStage next;
    do {
        // A failed exchange reloads current, so next is worked out again.
        next = current == RefreshStage::Applying
                   ? RefreshStage::Idle
                   : static_cast<RefreshStage>(static_cast<int>(current) + 1);
    } while (!stage_.compare_exchange_weak(current, next));
    return next;
}

bool StageCounter::TakeTurn() {
    RefreshStage expected = RefreshStage::Idle;
    return stage_.compare_exchange_strong(expected, RefreshStage::Requested);
}

bool StageCounter::DropReply() {
    RefreshStage expected = RefreshStage::Received;
    return stage_.compare_exchange_strong(expected, RefreshStage::Idle);
}

}  // namespace tandrel
