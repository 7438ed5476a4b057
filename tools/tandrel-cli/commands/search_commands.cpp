// Torrent searches run by the NAS: start, list, results, delete.

#include <iomanip>
#include <ostream>

#include "api/families/search_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// Looks only at the search records held by the session, so the answer is as fresh as the last
// SearchIndex run; Start and Results both run that act first. The pointer from Find is tested
// inside the callback and only a bool leaves it.
bool Known(NasCall& call, const std::u16string& keyword) {
    return call.session().records().search().Read(
        [&](const SearchState& s) { return s.Find(keyword) != nullptr; });
}

// Refreshes the search index, stops if the keyword is in it, and otherwise sends the search and
// reads the new id back from the records.
int Start(CliContext& context, const std::string& word) {
    return RunWithNas(context, "search start", [&](NasCall& call, Json::Value& doc) {
        const std::u16string keyword = FromUtf8(word);
        doc["keyword"] = word;
        // As in the search pane: a keyword the NAS already searches for is not sent again.
        if (!call.Run(RequestKind::SearchIndex, args::SearchIndex{})) return call.FailureExit();
        if (Known(call, keyword)) {
            // An existing search counts as success: the exit code is kExitOk, so a script tells
            // the two outcomes apart by "started", and "searchId" is present only when it is true.
            doc["started"] = false;
            if (!context.options().json) {
                context.out() << "a search for '" << TerminalText(word) << "' exists already\n";
            }
            return kExitOk;
        }
        if (!call.Run(RequestKind::SearchRequest, args::Search{keyword})) return call.FailureExit();
        // Run gives back only success or failure here, so the id is taken from the records. This
        // read has to follow the successful SearchRequest, or it would give the id of an earlier
        // search.
        const std::int64_t id = call.session().records().search().Read(
            [](const SearchState& s) { return s.lastSearchId; });
        doc["started"] = true;
        doc["searchId"] = static_cast<Json::Int64>(id);
        if (!context.options().json) {
            context.out() << "search " << id << " started for '" << TerminalText(word) << "'\n";
        }
        return kExitOk;
    });
}

int List(CliContext& context) {
    return RunWithNas(context, "search list", [&](NasCall& call, Json::Value& doc) {
        if (!call.Run(RequestKind::SearchIndex, args::SearchIndex{})) return call.FailureExit();
        // Works on a copy of the whole search state, so the loop below formats and prints after
        // the read of the records has ended.
        const SearchState state = call.session().records().search().Copy();
        // Set before the loop so that a NAS without searches gives an empty array instead of a
        // missing key.
        doc["searches"] = Json::Value(Json::arrayValue);
        const bool text = !context.options().json;
        if (text) {
            // std::left stays in force on the stream and so holds for the rows too, while setw
            // covers just the next item and is repeated for each column.
            context.out() << std::left << std::setw(8) << "ID" << std::setw(8) << "TOTAL"
                          << std::setw(10) << "STATE"
                          << "KEYWORD\n";
        }
        for (const SearchEntry& e : state.entries) {
            Json::Value row;
            row["keyword"] = ToUtf8(e.keyword);
            row["searchId"] = static_cast<Json::Int64>(e.searchId);
            row["total"] = static_cast<Json::Int64>(e.total);
            row["finished"] = e.finished;
            doc["searches"].append(row);
            if (text) {
                context.out() << std::setw(8) << e.searchId << std::setw(8) << e.total
                              << std::setw(10) << (e.finished ? "finished" : "searching")
                              << TerminalText(e.keyword) << "\n";
            }
        }
        return kExitOk;
    });
}

// Takes four steps in order: refuse keywords the act cannot carry, refresh the index, make sure
// the keyword is in it, then fetch the results and copy its entry out.
int Results(CliContext& context, const std::string& word) {
    // The results act carries the keyword unescaped (as the NAS listed it); one with these
    // characters would reach the NAS as another keyword or as extra fields.
    if (word.find_first_of("&+%#") != std::string::npos) {
        // Returned before RunWithNas is entered, so a refused keyword such as "c++" causes no
        // request.
        return context.UsageError(
            "search results cannot ask for a keyword with &, +, % or # in it");
    }
    return RunWithNas(context, "search results", [&](NasCall& call, Json::Value& doc) {
        const std::u16string keyword = FromUtf8(word);
        doc["keyword"] = word;
        if (!call.Run(RequestKind::SearchIndex, args::SearchIndex{})) return call.FailureExit();
        // Tells an unknown keyword apart from a known search that has found nothing, which would
        // print just the column heads.
        if (!Known(call, keyword)) return call.Fail("the NAS has no search for '" + word + "'");
        if (!call.Run(RequestKind::SearchResponse, args::SearchResults{keyword, {}, {}, {}, {}}))
            return call.FailureExit();
        SearchEntry entry;
        // The entry is copied inside the callback because Find points into the records. If the
        // keyword is no longer there, `entry` stays as constructed and the code below still runs.
        call.session().records().search().Read([&](const SearchState& s) {
            if (const SearchEntry* e = s.Find(keyword)) entry = *e;
        });
        doc["finished"] = entry.finished;
        doc["results"] = Json::Value(Json::arrayValue);
        const bool text = !context.options().json;
        if (text) {
            context.out() << std::left << std::setw(12) << "SIZE" << std::setw(7) << "SEEDS"
                          << std::setw(7) << "PEERS" << std::setw(11) << "AGE" << std::setw(14)
                          << "SITE"
                          << "TITLE\n";
        }
        for (const SearchResultRecord& r : entry.results) {
            Json::Value row;
            row["title"] = ToUtf8(r.title);
            row["category"] = ToUtf8(r.category);
            row["size"] = ToUtf8(r.size);
            row["seeds"] = static_cast<Json::Int64>(r.seeds);
            row["peers"] = static_cast<Json::Int64>(r.peers);
            row["age"] = static_cast<Json::Int64>(r.age);
            row["ageText"] = ToUtf8(r.ageText);
            row["site"] = ToUtf8(r.site);
            row["date"] = ToUtf8(r.date);
            row["hash"] = ToUtf8(r.hash);
            row["link"] = ToUtf8(r.link);
            row["torrent"] = ToUtf8(r.torrent);
            doc["results"].append(row);
            if (text) {
                // setw pads but never cuts: a site name of 20 characters in the 14-wide column
                // pushes the title to the right. The title comes last so that its length disturbs
                // no other column, and the torrent gets an indented line of its own.
                context.out() << std::setw(12) << TerminalText(r.size) << std::setw(7) << r.seeds
                              << std::setw(7) << r.peers << std::setw(11) << TerminalText(r.ageText)
                              << std::setw(14) << TerminalText(r.site) << TerminalText(r.title)
                              << "\n"
                              << "    " << TerminalText(r.torrent) << "\n";
            }
        }
        // JSON readers get the same news from "finished"; the rows above are then only those found
        // so far.
        if (text && !entry.finished) context.out() << "(the search is still running)\n";
        return kExitOk;
    });
}

// Sends the delete without refreshing the index or calling Known, unlike Start and Results, so the
// outcome of Run alone decides between success and failure.
int Delete(CliContext& context, const std::string& word) {
    return RunWithNas(context, "search delete", [&](NasCall& call, Json::Value& doc) {
        doc["keyword"] = word;
        if (!call.Run(RequestKind::SearchDelete, args::Search{FromUtf8(word)}))
            return call.FailureExit();
        if (!context.options().json)
            context.out() << "search '" << TerminalText(word) << "' deleted\n";
        return kExitOk;
    });
}

}  // namespace

// Picks the subcommand by exact argument count. "start", "results" and "delete" want one non-empty
// keyword, so an unquoted "search start two words" has three arguments and ends in the usage
// error, as does "list" with anything after it.
int RunSearchCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "list" && args.size() == 1) return List(context);
    if (args.size() == 2 && !args[1].empty()) {
        if (sub == "start") return Start(context, args[1]);
        if (sub == "results") return Results(context, args[1]);
        if (sub == "delete") return Delete(context, args[1]);
    }
    return context.UsageError(
        "search wants 'start WORD', 'list', 'results WORD' or 'delete WORD' (quote a keyword "
        "of several words)");
}

}  // namespace tandrel::cli
