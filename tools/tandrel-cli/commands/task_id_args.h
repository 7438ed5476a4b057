#pragma once
// Task and feed ids typed on the command line, checked before anything is sent: they go into
// bodies unescaped.

#include <optional>
#include <string>
#include <vector>

#include "api/bodies/task_bodies.h"

namespace tandrel::cli {

// Up to 18 decimal digits.
bool IsDecimalId(const std::string& text);

// Ids as the list prints them, BitTorrent ids digits and HTTP/FTP ids "HF" + digits, split by
// kind in the order given; the first malformed id is returned in `bad`.
std::optional<TaskIds> SplitTaskIds(const std::vector<std::string>& ids, std::string* bad);

}  // namespace tandrel::cli
