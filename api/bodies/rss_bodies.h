#pragma once
// Bodies of the RSS feed and filter acts.

#include <string>
#include <vector>

#include "api/families/rss_records.h"

namespace tandrel {

// rss-feed-add: "title=<title>&url=<url>", both values escaped so a title with "&" or "=" stays
// one value.
std::u16string RssFeedAddBody(const std::u16string& title, const std::u16string& url);
// rss-feed-edit: "id=<id>&title=<title>&url=<url>", escaped as in RssFeedAddBody.
// The id is a feed id as the NAS listed it (digits).
std::u16string RssFeedEditBody(const std::u16string& feedId, const std::u16string& title,
                               const std::u16string& url);
// rss-feed-delete: "id=<id>".
std::u16string RssFeedDeleteBody(const std::u16string& feedId);

// The quality names in the order the filter window lists them: kQualityNames sorted ignoring
// case.
std::vector<std::u16string> QualityListOrder();

// rss-filter-add and rss-filter-edit, from a filter record into which the caller has put the
// edited include, exclude and folder texts:
//   "id=<id>&" (only when the id is not 0), "feed_id=<feed>&",
//   each chosen quality "=true&" then each not-chosen one "=false&" (with both lists empty,
//   every name of QualityListOrder "=false&"),
//   name, include, exclude, tv_series_enabled, season_start, season_end, episode_start,
//   episode_end, update_interval_enabled, update_interval, save_as_enabled, each followed by "&",
//   and "save_as=<folder>" last.
// The name, include, exclude and folder texts are escaped as in RssFeedAddBody, so a "&" in them
// stays inside its value.
std::u16string ComposeFilterBody(const RssFilterRecord& filter);

}  // namespace tandrel
