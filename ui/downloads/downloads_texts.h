#pragma once
// String-table ids of the Downloads panel's own texts.

#include "ui/toolkit/common_texts.h"

namespace tandrel::downloads_text {

using common_text::kCancel;
using common_text::kEditTask;
using common_text::kOk;
using common_text::kRemove;
using common_text::kSearch;

inline constexpr int kDownloadComplete = 9204;
inline constexpr int kTaskFinished = 9205;
inline constexpr int kTaskSeeding = 9206;
inline constexpr int kClear = 9208;
inline constexpr int kToolTipWithShortcut = 9209;
inline constexpr int kTasksFinished = 9230;
inline constexpr int kAskRemoveTask = 9604;   // one task, by name
inline constexpr int kAskRemoveTasks = 9605;  // several, counted
// The status words of the NAS (task_status_text.h).
inline constexpr int kStatusDownloading = 9240;
inline constexpr int kStatusSeeding = 9241;
inline constexpr int kStatusPaused = 9242;
inline constexpr int kStatusQueued = 9243;
inline constexpr int kStatusFinished = 9244;
inline constexpr int kStatusError = 9245;

// Texts of the original table used by the panel.
inline constexpr int kTotals = 243;
inline constexpr int kDownloadsHeader = 177;
inline constexpr int kStart = 109;
inline constexpr int kPause = 110;
inline constexpr int kUp = 111;
inline constexpr int kDown = 112;
inline constexpr int kRemoveJob = 191;
inline constexpr int kRemoveJobAndData = 192;

}  // namespace tandrel::downloads_text
