#pragma once
// Writing bencode, for the .torrent files the simulated NAS serves.

#include <string>

#include "sim/bencode/bencode_value.h"

namespace tandrel::sim::bencode {

// Dictionary members are written sorted by key, as the format asks.
std::string Encode(const Value& value);

}  // namespace tandrel::sim::bencode
