#pragma once
// String-table ids of the preferences sheet and the download schedule.

#include "ui/toolkit/common_texts.h"

namespace tandrel::prefs_text {

using common_text::kBrowse;
using common_text::kDefaultFolder;
using common_text::kDirectory;
using common_text::kName;
using common_text::kUrl;

// Tabs.
inline constexpr int kEnginesTab = 343;
// The ids do not follow the tab order: the engines tab has the lowest, 343, but the sheet adds it
// last.
inline constexpr int kGeneralTab = 344;
inline constexpr int kScheduleTab = 345;
inline constexpr int kConnectionTab = 346;
inline constexpr int kBandwidthTab = 347;

// General.
inline constexpr int kTasksGroup = 124;
inline constexpr int kMaxDownloads = 127;
inline constexpr int kShareRatio = 129;
inline constexpr int kAutoRemove = 131;
inline constexpr int kWatchNote = 9500;
inline constexpr int kWatchEnabled = 303;
inline constexpr int kWatchFolder = 304;
inline constexpr int kPushGroup = 305;
inline constexpr int kPushNote = 9501;
inline constexpr int kPushEnabled = 307;

// Connection.
inline constexpr int kPortGroup = 147;
inline constexpr int kEncryptionGroup = 148;
inline constexpr int kDhtGroup = 149;
inline constexpr int kPort = 150;
inline constexpr int kEncryption = 151;
inline constexpr int kDht = 1265;
inline constexpr int kPortUp = 9612;  // the arrows' tool tips
inline constexpr int kPortDown = 9613;

// Bandwidth.
inline constexpr int kTorrentSpeedGroup = 1305;
inline constexpr int kTorrentConnectionGroup = 1306;
inline constexpr int kHttpFtpGroup = 1307;
inline constexpr int kMaxDownloadRate = 1298;
inline constexpr int kMaxUploadRate = 1297;
inline constexpr int kMaxConnections = 152;
inline constexpr int kMaxPeers = 153;
inline constexpr int kTaskRate = 154;
inline constexpr int kRateUnit = 9502;

// Search engines.
inline constexpr int kVersion = 156;

// Download schedule.
inline constexpr int kAutomatic = 132;
inline constexpr int kScheduled = 133;
// Adding the mode gives the id, so 134 to 137 belong to modes 0 to 3.
inline constexpr int kModeDefault = 134;  // the four modes in ScheduleMode order
inline constexpr int kLimitedDownload = 138;
inline constexpr int kLimitedUpload = 139;
inline constexpr int kScheduleUnit = 9503;
// Takes the day name, the hour and the mode text, in that order.
inline constexpr int kCellAccessible = 9504;
inline constexpr int kGridAccessible = 9505;
inline constexpr int kAllCells = 9506;
// Day 0 of the grid, yet its id comes after Saturday's 145, so DayTextId treats it apart from the
// run starting at kMonday.
inline constexpr int kSunday = 146;
inline constexpr int kMonday = 140;  // Monday to Saturday follow in order

// Messages.
inline constexpr int kPreferencesUnreadable = 283;

}  // namespace tandrel::prefs_text
