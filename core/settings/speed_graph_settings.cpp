/*
 * Loading and saving put the span through one membership test, so a number outside the offered
 * list is neither returned from the store nor written to it.
 */
#include "core/settings/speed_graph_settings.h"

#include <algorithm>

#include "core/settings/registry_layout.h"

namespace tandrel {

using platform::RegStatus;
namespace layout = reg_layout;

namespace {

constexpr std::u16string_view kSpanValue = u"Speed_Graph_Span";

bool Offered(std::uint32_t minutes) {
    return std::find(kSpeedGraphSpans.begin(), kSpeedGraphSpans.end(), minutes) !=
           kSpeedGraphSpans.end();
}

}  // namespace

std::uint32_t LoadSpeedGraphSpan(const platform::RegistryStore* store) {
    std::uint32_t minutes = 0;
    // A stored 45 reads well but is not offered, so the result is 30.
    if (store == nullptr ||
        store->GetDword(layout::kRootKey, kSpanValue, minutes) != RegStatus::kOk ||
        !Offered(minutes)) {
        return kDefaultSpeedGraphSpan;
    }
    return minutes;
}

RegStatus SaveSpeedGraphSpan(platform::RegistryStore* store, std::uint32_t minutes) {
    // Tested before the null check: a bad span is an error even without a store.
    if (!Offered(minutes)) return RegStatus::kInvalidArgument;
    if (store == nullptr) return RegStatus::kOk;
    return store->Transact([&] {
        const RegStatus status = store->CreateKey(layout::kRootKey);
        if (status != RegStatus::kOk) return status;
        return store->SetDword(layout::kRootKey, kSpanValue, minutes);
    });
}

}  // namespace tandrel
