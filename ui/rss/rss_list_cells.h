#pragma once
// What the RSS lists share: where rows keep their ids, how a cell shows a NAS text, and the copy
// of the feeds the lists show.

#include <QString>
#include <QVariant>
#include <string>
#include <vector>

#include "api/families/rss_records.h"
#include "core/text/shown_text.h"

namespace tandrel {

// Where a row keeps its feed id (feed lists) or its item's URL (items list).
inline constexpr int kRssIdRole = Qt::UserRole + 1;

// What a cell shows of a NAS text: the text, or its start and an ellipsis when it is too long
// for a row.
inline QString ShownCellText(const std::u16string& text) {
    return QString::fromStdU16String(IsCutForShowing(text) ? ShownText(text) : text);
}

// The whole text as the cell's tool tip, for a text shown cut; nothing for others.
inline QVariant CutTextTip(const std::u16string& text) {
    if (!IsCutForShowing(text)) return {};
    return QString::fromStdU16String(text);
}

// A feed of the session's list without its items (the lists show only the feeds).
inline RssFeedRecord FeedWithoutItems(const RssFeedRecord& feed) {
    RssFeedRecord copy;
    copy.id = feed.id;
    copy.title = feed.title;
    copy.url = feed.url;
    copy.lastUpdate = feed.lastUpdate;
    copy.updating = feed.updating;
    return copy;
}

inline std::vector<RssFeedRecord> FeedsWithoutItems(const RssState& state) {
    std::vector<RssFeedRecord> feeds;
    feeds.reserve(state.feeds.size());
    for (const RssFeedRecord& feed : state.feeds)
        feeds.push_back(FeedWithoutItems(feed));
    return feeds;
}

}  // namespace tandrel
