#include "api/families/refresh_stage.h"

namespace tandrel {

RefreshStage StageCounter::Advance() {
    RefreshStage current = stage_.load();
    RefreshStage next;
    do {
        next = current == RefreshStage::Applying
                   ? RefreshStage::Idle
                   : static_cast<RefreshStage>(static_cast<int>(current) + 1);
    } while (!stage_.compare_exchange_weak(current, next));
    return next;
}

}  // namespace tandrel
