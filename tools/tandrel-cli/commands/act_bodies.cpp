/*
 * Builds "name=value" request bodies as UTF-16 text and sorts task ids and links by their form. No
 * function here keeps state, so each result depends on the arguments alone. The id functions
 * chain: SplitTaskIds separates the two kinds of task, and RemoveBody and QueueBody extend what
 * IdList returns. Separators between pairs are added outside the calls to UrlEscapeSegment, which
 * get the values and in some bodies the name and "=" too.
 */
#include "tools/tandrel-cli/commands/act_bodies.h"

#include <algorithm>
#include <cctype>

#include "api/transport/url_escape.h"
#include "core/text/text_codec.h"
#include "core/values/value_format.h"

namespace tandrel::cli {
namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of a long text
// is not scanned.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    // This form of std::equal reads as many characters from text as prefix has, so the size test
    // above must come first.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts matter for bytes above 127: std::tolower is undefined for a negative char.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

void AddPair(std::u16string& body, const char16_t* name, bool value) {
    body += name;
    body += u'=';
    body += BoolText(value);
    body += u'&';
}

// Numbers reach this overload as std::int64_t. A plain int converts equally well to bool and to
// std::int64_t, so passing one would be ambiguous and not compile.
void AddPair(std::u16string& body, const char16_t* name, std::int64_t value) {
    body += name;
    body += u'=';
    body += IntText(value);
    body += u'&';
}

void AddEscapedPair(std::u16string& body, const char16_t* name, const std::u16string& value) {
    // Name, "=" and value are escaped as one piece; the closing "&" is added afterwards so that it
    // stays a separator.
    body += UrlEscapeSegment(std::u16string(name) + u"=" + value);
    body += u'&';
}

}  // namespace

bool IsDecimalId(const std::string& text) {
    // At most 18 digits, so the largest id is 999999999999999999, which still fits a signed 64-bit
    // integer. Signs, spaces and empty text are refused.
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

std::optional<TaskIds> SplitTaskIds(const std::vector<std::string>& ids, std::string* bad) {
    TaskIds split;
    for (const std::string& id : ids) {
        if (IsDecimalId(id)) {
            // "HF12" is kept with its prefix, which IdList takes off later. "HF" alone fails
            // because the remainder is empty, and "hf12" fails because the prefix is matched in
            // exact case.
            split.bitTorrent.push_back(FromUtf8(id));
        } else if (StartsWith(id, "HF") && IsDecimalId(id.substr(2))) {
            split.httpFtp.push_back(FromUtf8(id));
        } else {
            // The ids split so far are dropped, so a caller gets the whole list or nothing. A null
            // bad is allowed.
            if (bad) *bad = id;
            return std::nullopt;
        }
    }
    return split;
}

std::u16string IdList(const std::vector<std::u16string>& ids) {
    std::u16string body = u"id=";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) body += u',';
        const std::u16string& id = ids[i];
        // For example, "HF12" and "34" give "id=12,34". The numbers of both kinds look alike
        // afterwards, so the kinds have to be separated beforehand.
        body += id.rfind(u"HF", 0) == 0 ? id.substr(2) : id;
    }
    return body;
}

std::u16string RemoveBody(const std::vector<std::u16string>& ids, bool withData) {
    return IdList(ids) + (withData ? u"&mode=1" : u"&mode=0");
}

std::u16string QueueBody(const std::vector<std::u16string>& ids, const std::u16string& direction) {
    return IdList(ids) + u"&direction=" + direction;
}

bool IsTorrentUrl(const std::string& item) {
    return StartsWith(item, "http://") || StartsWith(item, "https://") ||
           StartsWith(item, "magnet:?");
}

std::u16string TorrentAddBody(const std::u16string& folder, const std::u16string& torrent) {
    return UrlEscapeSegment(u"download_dir=" + folder) + u"&enable_top_queue=false&" +
           UrlEscapeSegment(u"torrent=" + torrent) + u"&file_unwanted=";
}

LinkKind ClassifyLink(const std::string& line) {
    if (StartsWith(line, "https://") || StartsWith(line, "http://") || StartsWith(line, "ftp://")) {
        return LinkKind::HttpFtp;
    }
    if (StartsWithNoCase(line, "thunder://")) return LinkKind::Thunder;
    if (StartsWithNoCase(line, "flashget://")) return LinkKind::FlashGet;
    if (StartsWithNoCase(line, "qqdl://")) return LinkKind::Qqdl;
    return LinkKind::Rejected;
}

std::u16string DownloadAddBody(const std::vector<std::u16string>& links,
                               const std::u16string& folder, const LinkAuth& auth) {
    std::u16string urls;
    for (std::u16string line : links) {
        if (line.empty()) continue;
        // Text split at line feeds can keep a carriage return at the end; one is removed before
        // the line feed is put back.
        if (line.back() == u'\r') line.pop_back();
        urls += UrlEscapeSegment(line + u"\n");
    }
    // An empty result tells the caller that there was nothing to add, instead of a body with an
    // empty url value.
    if (urls.empty()) return {};
    // The account and password are escaped like every other value: a raw "&" in a password
    // would otherwise cut the body.
    return u"url=" + urls + u"&" + UrlEscapeSegment(u"save_to=" + folder) + u"&auth_enabled=" +
           BoolText(auth.enabled) + u"&auth_account=" + UrlEscapeSegment(auth.account) +
           u"&auth_password=" + UrlEscapeSegment(auth.password);
}

std::u16string SetPrefBody(const DownloadPrefs& p) {
    std::u16string body;
    AddPair(body, u"enable_share_ratio", p.shareRatioEnabled);
    AddPair(body, u"max_dl_number", p.maxDownloads);
    AddPair(body, u"enable_auto_remove", p.autoRemoveEnabled);
    AddPair(body, u"enable_guide", p.guideEnabled);
    AddPair(body, u"share_ratio", p.shareRatio);
    // The two folders are free text and take the escaping helper; the other pairs are flags and
    // numbers.
    AddEscapedPair(body, u"default_dl_dir", p.defaultFolder);
    AddEscapedPair(body, u"watch_dir", p.watchFolder);
    AddPair(body, u"port", p.port);
    AddPair(body, u"enable_encryption", p.encryptionEnabled);
    AddPair(body, u"enable_dht", p.dhtEnabled);
    AddPair(body, u"enable_max_dl_rate", p.maxDownloadRateEnabled);
    AddPair(body, u"max_dl_rate", p.maxDownloadRate);
    AddPair(body, u"enable_max_up_rate", p.maxUploadRateEnabled);
    AddPair(body, u"max_up_rate", p.maxUploadRate);
    AddPair(body, u"max_conn", p.maxConnections);
    AddPair(body, u"max_conn_per_peer", p.maxConnectionsPerPeer);
    AddPair(body, u"enable_http_ftp_speed_limit", p.httpFtpLimitEnabled);
    AddPair(body, u"http_ftp_speed_limit", p.httpFtpLimit);
    AddPair(body, u"enable_apns", p.pushEnabled);
    AddPair(body, u"enable_watch", p.watchEnabled);
    return body;
}

std::u16string FolderNodeText(const std::u16string& path) {
    // Both "" and "/" stand for the top, whose node text is "share_folders"; "a/b" becomes "/a/b"
    // and "/a" stays as it is.
    if (path.empty() || path == u"/") return u"share_folders";
    return path.front() == u'/' ? path : u"/" + path;
}

std::u16string CreateDirBody(const std::u16string& parentPath, const std::u16string& name) {
    // Unlike FolderNodeText, an empty parent becomes "/" here and never "share_folders".
    const std::u16string parent =
        !parentPath.empty() && parentPath.front() == u'/' ? parentPath : u"/" + parentPath;
    return UrlEscapeSegment(u"dest_path=" + parent) + u"&" +
           UrlEscapeSegment(u"dest_folder=" + name);
}

std::u16string RssFeedAddBody(const std::u16string& title, const std::u16string& url) {
    // Escaped, unlike the feeds window: a title with "&" or "=" must stay one value.
    return u"title=" + UrlEscapeSegment(title) + u"&url=" + UrlEscapeSegment(url);
}

}  // namespace tandrel::cli
