#pragma once
// RSS filters at work: an item new to a filter whose title holds every include word and no
// exclude word (letters in any case) becomes a torrent task in the filter's folder, or the
// default download folder. Only filters set to download by themselves (save-as enabled) act;
// the others still take note of what they saw, so switching one on does not fetch a backlog.

#include <string>

#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

bool FilterMatches(const RssFilter& filter, const std::string& title);

// Lets every filter look at its feed at `world.now`.
void DownloadFilteredItems(HaulbayWorld& world);

}  // namespace tandrel::sim
