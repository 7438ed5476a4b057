#pragma once
// Classifies the outcome of one act: transfer failures, the JSON envelope ("success",
// "error_code"), and HTML error pages.

#include <optional>
#include <string_view>

#include "api/request/api_request.h"

namespace tandrel {

// Failure codes: which message a failed act shows (0: none).
namespace failure {
inline constexpr int kNone = 0;
inline constexpr int kTorrentAdd = 1;
inline constexpr int kTorrentAlreadyListed = 2;
inline constexpr int kVolumeFull = 3;
inline constexpr int kTorrentAddUrl = 4;
inline constexpr int kTorrentRemove = 5;
inline constexpr int kTorrentStart = 6;
inline constexpr int kTorrentStop = 7;
inline constexpr int kSearchRequest = 8;
inline constexpr int kSearchDelete = 9;
inline constexpr int kRssFeedAdd = 10;
inline constexpr int kRssFeedDelete = 11;
inline constexpr int kRssItemList = 12;
inline constexpr int kRssFilterAdd = 13;
inline constexpr int kRssFilterDelete = 14;
inline constexpr int kDownloadAdd = 15;
inline constexpr int kDownloadDelete = 16;
inline constexpr int kDownloadStart = 17;
inline constexpr int kDownloadStop = 18;
inline constexpr int kTorrentUpload = 19;
inline constexpr int kApplySettings = 21;
inline constexpr int kRssFilterList = 22;
inline constexpr int kTorrentSet = 23;
inline constexpr int kUploadFileUnreadable = 24;
}  // namespace failure

// True when the act succeeded; otherwise the session status or the request's failure message
// tells why.
bool CheckReply(ApiRequest& request);

// Applies a failed reply or an unexpected transfer result to the status and failure message.
void MapFailure(ApiRequest& request);

// The number at the start of an HTML page's title ("404 Not Found" gives 404).
std::optional<int> ReadHtmlStatus(std::string_view body);

// String id of the message for a failure code; 0 for codes that show nothing.
int FailureMessageId(int failureMessage);

}  // namespace tandrel
