/*
 * Builds the request texts for adding torrents and links, and sorts links by their scheme. Link
 * text enters through ComposeDownloadAddBody, which cuts it into lines, keeps those that
 * IsAcceptedLine passes for the chosen type and hands them to DownloadAddBody for escaping. The
 * functions share no state. Callers pass folders, links and credentials unescaped, because
 * escaping happens here, while task ids and file index lists are inserted unchanged.
 */
#include "api/bodies/add_bodies.h"

#include <algorithm>

#include "api/transport/url_escape.h"
#include "core/values/value_format.h"

namespace tandrel {
namespace {

// Folds ASCII letters only, which is enough for the schemes compared here and does not depend on
// the locale.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The size test must come first: std::equal reads prefix.size() characters from text and would run
// past the end of a shorter line.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char16_t a, char16_t b) { return Lower(a) == Lower(b); });
}

}  // namespace

bool IsTorrentUrl(std::u16string_view item) {
    return item.starts_with(u"http://") || item.starts_with(u"https://") ||
           item.starts_with(u"magnet:?");
}

std::u16string TorrentAddBody(const std::u16string& folder, bool topOfQueue,
                              const std::u16string& torrentReference,
                              const std::u16string& fileUnwanted) {
    return UrlEscapeSegment(u"download_dir=" + folder) + u"&enable_top_queue=" +
           BoolText(topOfQueue) + u"&" + UrlEscapeSegment(u"torrent=" + torrentReference) +
           u"&file_unwanted=" + fileUnwanted;
}

std::u16string DefaultTorrentAddBody(const std::u16string& folder,
                                     const std::u16string& torrentReference) {
    return TorrentAddBody(folder, false, torrentReference, {});
}

std::u16string TorrentSetBody(const std::u16string& taskId, const std::u16string& folder,
                              const std::u16string& fileUnwanted,
                              const std::u16string& fileWanted) {
    return u"id=" + taskId + u"&" + UrlEscapeSegment(u"download_dir=" + folder) +
           u"&file_unwanted=" + fileUnwanted + u"&file_wanted=" + fileWanted;
}

// An empty vector gives an empty text, so the pair it is put into keeps its name but has no value.
std::u16string FileIndexList(const std::vector<std::int64_t>& fileIndexes) {
    std::u16string list;
    for (const std::int64_t index : fileIndexes) {
        list += IntText(index);
        list += u',';
    }
    return list;
}

bool IsAcceptedLine(LinkType type, std::u16string_view line) {
    switch (type) {
        case LinkType::HttpFtp:
            return line.starts_with(u"https://") || line.starts_with(u"http://") ||
                   line.starts_with(u"ftp://");
        case LinkType::ThunderLink:
            return StartsWithNoCase(line, u"thunder://");
        case LinkType::FlashGetLink:
            return StartsWithNoCase(line, u"flashget://");
        case LinkType::QqdlLink:
            return StartsWithNoCase(line, u"qqdl://");
        case LinkType::TorrentUrl:
            break;
    }
    return false;
}

// No accepted prefix is the start of another, so at most one type matches and the order of the
// list does not affect the result.
std::optional<LinkType> ClassifyLink(std::u16string_view line) {
    for (const LinkType type :
         {LinkType::HttpFtp, LinkType::ThunderLink, LinkType::FlashGetLink, LinkType::QqdlLink}) {
        if (IsAcceptedLine(type, line)) return type;
    }
    return std::nullopt;
}

std::u16string DownloadAddBody(const std::vector<std::u16string>& lines,
                               const std::u16string& folder, const LinkAuth& auth) {
    std::u16string urls;
    for (std::u16string line : lines) {
        // Must precede back(), which is undefined on an empty string.
        if (line.empty()) continue;
        if (line.back() == u'\r') line.pop_back();
        // The line feed is added before escaping, so it travels inside the url value as the
        // separator between links.
        urls += UrlEscapeSegment(line + u"\n");
    }
    if (urls.empty()) return {};
    return u"url=" + urls + u"&" + UrlEscapeSegment(u"save_to=" + folder) + u"&auth_enabled=" +
           BoolText(auth.enabled) + u"&auth_account=" + UrlEscapeSegment(auth.account) +
           u"&auth_password=" + UrlEscapeSegment(auth.password);
}

std::u16string ComposeDownloadAddBody(std::u16string_view urlList, LinkType type,
                                      const std::u16string& folder, const LinkAuth& auth) {
    std::vector<std::u16string> accepted;
    std::size_t start = 0;
    // With "a\nb" (size 3) the pieces start at 0 and 2, then start becomes 4 and the loop ends. A
    // start equal to the size gives an empty piece, which is skipped.
    while (start <= urlList.size()) {
        std::size_t end = urlList.find(u'\n', start);
        if (end == std::u16string_view::npos) end = urlList.size();
        const std::u16string_view piece = urlList.substr(start, end - start);
        // A carriage return may still end the piece; the test looks only at the beginning, and
        // DownloadAddBody drops it.
        if (!piece.empty() && IsAcceptedLine(type, piece)) accepted.emplace_back(piece);
        start = end + 1;
    }
    return DownloadAddBody(accepted, folder, type == LinkType::HttpFtp ? auth : LinkAuth{});
}

}  // namespace tandrel
