#pragma once
// Random records that survive a round trip exactly: only values the encoder sends for the
// record's command, every text terminated inside its field.

#include <random>

#include "discovery/discovered_nas.h"

namespace tandrel::test {

DiscoveredNas RandomRecord(std::mt19937& rng, uint8_t command);

}  // namespace tandrel::test
