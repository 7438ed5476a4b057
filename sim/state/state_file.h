#pragma once
// Haulbay's state in a JSON file, so a demo NAS keeps its tasks, feeds and folders across runs.
// The served sample files and the clock are not kept.

#include <json/value.h>

#include <string>

#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

Json::Value WorldToJson(const HaulbayWorld& world);
// Replaces the kept parts of `world` with the document's; on failure `world` is unchanged. A
// member of the wrong type, or values the NAS would not hold, refuse the whole document.
bool WorldFromJson(const Json::Value& document, HaulbayWorld* world, std::string* error);

// Written to a temporary name and renamed, so a crash leaves the old file or the new one.
bool SaveWorldFile(const std::string& path, const HaulbayWorld& world, std::string* error);
// A missing file is no error: `existed` is false and `world` unchanged.
bool LoadWorldFile(const std::string& path, HaulbayWorld* world, bool* existed, std::string* error);

}  // namespace tandrel::sim
