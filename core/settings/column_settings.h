#pragma once
// Widths and order of a list's columns as the user left them, one pair of values per column:
// "<Prefix>_<Column>_Width" and "<Prefix>_<Column>_Order" under the program's root key.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_store.h"

namespace tandrel {

struct ColumnPlace {
    int width = -1;     // pixels; -1: not stored
    int position = -1;  // visual position from the left; -1: not stored
};

// The value names of one column: prefix "Task_Column", column "Name" give "Task_Column_Name_Width"
// and "Task_Column_Name_Order".
std::u16string ColumnWidthValue(std::u16string_view prefix, std::u16string_view column);
std::u16string ColumnOrderValue(std::u16string_view prefix, std::u16string_view column);

// One place per column name, in the order of `columns`. A value that is missing, or out of range
// (a width above 10000, a position at or past the column count), stays -1; a missing store or
// root key gives all -1.
std::vector<ColumnPlace> LoadColumnPlaces(const platform::RegistryStore* store,
                                          std::u16string_view prefix,
                                          const std::vector<std::u16string_view>& columns);

// Writes every column's known values in one transaction; -1 values are not written.
platform::RegStatus SaveColumnPlaces(platform::RegistryStore& store, std::u16string_view prefix,
                                     const std::vector<std::u16string_view>& columns,
                                     const std::vector<ColumnPlace>& places);

}  // namespace tandrel
