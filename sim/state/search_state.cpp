/*
 * Simulates torrent searches without asking a real site. Gather works out all results of a search
 * at once from its query and site names and gives each an arrival time; after that, the passing
 * clock alone decides how many count as found. Nothing moves the change counter as time passes, so
 * Refresh has to run before the counter is read. Because results can be worked out again,
 * restoring a search needs its query, start, site names and last reported values, not the results.
 */
#include "sim/state/search_state.h"

#include <algorithm>

#include "sim/state/name_words.h"
#include "sim/state/sim_random.h"
#include "sim/state/torrent_store.h"
#include "sim/state/utf8_text.h"

namespace tandrel::sim {
namespace {

constexpr std::int64_t kYear = 365 * 86400;

// Makes 40 hex digits, the length of a SHA-1 info hash, from three Mix values of 16, 16 and 8
// digits, lowest nibble first. It follows from the seed and is not computed from a torrent's
// contents.
std::string HexHash(std::uint64_t seed) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hash;
    for (int part = 0; hash.size() < 40; ++part) {
        const std::uint64_t bits = Mix(seed, static_cast<std::uint64_t>(part));
        for (int nibble = 0; nibble < 16 && hash.size() < 40; ++nibble) {
            hash.push_back(kDigits[(bits >> (nibble * 4)) & 0x0F]);
        }
    }
    return hash;
}

// Splits at spaces and drops empty pieces, so two spaces in a row add no word. Words after the
// sixteenth are ignored, which bounds the length of the titles.
std::vector<std::string> Words(const std::string& query) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < query.size() && words.size() < 16) {
        // Without a further space, find returns npos and min turns it into the end of the query;
        // start then passes the end and the loop stops.
        const std::size_t space = std::min(query.find(' ', start), query.size());
        if (space > start) {
            words.push_back(query.substr(start, space - start));
        }
        start = space + 1;
    }
    return words;
}

// The keyword's words go after the first word of a made-up title.
void Compose(const std::string& base, const std::vector<std::string>& words, std::string* title,
             std::string* plain) {
    // For the base "Winter Orchard" and the word "sea", title becomes "Winter <b>sea</b> Orchard"
    // and plain "Winter sea Orchard". A base of one word has an empty rest, so the words simply
    // end the title.
    const std::size_t space = std::min(base.find(' '), base.size());
    *title = base.substr(0, space);
    *plain = *title;
    for (const std::string& word : words) {
        *title += " <b>" + word + "</b>";
        *plain += " " + word;
    }
    *title += base.substr(space);
    *plain += base.substr(space);
}

// A torrent's name may not hold a path separator or control characters.
std::string TorrentTitle(const std::string& plain) {
    std::string title = TruncateUtf8(plain, 200);
    for (char& c : title) {
        // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
        // negative there, count as below 0x20 and be replaced.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    return title;
}

// The mask keeps the index within the four names, whatever number is passed.
const char* ThemeCategory(int theme) {
    static constexpr const char* kNames[] = {"Movies", "TV", "Music", "Software"};
    return kNames[theme & 3];
}

}  // namespace

// Looks at all results rather than stopping at the first late one, because sites overlap: the
// twelfth result of the first site arrives 4 seconds after the start, the first of the second site
// after 3.
std::size_t Search::Total(std::int64_t now) const {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [now](const SearchResult& result) { return result.arrivesAt <= now; }));
}

SearchState::SearchState()
    : sites_{
          {"OpenTracker", "http://opentracker.example.org", "1.4", true},
          {"PublicArchive", "http://publicarchive.example.net", "2.0", true},
          {"PublicArchiveClassic", "http://classic.publicarchive.example.net", "1.1", false},
          {"FreeMediaIndex", "http://freemedia.example.com", "3.2", true},
          {"CommonsTorrents", "http://commons.example.org", "1.0", false},
      } {}

SearchState::SiteOutcome SearchState::EnableSite(const std::string& name, bool enable) {
    const auto site = std::find_if(sites_.begin(), sites_.end(),
                                   [&name](const SearchSite& s) { return s.name == name; });
    if (site == sites_.end()) {
        return SiteOutcome::NotFound;
    }
    // Refuses just the step from one enabled site to none; switching off a site that is off
    // already is Done. Running searches are not affected, as they hold their own list of site
    // names.
    if (!enable && site->enabled &&
        std::count_if(sites_.begin(), sites_.end(),
                      [](const SearchSite& s) { return s.enabled; }) == 1) {
        return SiteOutcome::LastEnabled;
    }
    site->enabled = enable;
    return SiteOutcome::Done;
}

void SearchState::Gather(Search* search) const {
    const std::vector<std::string> words = Words(search->query);
    search->results.clear();
    // The end for a search without sites; results push it later below.
    search->finishesAt = search->startedAt + 2;
    std::int64_t siteIndex = 0;
    for (const std::string& siteName : search->siteNames) {
        const auto site =
            std::find_if(sites_.begin(), sites_.end(),
                         [&siteName](const SearchSite& s) { return s.name == siteName; });
        // A restored search may name a site that is no longer listed. It still gets its results,
        // but their links lack the host.
        const std::string siteUrl = site != sites_.end() ? site->url : "";
        // The start time is not part of the seed, so the same query on the same site finds the
        // same titles and sizes again, with dates moved along.
        const std::uint64_t siteSeed = Mix(HashText(search->query), HashText(siteName));
        const auto count = static_cast<std::int64_t>(Pick(siteSeed, 3, 12));
        // Sites begin to answer 1, 3, 5 and so on seconds after the start, with three results a
        // second. A third site with twelve results delivers its last one at 5 + 3 = 8 seconds, and
        // the search finishes at 9.
        const std::int64_t delay = 1 + 2 * siteIndex++;
        for (std::int64_t j = 0; j < count; ++j) {
            const std::uint64_t seed = Mix(siteSeed, static_cast<std::uint64_t>(j));
            const int theme = static_cast<int>(Mix(seed, 7) % 4);
            SearchResult result;
            std::string plain;
            Compose(MadeUpTitle(seed, theme), words, &result.title, &plain);
            const std::string torrentTitle = TorrentTitle(plain);
            result.category = Mix(seed, 8) % 4 == 0 ? CategoryName(seed) : ThemeCategory(theme);
            // The file name and the size must be made from the same seed and title, or the size
            // shown would belong to another layout.
            result.torrentFile = GeneratedTorrentFileName(seed, torrentTitle);
            result.size = TotalSize(GeneratedTorrentLayout(seed, torrentTitle));
            // Seeds and peers are unknown together, for about one result in eight.
            const bool unknown = Mix(seed, 9) % 8 == 0;
            result.seeds = unknown ? -1 : static_cast<int>(Pick(Mix(seed, 10), 0, 5000));
            result.peers = unknown ? -1 : static_cast<int>(Pick(Mix(seed, 11), 0, 2000));
            result.publishedAt =
                search->startedAt - static_cast<std::int64_t>(Pick(Mix(seed, 12), 3600, 3 * kYear));
            result.site = siteName;
            result.hash = HexHash(seed);
            result.link = siteUrl + "/torrent/" + result.hash;
            result.arrivesAt = search->startedAt + delay + j / 3;
            // The end lies a second after the latest arrival, so a finished search gains no more
            // results.
            search->finishesAt = std::max(search->finishesAt, result.arrivesAt + 1);
            search->results.push_back(std::move(result));
        }
    }
}

SearchState::StartOutcome SearchState::Start(const std::string& query, std::int64_t now, int* id) {
    // The limit counts bytes, not characters. A query of spaces alone would leave Words with
    // nothing to put into the titles.
    if (query.empty() || query.size() > kLongestQuery ||
        query.find_first_not_of(' ') == std::string::npos) {
        return StartOutcome::BadQuery;
    }
    // Checked before the limit, so a known query gets its id back even when the list is full. The
    // comparison is exact: a different case or an extra space makes another search.
    if (const Search* existing = Find(query)) {
        *id = existing->id;
        return StartOutcome::Exists;
    }
    if (searches_.size() >= kMaxSearches) {
        return StartOutcome::Full;
    }
    Search search;
    search.id = nextId_++;
    search.query = query;
    search.startedAt = now;
    for (const SearchSite& site : sites_) {
        if (site.enabled) {
            search.siteNames.push_back(site.name);
        }
    }
    Gather(&search);
    *id = search.id;
    searches_.push_back(std::move(search));
    ++changeCount_;
    return StartOutcome::Started;
}

bool SearchState::Delete(const std::string& query) {
    const auto found = std::find_if(searches_.begin(), searches_.end(),
                                    [&query](const Search& s) { return s.query == query; });
    if (found == searches_.end()) {
        return false;
    }
    searches_.erase(found);
    ++changeCount_;
    return true;
}

// The pointer leads into the vector, so adding or deleting a search can make it invalid; use it
// before such a call.
const Search* SearchState::Find(const std::string& query) const {
    const auto found = std::find_if(searches_.begin(), searches_.end(),
                                    [&query](const Search& s) { return s.query == query; });
    return found == searches_.end() ? nullptr : &*found;
}

// However many searches have changed, the counter moves by one per call. The values are stored as
// reported, so a second call at the same time moves nothing.
void SearchState::Refresh(std::int64_t now) {
    bool changed = false;
    for (Search& search : searches_) {
        const std::size_t total = search.Total(now);
        const bool finished = search.Finished(now);
        if (total != search.reportedTotal || finished != search.reportedFinished) {
            search.reportedTotal = total;
            search.reportedFinished = finished;
            changed = true;
        }
    }
    if (changed) {
        ++changeCount_;
    }
}

// Gather is left out on purpose: it would replace finishesAt with the start plus 2 seconds.
void SearchState::AppendSearch(const std::string& query, std::int64_t startedAt,
                               std::int64_t finishesAt) {
    Search search;
    search.id = nextId_++;
    search.query = query;
    search.startedAt = startedAt;
    search.finishesAt = finishesAt;
    searches_.push_back(std::move(search));
    ++changeCount_;
}

// An empty list keeps the built-in sites. Call this before RestoreSearch, which takes the
// addresses for its links from the sites.
void SearchState::RestoreSites(std::vector<SearchSite> sites) {
    if (!sites.empty()) {
        sites_ = std::move(sites);
    }
}

void SearchState::RestoreSearch(const std::string& query, int id, std::int64_t startedAt,
                                const std::vector<std::string>& siteNames,
                                std::size_t reportedTotal, bool reportedFinished) {
    // An entry that breaks the limits or repeats a query is dropped without notice.
    if (searches_.size() >= kMaxSearches || query.empty() || query.size() > kLongestQuery ||
        Find(query) != nullptr) {
        return;
    }
    Search search;
    search.id = id;
    search.query = query;
    search.startedAt = startedAt;
    search.siteNames = siteNames;
    search.reportedTotal = reportedTotal;
    search.reportedFinished = reportedFinished;
    // Leaves the reported values alone, so the next Refresh moves the counter only if the search
    // has changed since they were saved.
    Gather(&search);
    // Keeps new ids above restored ones: after restoring id 7, the next is at least 8.
    nextId_ = std::max(nextId_, id + 1);
    searches_.push_back(std::move(search));
}

// Both values can only rise, so this may run before or after the searches are restored, and a
// lower saved value has no effect.
void SearchState::SetCounters(int nextId, std::int64_t changeCount) {
    nextId_ = std::max(nextId_, nextId);
    changeCount_ = std::max(changeCount_, changeCount);
}

}  // namespace tandrel::sim
