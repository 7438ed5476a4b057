#pragma once
// "KEY=VALUE" settings of the download application's preferences, checked as the preferences
// sheet checks its fields, and the preferences as key/value texts for printing.

#include <string>
#include <utility>
#include <vector>

#include "api/families/pref_records.h"

namespace tandrel::cli {

// Applies one "KEY=VALUE" to `prefs`; returns what is wrong with it, or nothing.
std::string ApplyPrefSetting(DownloadPrefs& prefs, const std::string& assignment);

// Every preference under its set-pref key, with its value as text, in set-pref order.
std::vector<std::pair<std::string, std::string>> PrefTexts(const DownloadPrefs& prefs);

}  // namespace tandrel::cli
