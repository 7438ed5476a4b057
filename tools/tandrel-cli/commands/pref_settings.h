#pragma once
// "KEY=VALUE" settings of the download application's preferences, checked as the preferences
// sheet checks its fields, and the preferences as key/value texts for printing. Keys, members
// and ranges come from PrefFields().

#include <string>
#include <utility>
#include <vector>

#include "api/families/pref_fields.h"

namespace tandrel::cli {

// Applies one "KEY=VALUE" to `prefs`; returns what is wrong with it, or nothing. A refused
// setting leaves `prefs` as it was.
std::string ApplyPrefSetting(DownloadPrefs& prefs, const std::string& assignment);

// What a field takes, as its refusal says it: "a whole number from 1 to 50", "true or false",
// "a folder of 1 to 4095 characters".
std::string PrefValuesTaken(const PrefField& field);

// Every preference under its set-pref key, with its value as text, in set-pref order.
std::vector<std::pair<std::string, std::string>> PrefTexts(const DownloadPrefs& prefs);

}  // namespace tandrel::cli
