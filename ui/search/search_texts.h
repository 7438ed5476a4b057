/*
 * Gives the search panes their text ids as compile-time integers, to be passed to UiText for the
 * words shown. Ids whose wording is shared with other panes come in from common_text by
 * using-declarations, so callers reach both sets through search_text. The two kCannot ids also go
 * to ShowMessage.
 */
#pragma once
// String-table ids of the search panes.

#include "ui/toolkit/common_texts.h"

namespace tandrel::search_text {

using common_text::kAge;
using common_text::kAskRemove;
using common_text::kDownloadAction;
using common_text::kName;
using common_text::kOpen;
using common_text::kPreferences;
using common_text::kRemove;
using common_text::kSearch;
using common_text::kSize;

inline constexpr int kTorrentSearch = 122;
inline constexpr int kCategory = 169;
inline constexpr int kSite = 170;
inline constexpr int kUnknown = 188;
inline constexpr int kAllCategories = 249;
inline constexpr int kCannotDownload = 252;
inline constexpr int kCannotSearch = 269;
inline constexpr int kSeeds = 1352;
inline constexpr int kPeers = 1362;
inline constexpr int kSearching = 9530;
inline constexpr int kSearchFinished = 9531;
inline constexpr int kFilterResults = 9532;
inline constexpr int kClear = 9208;  // the filter box's clear button

}  // namespace tandrel::search_text
