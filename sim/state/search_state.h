#pragma once
// Torrent searches run by the NAS on its search sites. A search asks every enabled site at its
// start; each site answers after a delay of its own with its results, so a search gathers
// results over several seconds of the NAS's clock and then finishes. The index's change counter
// moves whenever a search is added, deleted, gains results or finishes.

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::sim {

struct SearchSite {
    std::string name;
    std::string url;
    std::string version;
    bool enabled = true;
};

struct SearchResult {
    std::string title;  // with the keyword's words in <b> and </b>
    std::string category;
    std::uint64_t size = 0;
    int seeds = 0, peers = 0;  // -1: the site does not say
    std::int64_t publishedAt = 0;
    std::string site;
    std::string hash;
    std::string link;
    std::string torrentFile;  // file name under /sim/torrents/
    std::int64_t arrivesAt = 0;
};

struct Search {
    int id = 0;
    std::string query;  // UTF-8, as the user typed it
    std::int64_t startedAt = 0;
    std::vector<std::string> siteNames;  // the sites asked: those enabled at the start
    std::int64_t finishesAt = 0;
    std::vector<SearchResult> results;  // all it will find, in arrival order
    // What the index reported last, to tell when the change counter moves.
    std::size_t reportedTotal = 0;
    bool reportedFinished = false;

    std::size_t Total(std::int64_t now) const;
    bool Finished(std::int64_t now) const { return now >= finishesAt; }
};

class SearchState {
  public:
    static constexpr std::size_t kMaxSearches = 64;
    static constexpr std::size_t kLongestQuery = 256;

    SearchState();

    const std::vector<SearchSite>& sites() const { return sites_; }
    // False for an unknown name, and when it would leave no site enabled.
    enum class SiteOutcome { Done, NotFound, LastEnabled };
    SiteOutcome EnableSite(const std::string& name, bool enable);

    enum class StartOutcome { Started, Exists, BadQuery, Full };
    // A query that is running or done already is not started again; its id is given back.
    StartOutcome Start(const std::string& query, std::int64_t now, int* id);
    bool Delete(const std::string& query);
    const Search* Find(const std::string& query) const;
    const std::vector<Search>& searches() const { return searches_; }

    // Moves the change counter when what the index shows differs from what it showed last.
    void Refresh(std::int64_t now);
    std::int64_t changeCount() const { return changeCount_; }

    // Benchmarks: a search that asks no site (so it finds nothing) and finishes at `finishesAt`,
    // appended past kMaxSearches without looking for its query first (the caller keeps the
    // queries apart).
    void AppendSearch(const std::string& query, std::int64_t startedAt, std::int64_t finishesAt);

    // State files.
    void RestoreSites(std::vector<SearchSite> sites);
    // `reported` is what the index last showed of it, so a restart moves no counter.
    void RestoreSearch(const std::string& query, int id, std::int64_t startedAt,
                       const std::vector<std::string>& siteNames, std::size_t reportedTotal,
                       bool reportedFinished);
    void SetCounters(int nextId, std::int64_t changeCount);
    int nextId() const { return nextId_; }

  private:
    // Fills the results and the end of a search from its query, start and sites.
    void Gather(Search* search) const;

    std::vector<SearchSite> sites_;
    std::vector<Search> searches_;
    int nextId_ = 1;
    std::int64_t changeCount_ = 1;
};

}  // namespace tandrel::sim
