#pragma once
// The parser of each act family, called by ParseFamilyReply after a successful act, and the
// clean-up after a failed one.

#include "api/request/api_request.h"

namespace tandrel {

// Tasks.
void ParseTaskList(ApiRequest& request);
// The reply repeats the one the task list was last merged from, for the same query.
bool TaskListReplyApplied(const ApiRequest& request);
void ParseTaskDetails(ApiRequest& request);
void ParseAddedTorrent(ApiRequest& request);

// RSS.
void ParseRssFeedList(ApiRequest& request);
void ParseRssItemList(ApiRequest& request);
void ParseRssFilterList(ApiRequest& request);

// Search.
void ParseSearchSiteList(ApiRequest& request);
void ParseSearchRequest(ApiRequest& request);
void ParseSearchIndex(ApiRequest& request);
void ParseSearchResponse(ApiRequest& request);
void ParseSearchCategory(ApiRequest& request);
void SearchResponseFailed(ApiRequest& request);

// Preferences and schedule.
void ParseDownloadPrefs(ApiRequest& request);
void ParseSchedule(ApiRequest& request);

// Folders.
void ParseFolderTree(ApiRequest& request);

}  // namespace tandrel
