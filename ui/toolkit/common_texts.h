#pragma once
// String-table ids that several windows use for the same words. An id used by more than one
// area is named here only; the area headers bring it into their own namespace.

namespace tandrel::common_text {

inline constexpr int kAbout = 101;
inline constexpr int kRemove = 108;
inline constexpr int kPreferences = 113;
inline constexpr int kName = 114;
inline constexpr int kSize = 115;
inline constexpr int kAskRemove = 121;  // "Are you sure you want to remove %s"
inline constexpr int kDirectory = 125;
inline constexpr int kProductName = 128;
inline constexpr int kUrl = 155;
inline constexpr int kFiles = 165;
inline constexpr int kOpen = 168;
inline constexpr int kAge = 171;
inline constexpr int kEditTask = 173;
inline constexpr int kOk = 189;
inline constexpr int kCancel = 190;
inline constexpr int kCreate = 194;
inline constexpr int kAddTask = 213;
inline constexpr int kReconnectNas = 218;
inline constexpr int kProcessing = 246;
inline constexpr int kApply = 299;
inline constexpr int kBrowse = 1271;
inline constexpr int kDefaultFolder = 1276;
inline constexpr int kAccount = 1335;
inline constexpr int kPassword = 1336;
// "Download" as an action; the task list's column says it with 116, and some languages word
// the two apart.
inline constexpr int kDownloadAction = 1369;
inline constexpr int kBack = 9150;
inline constexpr int kNext = 9151;
inline constexpr int kFinish = 9152;
inline constexpr int kSearch = 9207;

}  // namespace tandrel::common_text
