/*
 * Gathers the string-table ids that the RSS windows look their texts up by: ids shared with other
 * windows are taken over from common_text by using-declarations, the rest are constants set here.
 */
#pragma once
// String-table ids of the RSS windows.

#include "ui/toolkit/common_texts.h"

namespace tandrel::rss_text {

using common_text::kAge;
using common_text::kAskRemove;
using common_text::kBrowse;
using common_text::kCreate;
using common_text::kDownloadAction;
using common_text::kName;
using common_text::kOpen;
using common_text::kRemove;
using common_text::kSize;
using common_text::kUrl;

inline constexpr int kAdd = 107;
inline constexpr int kDownload = 116;  // the items' column
// "Start" again, where a language words the row label otherwise than the task command.
inline constexpr int kRangeStart = 9475;
inline constexpr int kUpdate = 157;
inline constexpr int kFilterManager = 172;
inline constexpr int kUpdateTime = 174;
inline constexpr int kRss = 176;
inline constexpr int kAllFeeds = 187;
inline constexpr int kAddCaption = 197;
inline constexpr int kEdit = 198;
// An id apart from kRemove, which the toolbar tip and the caption of the remove question use.
inline constexpr int kRemoveMenu = 199;
inline constexpr int kInclude = 201;
inline constexpr int kExclude = 202;
inline constexpr int kQuality = 203;
inline constexpr int kTvSeries = 204;
inline constexpr int kCheckEvery = 205;
inline constexpr int kAutoDownload = 206;
inline constexpr int kSaveIn = 207;
inline constexpr int kFilterCaption = 208;
inline constexpr int kLastCheck = 209;
inline constexpr int kSeason = 210;
inline constexpr int kEpisode = 211;
inline constexpr int kEnd = 212;
inline constexpr int kCreateCaption = 214;
// The interval texts have consecutive ids, so interval i, counted from 0, is kFirstInterval + i:
// the last, i = 8, gives 232.
inline constexpr int kFirstInterval = 224;  // "12 hours" ... 232 "1 month"
// Counts both ends of the run: 232 - 224 + 1 = 9. It has to change together with the run.
inline constexpr int kIntervalCount = 9;
inline constexpr int kNameLabel = 240;
inline constexpr int kUrlLabel = 241;
inline constexpr int kFeedLabel = 242;

}  // namespace tandrel::rss_text
