#pragma once
// A string-table text in the current language, as the windows use it.

#include <QString>

#include "core/strings/string_table.h"

namespace tandrel {

inline QString UiText(int id) {
    return QString::fromStdU16String(LoadText(id));
}

}  // namespace tandrel
