/*
 * Maps column layout to registry DWORDs and back, with ValueName as the one source of value names,
 * so that loading finds what saving wrote. Loading is lenient: a bad value costs just that width
 * or that position. Saving is strict: it runs in a transaction and stops at the first store error.
 * Both pair columns with places by index, so callers must keep the two lists in the same order.
 */
#include "core/settings/column_settings.h"

#include <cstdint>

#include "core/settings/registry_layout.h"

namespace tandrel {

using platform::RegistryStore;
using platform::RegStatus;
namespace layout = reg_layout;

namespace {

// Wider than any screen: a larger stored width is damage, not a choice.
constexpr std::uint32_t kMaxStoredWidth = 10000;

std::u16string ValueName(std::u16string_view prefix, std::u16string_view column,
                         std::u16string_view what) {
    std::u16string name(prefix);
    name += u'_';
    name += column;
    name += u'_';
    name += what;
    return name;
}

}  // namespace

std::u16string ColumnWidthValue(std::u16string_view prefix, std::u16string_view column) {
    return ValueName(prefix, column, u"Width");
}

std::u16string ColumnOrderValue(std::u16string_view prefix, std::u16string_view column) {
    return ValueName(prefix, column, u"Order");
}

std::vector<ColumnPlace> LoadColumnPlaces(const RegistryStore* store, std::u16string_view prefix,
                                          const std::vector<std::u16string_view>& columns) {
    // Starts with -1 in both fields of each place, so the early return and a rejected value need
    // no further handling.
    std::vector<ColumnPlace> places(columns.size());
    if (store == nullptr || store->OpenKey(layout::kRootKey) != RegStatus::kOk) return places;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::uint32_t value = 0;
        if (store->GetDword(layout::kRootKey, ColumnWidthValue(prefix, columns[i]), value) ==
                RegStatus::kOk &&
            value <= kMaxStoredWidth)
            places[i].width = static_cast<int>(value);
        // Width and position are judged separately, so a damaged position leaves a good width in
        // use. With four columns, 0 to 3 are accepted and 4 is dropped.
        if (store->GetDword(layout::kRootKey, ColumnOrderValue(prefix, columns[i]), value) ==
                RegStatus::kOk &&
            value < columns.size())
            places[i].position = static_cast<int>(value);
    }
    return places;
}

RegStatus SaveColumnPlaces(RegistryStore& store, std::u16string_view prefix,
                           const std::vector<std::u16string_view>& columns,
                           const std::vector<ColumnPlace>& places) {
    if (places.size() != columns.size()) return RegStatus::kInvalidArgument;
    return store.Transact([&] {
        RegStatus status = store.CreateKey(layout::kRootKey);
        for (std::size_t i = 0; i < columns.size() && status == RegStatus::kOk; ++i) {
            // A negative field writes nothing, which leaves a value saved earlier under that name
            // in place.
            if (places[i].width >= 0)
                status = store.SetDword(layout::kRootKey, ColumnWidthValue(prefix, columns[i]),
                                        static_cast<std::uint32_t>(places[i].width));
            if (status == RegStatus::kOk && places[i].position >= 0)
                status = store.SetDword(layout::kRootKey, ColumnOrderValue(prefix, columns[i]),
                                        static_cast<std::uint32_t>(places[i].position));
        }
        return status;
    });
}

}  // namespace tandrel
