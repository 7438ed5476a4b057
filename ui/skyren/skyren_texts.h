#pragma once
// The updater's own string table (resources/strings/skyren/), by id, as its windows use it.

#include <QString>

#include "core/strings/string_table.h"

namespace tandrel::skyren {

namespace text {
inline constexpr int kNewVersion = 102;  // "A new version of %s (%s) is available. ..."
inline constexpr int kReleaseNotes = 103;
inline constexpr int kTitle = 104;
inline constexpr int kChecking = 105;
inline constexpr int kStop = 106;
inline constexpr int kLater = 107;
inline constexpr int kDownloadNow = 108;
inline constexpr int kOk = 109;
inline constexpr int kDownloading = 110;
inline constexpr int kReadyToInstall = 111;
inline constexpr int kInstallAndRelaunch = 112;
inline constexpr int kUpToDate = 113;
inline constexpr int kLatestVersion = 114;  // "%s %s is currently the latest version."
inline constexpr int kUpdatesReady = 115;
inline constexpr int kReadyForDownload = 116;  // "The latest version of %s is ready for download."
inline constexpr int kError = 117;
inline constexpr int kConnectionFailed = 118;
inline constexpr int kDetail = 119;
inline constexpr int kClose = 120;
}  // namespace text

template <typename... Args>
QString SkyrenText(int id, const Args&... args) {
    return QString::fromStdU16String(LoadUpdaterText(id, args...));
}

}  // namespace tandrel::skyren
