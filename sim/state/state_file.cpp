/*
 * Keeps the simulated NAS's whole state in one JSON file. Saving turns the world into a document
 * part by part, writes it to a temporary file and renames that over the old one. Loading parses
 * the file and hands each section to a reading function, which fills its part of a fresh world.
 * Those functions share one Reader that remembers the first error, so they can read on after a bad
 * value. The caller's world is replaced only when the whole document was accepted. Each member
 * name occurs on the writing and on the reading side, and the two must agree.
 */
#include "sim/state/state_file.h"

#include <json/reader.h>
#include <json/writer.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/state/utf8_text.h"

namespace tandrel::sim {
namespace {

// WorldFromJson spells out the accepted range as 1 to 1 besides comparing with this constant, so a
// new format number has to be changed in both places.
constexpr int kFormat = 1;
// 512 shifted left by 20 bits is 536,870,912 bytes, or 512 MiB; a file of exactly that size is
// still read.
constexpr std::streamoff kLargestFile = std::streamoff{512} << 20;

// ---- writing ----

Json::Value SettingsJson(const DownloadSettings& s) {
    // A name that differs from the one in ReadSettings raises no error on loading: the member
    // counts as missing there and the setting falls back to its default.
    Json::Value v(Json::objectValue);
    v["max_dl_number"] = s.maxDownloads;
    v["enable_share_ratio"] = s.enableShareRatio;
    v["share_ratio"] = s.shareRatio;
    v["enable_auto_remove"] = s.enableAutoRemove;
    v["default_dl_dir"] = s.defaultDir;
    v["enable_guide"] = s.enableGuide;
    v["port"] = s.port;
    v["enable_encryption"] = s.enableEncryption;
    v["enable_dht"] = s.enableDht;
    v["enable_max_dl_rate"] = s.enableMaxDownloadRate;
    v["max_dl_rate"] = s.maxDownloadRate;
    v["enable_max_up_rate"] = s.enableMaxUploadRate;
    v["max_up_rate"] = s.maxUploadRate;
    v["max_conn"] = s.maxConnections;
    v["max_conn_per_peer"] = s.maxConnectionsPerPeer;
    v["enable_http_ftp_speed_limit"] = s.enableHttpFtpLimit;
    v["http_ftp_speed_limit"] = s.httpFtpLimit;
    v["enable_watch"] = s.enableWatch;
    v["watch_dir"] = s.watchDir;
    v["enable_apns"] = s.enablePush;
    return v;
}

Json::Value ScheduleJson(const WeekSchedule& s) {
    Json::Value v(Json::objectValue);
    v["enable_scheduler"] = s.enabled;
    v["enable_max_download_speed"] = s.enableMaxDownload;
    v["max_download_speed"] = s.maxDownload;
    v["enable_max_upload_speed"] = s.enableMaxUpload;
    v["max_upload_speed"] = s.maxUpload;
    for (std::size_t day = 0; day < 7; ++day) {
        Json::Value hours(Json::arrayValue);
        for (const int mode : s.hours[day]) {
            hours.append(mode);
        }
        // Each day is a list of its own under its name from kDayNames, which ReadSchedule uses
        // too, with the hours in order from index 0.
        v[kDayNames[day]] = hours;
    }
    return v;
}

// Works down the tree by calling itself for each child. A file becomes {"size": n} and a folder
// {"children": {...}}; ReadEntries tells the two apart by the presence of "size" alone, so a
// folder must not gain a member of that name.
Json::Value EntryJson(const FolderEntry& entry) {
    Json::Value v(Json::objectValue);
    if (!entry.folder) {
        // The cast picks one exact JsonCpp constructor. std::uint64_t can be a different type of
        // the same width, and the choice of constructor would then be ambiguous.
        v["size"] = static_cast<Json::UInt64>(entry.size);
        return v;
    }
    Json::Value children(Json::objectValue);
    for (const auto& [name, child] : entry.children) {
        children[name] = EntryJson(*child);
    }
    v["children"] = children;
    return v;
}

Json::Value TaskJson(const SimTask& t) {
    Json::Value v(Json::objectValue);
    v["id"] = t.id;
    // Kind and status are stored as texts rather than enum numbers, so reordering the enums does
    // not change what a saved file means. Changing a text does: ReadKind and ReadStatus would no
    // longer recognise it.
    v["kind"] = KindText(t.kind);
    v["name"] = t.name;
    v["owner"] = t.owner;
    v["download_dir"] = t.downloadDir;
    v["source"] = t.source;
    v["multi_file"] = t.multiFile;
    v["status"] = StatusText(t.status);
    v["created_at"] = static_cast<Json::Int64>(t.createdAt);
    v["active_seconds"] = static_cast<Json::Int64>(t.activeSeconds);
    v["uploaded"] = static_cast<Json::UInt64>(t.uploaded);
    v["seed_past_ratio"] = t.seedPastRatio;
    v["account"] = t.account;
    Json::Value files(Json::arrayValue);
    for (const TaskFileState& f : t.files) {
        Json::Value file(Json::objectValue);
        file["path"] = f.path;
        file["size"] = static_cast<Json::UInt64>(f.size);
        file["done"] = static_cast<Json::UInt64>(f.done);
        file["wanted"] = f.wanted;
        files.append(file);
    }
    v["files"] = files;
    return v;
}

Json::Value Texts(const std::vector<std::string>& texts) {
    Json::Value v(Json::arrayValue);
    for (const std::string& text : texts) {
        v.append(text);
    }
    return v;
}

Json::Value FilterJson(const RssFilter& f) {
    Json::Value v(Json::objectValue);
    v["id"] = f.id;
    v["feed_id"] = f.feedId;
    v["name"] = f.name;
    v["include"] = Texts(f.include);
    v["exclude"] = Texts(f.exclude);
    // The flags are stored by position, without names. Reordering the qualities would therefore
    // give saved filters other choices than they had.
    Json::Value quality(Json::arrayValue);
    for (const bool chosen : f.quality) {
        quality.append(chosen);
    }
    v["quality"] = quality;
    v["tv_enabled"] = f.tvEnabled;
    v["season_start"] = f.seasonStart;
    v["season_end"] = f.seasonEnd;
    v["episode_start"] = f.episodeStart;
    v["episode_end"] = f.episodeEnd;
    v["interval_enabled"] = f.intervalEnabled;
    v["interval"] = f.interval;
    v["save_as_enabled"] = f.saveAsEnabled;
    v["save_as"] = f.saveAs;
    return v;
}

// ---- reading ----

// Reads members with their types checked: a missing member gives the default, one of another
// type (or out of range) fails the whole document.
class Reader {
  public:
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Only the first reason is kept. Later failures are often results of the first, so callers may
    // report a general one without hiding the exact cause.
    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }

    // Null means either that the member is missing or that it has the wrong type; only the second
    // records an error. The caller passes the type test as a pointer to a Json::Value method. The
    // pointer given back leads into the document, so it is valid only as long as the document
    // lives.
    const Json::Value* Member(const Json::Value& object, const char* name,
                              bool (Json::Value::*is)() const, const char* what) {
        if (!object.isObject() || !object.isMember(name)) {
            return nullptr;
        }
        const Json::Value& value = object[name];
        if (!(value.*is)()) {
            Fail(std::string("\"") + name + "\" must be " + what);
            return nullptr;
        }
        return &value;
    }
    // A text from the file is made valid UTF-8 first; the fallback is given back as it is.
    std::string Text(const Json::Value& o, const char* name, std::string fallback = "") {
        const Json::Value* v = Member(o, name, &Json::Value::isString, "a text");
        return v ? MakeValidUtf8(v->asString()) : fallback;
    }
    bool Bool(const Json::Value& o, const char* name, bool fallback = false) {
        const Json::Value* v = Member(o, name, &Json::Value::isBool, "true or false");
        return v ? v->asBool() : fallback;
    }
    // Both bounds are allowed values. A number outside them is not clamped: with a range of 1 to
    // 65535, 70000 fails the document, and the fallback is given back only so that the caller can
    // go on until it checks ok().
    std::int64_t Int(const Json::Value& o, const char* name, std::int64_t low, std::int64_t high,
                     std::int64_t fallback) {
        const Json::Value* v = Member(o, name, &Json::Value::isInt64, "a whole number");
        if (v == nullptr) {
            return fallback;
        }
        const std::int64_t value = v->asInt64();
        if (value < low || value > high) {
            Fail(std::string("\"") + name + "\" is out of range");
            return fallback;
        }
        return value;
    }
    std::uint64_t UInt(const Json::Value& o, const char* name, std::uint64_t fallback = 0) {
        const Json::Value* v = Member(o, name, &Json::Value::isUInt64, "a whole number");
        return v ? v->asUInt64() : fallback;
    }
    // Always gives something that can be looped over. For a missing or wrong member that is
    // empty_, a null value with no elements, so loops over it do nothing. The reference may point
    // into this Reader, which must outlive its use.
    const Json::Value& Array(const Json::Value& o, const char* name) {
        const Json::Value* v = Member(o, name, &Json::Value::isArray, "a list");
        return v ? *v : empty_;
    }
    const Json::Value& Object(const Json::Value& o, const char* name) {
        const Json::Value* v = Member(o, name, &Json::Value::isObject, "an object");
        return v ? *v : empty_;
    }

  private:
    std::string error_;
    // A null value, which JsonCpp treats as empty both as a list and as an object. Looking for a
    // member in it finds none, so nested reads simply yield their defaults.
    const Json::Value empty_;
};

// The fallback of each read is the value already in the struct, so a setting missing from the file
// keeps its default from DownloadSettings. The ranges are checked before the casts, so narrowing
// to int cannot change a value.
void ReadSettings(Reader& r, const Json::Value& v, DownloadSettings* s) {
    s->maxDownloads = static_cast<int>(r.Int(v, "max_dl_number", 1, 50, s->maxDownloads));
    s->enableShareRatio = r.Bool(v, "enable_share_ratio", s->enableShareRatio);
    s->shareRatio = static_cast<int>(r.Int(v, "share_ratio", 0, 999999, s->shareRatio));
    s->enableAutoRemove = r.Bool(v, "enable_auto_remove", s->enableAutoRemove);
    s->defaultDir = r.Text(v, "default_dl_dir", s->defaultDir);
    s->enableGuide = r.Bool(v, "enable_guide", s->enableGuide);
    s->port = static_cast<int>(r.Int(v, "port", 1, 65535, s->port));
    s->enableEncryption = r.Bool(v, "enable_encryption", s->enableEncryption);
    s->enableDht = r.Bool(v, "enable_dht", s->enableDht);
    s->enableMaxDownloadRate = r.Bool(v, "enable_max_dl_rate", s->enableMaxDownloadRate);
    s->maxDownloadRate = static_cast<int>(r.Int(v, "max_dl_rate", 0, 999999, s->maxDownloadRate));
    s->enableMaxUploadRate = r.Bool(v, "enable_max_up_rate", s->enableMaxUploadRate);
    s->maxUploadRate = static_cast<int>(r.Int(v, "max_up_rate", 0, 999999, s->maxUploadRate));
    s->maxConnections = static_cast<int>(r.Int(v, "max_conn", 1, 9999, s->maxConnections));
    s->maxConnectionsPerPeer =
        static_cast<int>(r.Int(v, "max_conn_per_peer", 1, 9999, s->maxConnectionsPerPeer));
    s->enableHttpFtpLimit = r.Bool(v, "enable_http_ftp_speed_limit", s->enableHttpFtpLimit);
    s->httpFtpLimit =
        static_cast<int>(r.Int(v, "http_ftp_speed_limit", 0, 999999, s->httpFtpLimit));
    s->enableWatch = r.Bool(v, "enable_watch", s->enableWatch);
    s->watchDir = r.Text(v, "watch_dir", s->watchDir);
    s->enablePush = r.Bool(v, "enable_apns", s->enablePush);
}

void ReadSchedule(Reader& r, const Json::Value& v, WeekSchedule* s) {
    s->enabled = r.Bool(v, "enable_scheduler", s->enabled);
    s->enableMaxDownload = r.Bool(v, "enable_max_download_speed", s->enableMaxDownload);
    s->maxDownload = static_cast<int>(r.Int(v, "max_download_speed", 0, 999999, s->maxDownload));
    s->enableMaxUpload = r.Bool(v, "enable_max_upload_speed", s->enableMaxUpload);
    s->maxUpload = static_cast<int>(r.Int(v, "max_upload_speed", 0, 999999, s->maxUpload));
    for (std::size_t day = 0; day < 7; ++day) {
        const Json::Value& hours = r.Array(v, kDayNames[day]);
        // A missing or empty day keeps the hours the schedule already has. A day of the wrong type
        // also ends up here, but Member has recorded the error by then and the document is
        // refused.
        if (hours.empty()) {
            continue;
        }
        if (hours.size() != 24) {
            r.Fail("a day of the schedule needs 24 hours");
            return;
        }
        for (Json::ArrayIndex hour = 0; hour < 24; ++hour) {
            // The type is tested first because asInt throws on a value that cannot be converted,
            // such as a text. In this order a bad hour gives a plain error message instead.
            if (!hours[hour].isInt() || hours[hour].asInt() < 1 || hours[hour].asInt() > 4) {
                r.Fail("an hour of the schedule must be 1 to 4");
                return;
            }
            s->hours[day][hour] = hours[hour].asInt();
        }
    }
}

// Rebuilds what EntryJson wrote. `children` holds the entries directly inside `path`, and each
// folder leads to a further call. For a share "video" holding {"a": {"children": {"b.mkv":
// {"size": 5}}}} it makes the folder "/video/a", then puts "b.mkv" of 5 bytes into it.
void ReadEntries(Reader& r, const Json::Value& children, const std::string& path, FolderTree* tree,
                 int depth) {
    // Share contents start at depth 1, so entries up to 32 levels down are read. The limit also
    // bounds the recursion.
    if (depth > 32) {
        r.Fail("folders nested too deeply");
        return;
    }
    for (const std::string& name : children.getMemberNames()) {
        const Json::Value& entry = children[name];
        // Stops the loop after an error from the previous round, be it a file that could not be
        // placed or a failure deep inside a subfolder.
        if (!r.ok()) {
            return;
        }
        // The name is checked before it is joined into a path below.
        if (!entry.isObject() || !IsValidEntryName(name)) {
            r.Fail("a folder entry is not valid");
            return;
        }
        if (entry.isMember("size")) {
            if (!tree->PutFile(path, name, r.UInt(entry, "size"))) {
                r.Fail("a file cannot be placed: " + path + "/" + name);
            }
            continue;
        }
        // The folder is made before its contents are read, so that they have a place to go and an
        // empty folder is kept as well.
        if (!tree->MakeFolders(path + "/" + name)) {
            r.Fail("a folder cannot be made: " + path + "/" + name);
            return;
        }
        ReadEntries(r, r.Object(entry, "children"), path + "/" + name, tree, depth + 1);
    }
}

void ReadFolders(Reader& r, const Json::Value& doc, FolderTree* tree) {
    // Volumes come first and in their saved order: they are stored without a number of their own,
    // while a share refers to its volume by number.
    for (const Json::Value& volume : r.Array(doc, "volumes")) {
        tree->AddVolume(r.Text(volume, "name"), r.UInt(volume, "capacity"));
    }
    for (const Json::Value& share : r.Array(doc, "shares")) {
        const std::string name = r.Text(share, "name");
        const auto volume = static_cast<int>(r.Int(share, "volume", 0, 1000, 0));
        // ok() is tested first so that a share with a bad name or number is not added. If one of
        // those reads failed, its own message stays, as Fail keeps the first.
        if (!r.ok() || !tree->AddShare(name, volume)) {
            r.Fail("a share folder is not valid");
            return;
        }
        // The share's root was written by EntryJson like any other folder, so its entries sit
        // under "tree" and then "children". A missing tree gives an empty share.
        ReadEntries(r, r.Object(r.Object(share, "tree"), "children"), "/" + name, tree, 1);
    }
}

// Compares with the same texts that saving uses. A status added to the enum must be added to this
// list too, or a file with a task in that status will not load. On false, *status is left as it
// was.
bool ReadStatus(const std::string& text, TaskStatus* status) {
    for (const TaskStatus s : {TaskStatus::Queued, TaskStatus::Downloading, TaskStatus::Seeding,
                               TaskStatus::Finished, TaskStatus::Paused, TaskStatus::Error}) {
        if (text == StatusText(s)) {
            *status = s;
            return true;
        }
    }
    return false;
}

// Works like ReadStatus, and its list needs the same care when a kind is added.
bool ReadKind(const std::string& text, TaskKind* kind) {
    for (const TaskKind k : {TaskKind::BitTorrent, TaskKind::Http, TaskKind::Ftp}) {
        if (text == KindText(k)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

void ReadTasks(Reader& r, const Json::Value& v, TaskTable* table) {
    for (const Json::Value& entry : r.Array(v, "list")) {
        SimTask t;
        t.id = static_cast<int>(r.Int(entry, "id", 1, 1 << 30, 0));
        t.name = r.Text(entry, "name");
        t.owner = r.Text(entry, "owner");
        t.downloadDir = r.Text(entry, "download_dir");
        t.source = r.Text(entry, "source");
        t.multiFile = r.Bool(entry, "multi_file");
        // The upper bound of half the 64-bit range leaves room to add another such value without
        // overflow.
        t.createdAt = r.Int(entry, "created_at", INT32_MIN, INT64_MAX / 2, 0);
        t.activeSeconds = r.Int(entry, "active_seconds", 0, INT64_MAX / 2, 0);
        t.uploaded = r.UInt(entry, "uploaded");
        t.seedPastRatio = r.Bool(entry, "seed_past_ratio");
        t.account = r.Text(entry, "account");
        // A task without a kind is read as "BT" and one without a status as "Queued". Those
        // defaults go through the same lookup as stored texts, so they must remain texts that it
        // knows.
        if (!ReadKind(r.Text(entry, "kind", "BT"), &t.kind) ||
            !ReadStatus(r.Text(entry, "status", "Queued"), &t.status)) {
            r.Fail("a task has an unknown kind or status");
        }
        const Json::Value& files = r.Array(entry, "files");
        if (files.size() > kMaxTorrentFiles) {
            r.Fail("a task has too many files");
        }
        for (const Json::Value& file : files) {
            TaskFileState f{r.Text(file, "path"), r.UInt(file, "size"), r.UInt(file, "done"),
                            r.Bool(file, "wanted", true)};
            // A file may be complete but not more than that: 100 of 100 bytes passes, 101 of 100
            // fails. A missing path reads as empty and fails too.
            if (f.done > f.size || f.path.empty()) {
                r.Fail("a task's file is not valid");
            }
            t.files.push_back(std::move(f));
        }
        // The checks above record errors without leaving, so this one test stands for all of the
        // task's fields. Nothing reaches the table from a task with a bad value.
        if (!r.ok()) {
            return;
        }
        if (!table->Restore(std::move(t))) {
            r.Fail("a task id is used twice, or there are too many tasks");
            return;
        }
    }
    // Each id space has a counter of its own. They are stored beside the list because the
    // remaining tasks cannot tell which ids deleted ones had used.
    table->SetNextId(IdSpace::BitTorrent,
                     static_cast<int>(r.Int(v, "next_bittorrent_id", 1, 1 << 30, 1)));
    table->SetNextId(IdSpace::HttpFtp,
                     static_cast<int>(r.Int(v, "next_httpftp_id", 1, 1 << 30, 1)));
}

void ReadStaged(Reader& r, const Json::Value& list, TorrentStore* store) {
    for (const Json::Value& entry : list) {
        TorrentMeta meta;
        meta.name = r.Text(entry, "name");
        meta.infoHash = r.Text(entry, "info_hash");
        meta.multiFile = r.Bool(entry, "multi_file");
        const Json::Value& files = r.Array(entry, "files");
        if (files.size() > kMaxTorrentFiles) {
            r.Fail("a torrent has too many files");
        }
        for (const Json::Value& file : files) {
            TorrentFile f{r.Text(file, "path"), r.UInt(file, "size")};
            // The total size is not in the file; it is added up again here, so it agrees with the
            // sizes of the files.
            meta.totalSize += f.size;
            meta.files.push_back(std::move(f));
        }
        if (!r.ok()) {
            return;
        }
        store->Restore(r.Text(entry, "reference"), std::move(meta));
    }
}

std::vector<std::string> ReadTexts(Reader& r, const Json::Value& o, const char* name) {
    std::vector<std::string> texts;
    for (const Json::Value& text : r.Array(o, name)) {
        // At most 64 texts are taken; a 65th fails the document instead of being dropped quietly.
        if (!text.isString() || texts.size() >= 64) {
            r.Fail(std::string("\"") + name + "\" must hold a few texts");
            break;
        }
        texts.push_back(MakeValidUtf8(text.asString()));
    }
    return texts;
}

void ReadRss(Reader& r, const Json::Value& v, RssState* rss) {
    for (const Json::Value& entry : r.Array(v, "feeds")) {
        RssFeed feed;
        feed.id = static_cast<int>(r.Int(entry, "id", 1, 1 << 30, 0));
        feed.title = r.Text(entry, "title");
        feed.url = r.Text(entry, "url");
        feed.addedAt = r.Int(entry, "added_at", INT32_MIN, INT64_MAX / 2, 0);
        feed.seed = r.UInt(entry, "seed");
        feed.updateAskedAt = r.Int(entry, "update_asked_at", 0, INT64_MAX / 2, 0);
        // A feed without an id, which reads as 0, or with a URL that IsFeedUrl rejects is left out
        // and the rest still loads. Only values of the wrong type or out of range fail the
        // document.
        if (r.ok() && feed.id > 0 && RssState::IsFeedUrl(feed.url)) {
            rss->RestoreFeed(std::move(feed));
        }
    }
    for (const Json::Value& entry : r.Array(v, "filters")) {
        RssFilter f;
        f.id = static_cast<int>(r.Int(entry, "id", 1, 1 << 30, 0));
        f.feedId = static_cast<int>(r.Int(entry, "feed_id", 0, 1 << 30, 0));
        f.name = r.Text(entry, "name");
        f.include = ReadTexts(r, entry, "include");
        f.exclude = ReadTexts(r, entry, "exclude");
        const Json::Value& quality = r.Array(entry, "quality");
        // More lenient than the other reads: entries beyond kQualityCount are ignored, a short
        // list leaves the remaining flags at their defaults, and anything but a boolean counts as
        // false.
        for (Json::ArrayIndex i = 0; i < quality.size() && i < kQualityCount; ++i) {
            f.quality[i] = quality[i].isBool() && quality[i].asBool();
        }
        f.tvEnabled = r.Bool(entry, "tv_enabled");
        f.seasonStart = static_cast<int>(r.Int(entry, "season_start", 0, 9999, 0));
        f.seasonEnd = static_cast<int>(r.Int(entry, "season_end", 0, 9999, 0));
        f.episodeStart = static_cast<int>(r.Int(entry, "episode_start", 0, 9999, 0));
        f.episodeEnd = static_cast<int>(r.Int(entry, "episode_end", 0, 9999, 0));
        f.intervalEnabled = r.Bool(entry, "interval_enabled");
        f.interval = static_cast<int>(r.Int(entry, "interval", 0, 8, 0));
        f.saveAsEnabled = r.Bool(entry, "save_as_enabled");
        f.saveAs = r.Text(entry, "save_as");
        // As with feeds, a filter without an id is skipped without an error.
        if (r.ok() && f.id > 0) {
            rss->RestoreFilter(std::move(f));
        }
    }
}

void ReadSearch(Reader& r, const Json::Value& v, SearchState* search) {
    std::vector<SearchSite> sites;
    for (const Json::Value& entry : r.Array(v, "sites")) {
        // The values are given by position, so their order must follow the fields of SearchSite.
        sites.push_back({r.Text(entry, "name"), r.Text(entry, "url"), r.Text(entry, "version"),
                         r.Bool(entry, "enable", true)});
    }
    if (sites.size() > 64) {
        r.Fail("too many search sites");
        return;
    }
    // The sites are put back before the searches, so that they are in place when RestoreSearch is
    // called.
    search->RestoreSites(std::move(sites));
    for (const Json::Value& entry : r.Array(v, "searches")) {
        const std::vector<std::string> names = ReadTexts(r, entry, "sites");
        const std::string query = r.Text(entry, "query");
        const auto id = static_cast<int>(r.Int(entry, "id", 1, 1 << 30, 1));
        const std::int64_t started = r.Int(entry, "started_at", INT32_MIN, INT64_MAX / 2, 0);
        const std::uint64_t total = r.UInt(entry, "reported_total");
        const bool finished = r.Bool(entry, "reported_finished");
        // Stricter than the 64 texts ReadTexts allows: a search may name at most 16 sites.
        if (names.size() > 16) {
            r.Fail("a search asked too many sites");
        }
        if (r.ok()) {
            // A search's results are not in the file. Only its query, start and site names are
            // passed on, along with what the index last reported, so that loading does not look
            // like a change.
            search->RestoreSearch(query, id, started, names, static_cast<std::size_t>(total),
                                  finished);
        }
    }
    // The fallbacks of 1 equal the values a new SearchState starts with.
    search->SetCounters(static_cast<int>(r.Int(v, "next_id", 1, 1 << 30, 1)),
                        r.Int(v, "change_count", 1, INT64_MAX / 2, 1));
}

}  // namespace

// Leaves out what loading gets in another way: the clock and the listeners' addresses, which
// WorldFromJson takes from the running world, the total size of a staged torrent, and the results
// of searches. A new part of the world has to be added here and in WorldFromJson to survive a
// restart.
Json::Value WorldToJson(const HaulbayWorld& world) {
    Json::Value doc(Json::objectValue);
    doc["format"] = kFormat;
    doc["settings"] = SettingsJson(world.settings);
    doc["schedule"] = ScheduleJson(world.schedule);
    Json::Value volumes(Json::arrayValue);
    for (const Volume& volume : world.folders.volumes()) {
        Json::Value v(Json::objectValue);
        v["name"] = volume.name;
        v["capacity"] = static_cast<Json::UInt64>(volume.capacity);
        volumes.append(v);
    }
    doc["volumes"] = volumes;
    Json::Value shares(Json::arrayValue);
    for (const ShareFolder& share : world.folders.shares()) {
        Json::Value v(Json::objectValue);
        v["name"] = share.name;
        v["volume"] = share.volume;
        v["tree"] = EntryJson(share.root);
        shares.append(v);
    }
    doc["shares"] = shares;
    Json::Value tasks(Json::objectValue);
    tasks["next_bittorrent_id"] = world.tasks.nextId(IdSpace::BitTorrent);
    tasks["next_httpftp_id"] = world.tasks.nextId(IdSpace::HttpFtp);
    Json::Value list(Json::arrayValue);
    for (const SimTask& task : world.tasks.tasks()) {
        list.append(TaskJson(task));
    }
    tasks["list"] = list;
    doc["tasks"] = tasks;
    Json::Value staged(Json::arrayValue);
    for (const auto& [reference, meta] : world.torrents.staged()) {
        Json::Value v(Json::objectValue);
        v["reference"] = reference;
        v["name"] = meta.name;
        v["info_hash"] = meta.infoHash;
        v["multi_file"] = meta.multiFile;
        Json::Value files(Json::arrayValue);
        for (const TorrentFile& file : meta.files) {
            Json::Value f(Json::objectValue);
            f["path"] = file.path;
            f["size"] = static_cast<Json::UInt64>(file.size);
            files.append(f);
        }
        v["files"] = files;
        staged.append(v);
    }
    doc["staged_torrents"] = staged;
    Json::Value rss(Json::objectValue);
    Json::Value feeds(Json::arrayValue);
    for (const RssFeed& feed : world.rss.feeds()) {
        Json::Value v(Json::objectValue);
        v["id"] = feed.id;
        v["title"] = feed.title;
        v["url"] = feed.url;
        v["added_at"] = static_cast<Json::Int64>(feed.addedAt);
        // Stored unsigned and read back with UInt, so a seed that uses all 64 bits survives the
        // round trip.
        v["seed"] = static_cast<Json::UInt64>(feed.seed);
        v["update_asked_at"] = static_cast<Json::Int64>(feed.updateAskedAt);
        feeds.append(v);
    }
    rss["feeds"] = feeds;
    Json::Value filters(Json::arrayValue);
    for (const RssFilter& filter : world.rss.filters()) {
        filters.append(FilterJson(filter));
    }
    rss["filters"] = filters;
    doc["rss"] = rss;
    Json::Value search(Json::objectValue);
    search["next_id"] = world.search.nextId();
    search["change_count"] = static_cast<Json::Int64>(world.search.changeCount());
    Json::Value sites(Json::arrayValue);
    for (const SearchSite& site : world.search.sites()) {
        Json::Value v(Json::objectValue);
        v["name"] = site.name;
        v["url"] = site.url;
        v["version"] = site.version;
        v["enable"] = site.enabled;
        sites.append(v);
    }
    search["sites"] = sites;
    Json::Value searches(Json::arrayValue);
    for (const Search& s : world.search.searches()) {
        Json::Value v(Json::objectValue);
        v["query"] = s.query;
        v["id"] = s.id;
        v["started_at"] = static_cast<Json::Int64>(s.startedAt);
        v["sites"] = Texts(s.siteNames);
        v["reported_total"] = static_cast<Json::UInt64>(s.reportedTotal);
        v["reported_finished"] = s.reportedFinished;
        searches.append(v);
    }
    search["searches"] = searches;
    doc["search"] = search;
    return doc;
}

bool WorldFromJson(const Json::Value& doc, HaulbayWorld* world, std::string* error) {
    Reader r;
    // A missing format reads as 0, and one such as 2 is out of range and gives the fallback 0 as
    // well, so both are refused before anything else is read.
    if (!doc.isObject() || r.Int(doc, "format", 1, 1, 0) != kFormat) {
        *error = "not a state file of this version";
        return false;
    }
    // Everything is read into a separate world, so a failure in any section leaves the caller's
    // world as it was.
    HaulbayWorld loaded;
    ReadSettings(r, r.Object(doc, "settings"), &loaded.settings);
    ReadSchedule(r, r.Object(doc, "schedule"), &loaded.schedule);
    ReadFolders(r, doc, &loaded.folders);
    ReadTasks(r, r.Object(doc, "tasks"), &loaded.tasks);
    ReadStaged(r, r.Array(doc, "staged_torrents"), &loaded.torrents);
    ReadRss(r, r.Object(doc, "rss"), &loaded.rss);
    ReadSearch(r, r.Object(doc, "search"), &loaded.search);
    if (!r.ok()) {
        *error = r.error();
        return false;
    }
    // The clock and the links belong to the running process and are not in the document, so they
    // are carried over before the old world is overwritten.
    loaded.now = world->now;
    loaded.links = world->links;
    *world = std::move(loaded);
    return true;
}

bool SaveWorldFile(const std::string& path, const HaulbayWorld& world, std::string* error) {
    try {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = " ";
        const std::string text = Json::writeString(builder, WorldToJson(world)) + "\n";
        // The temporary file lies beside the real one, because rename works only within one file
        // system. It replaces the target in a single step, so a failed write leaves the earlier
        // state in place.
        const std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            // Output is buffered, so a full disk may show only at the flush; without that test a
            // cut-off file could replace a good one. The enclosing block closes the stream before
            // the rename.
            if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) ||
                !out.flush()) {
                *error = "cannot write " + temporary;
                return false;
            }
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            *error = "cannot replace " + path;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        *error = std::string("cannot save the state: ") + e.what();
        return false;
    }
}

bool LoadWorldFile(const std::string& path, HaulbayWorld* world, bool* existed,
                   std::string* error) {
    // Opening at the end makes tellg below give the file's size. *existed says whether the file
    // could be opened.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    *existed = static_cast<bool>(in);
    if (!in) {
        // Tells a file that is not there, which is normal on a first run and leaves the world
        // untouched, from one that is there but cannot be opened.
        if (::access(path.c_str(), F_OK) != 0) {
            return true;  // nothing kept yet
        }
        *error = "cannot read " + path;
        return false;
    }
    if (in.tellg() > kLargestFile) {
        *error = path + " is too large for a state file";
        return false;
    }
    // Back to the start, as the stream was opened at its end and the parser would find nothing to
    // read.
    in.seekg(0);
    try {
        Json::CharReaderBuilder builder;
        // Limits how deeply the JSON may nest, since the parser calls itself for each level. A
        // folder level takes two of these, one for the entry and one for its "children".
        builder["stackLimit"] = 64;
        Json::Value doc;
        std::string errors;
        if (!Json::parseFromStream(builder, in, &doc, &errors)) {
            *error = path + " is not valid JSON: " + errors;
            return false;
        }
        // The message from WorldFromJson gets the path put before it, as in `state.json: "port" is
        // out of range`.
        if (!WorldFromJson(doc, world, error)) {
            *error = path + ": " + *error;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        *error = path + " cannot be read: " + e.what();
        return false;
    }
}

}  // namespace tandrel::sim
