#pragma once
// The local order of a feed's items: by one of the four columns, with direction +1 putting the
// largest first (names and links Z to A ignoring case, the oldest age, the largest size) and -1
// the reverse.

#include <vector>

#include "api/families/rss_records.h"

namespace tandrel {

enum class RssItemColumn : int { Name = 0, Size = 1, Age = 2, Download = 3 };
inline constexpr int kRssItemColumnCount = 4;

// Stable: items that compare equal keep their order.
void SortRssItems(std::vector<RssItemRecord>& items, RssItemColumn column, int direction);

// The sort state after a click on `clicked`: the same column flips the direction, another one
// becomes the column with +1.
void ClickRssItemSort(int clicked, int* column, int* direction);

}  // namespace tandrel
