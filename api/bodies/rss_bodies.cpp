/*
 * Writes RSS feed and filter records as name=value text. Feed editing reuses the body for adding
 * and puts the id in front, so both escape title and address alike. ComposeFilterBody emits the
 * quality flags from the record's two lists, or falls back to QualityListOrder when the record has
 * neither.
 */
#include "api/bodies/rss_bodies.h"

#include <algorithm>

#include "api/transport/url_escape.h"
#include "core/values/value_format.h"

namespace tandrel {
namespace {

// Appends the value as given, so callers must escape free text themselves before passing it.
void AddPair(std::u16string& body, std::u16string_view name, std::u16string_view value) {
    body += name;
    body += u'=';
    body += value;
    body += u'&';
}

}  // namespace

std::vector<std::u16string> QualityListOrder() {
    std::vector<std::u16string> names;
    // Widens each name character by character, which is right only while the names are plain
    // ASCII.
    for (const std::string_view name : kQualityNames)
        names.emplace_back(name.begin(), name.end());
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    // Both sides are folded for the comparison only, so the names keep their own spelling. A plain
    // comparison would put every capital letter before the small ones, "B" before "a".
    std::sort(names.begin(), names.end(), [&](const std::u16string& a, const std::u16string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
    });
    return names;
}

std::u16string RssFeedAddBody(const std::u16string& title, const std::u16string& url) {
    return u"title=" + UrlEscapeSegment(title) + u"&url=" + UrlEscapeSegment(url);
}

std::u16string RssFeedEditBody(const std::u16string& feedId, const std::u16string& title,
                               const std::u16string& url) {
    return u"id=" + feedId + u"&" + RssFeedAddBody(title, url);
}

std::u16string RssFeedDeleteBody(const std::u16string& feedId) {
    return u"id=" + feedId;
}

std::u16string ComposeFilterBody(const RssFilterRecord& f) {
    std::u16string body;
    if (f.id != 0) AddPair(body, u"id", IntText(f.id));
    AddPair(body, u"feed_id", IntText(f.feedId));
    // Only when both lists are empty are the names filled in. If just one is empty, the other is
    // sent alone and nothing is added for the missing names.
    if (f.qualitiesChosen.empty() && f.qualitiesNotChosen.empty()) {
        for (const std::u16string& name : QualityListOrder())
            AddPair(body, name, u"false");
    } else {
        for (const std::u16string& name : f.qualitiesChosen)
            AddPair(body, name, u"true");
        for (const std::u16string& name : f.qualitiesNotChosen)
            AddPair(body, name, u"false");
    }
    AddPair(body, u"name", UrlEscapeSegment(f.name));
    AddPair(body, u"include", UrlEscapeSegment(f.include));
    AddPair(body, u"exclude", UrlEscapeSegment(f.exclude));
    AddPair(body, u"tv_series_enabled", BoolText(f.tvSeriesEnabled));
    AddPair(body, u"season_start", IntText(f.seasonStart));
    AddPair(body, u"season_end", IntText(f.seasonEnd));
    AddPair(body, u"episode_start", IntText(f.episodeStart));
    AddPair(body, u"episode_end", IntText(f.episodeEnd));
    AddPair(body, u"update_interval_enabled", BoolText(f.checkIntervalEnabled));
    AddPair(body, u"update_interval", IntText(f.updateInterval));
    AddPair(body, u"save_as_enabled", BoolText(f.saveAsEnabled));
    // The last pair is appended by hand because AddPair would leave a trailing "&".
    return body + u"save_as=" + UrlEscapeSegment(f.downloadFolder);
}

}  // namespace tandrel
