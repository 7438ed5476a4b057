// RSS feeds, their items and download filters.

#include <iomanip>
#include <ostream>

#include "api/bodies/rss_bodies.h"
#include "api/families/rss_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/commands/task_id_args.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// For text output.
std::string Join(const std::vector<std::u16string>& names) {
    // The comma goes before a name once there is text, so no comma trails and an empty list gives
    // an empty text.
    std::string text;
    for (const std::u16string& n : names) {
        if (!text.empty()) text += ",";
        text += TerminalText(n);
    }
    return text;
}

int Feeds(CliContext& context) {
    return RunWithNas(context, "rss feeds", [&](NasCall& call, Json::Value& doc) {
        if (!call.Run(RequestKind::RssFeedList, args::FeedList{})) return call.FailureExit();
        // The feed list request has no out record: its result is kept in the session's records.
        // The loop works on a local copy of that state.
        const RssState state = call.session().records().rss().Copy();
        doc["feeds"] = Json::Value(Json::arrayValue);
        const bool text = !context.options().json;
        if (text) {
            // std::left stays set on the stream and so covers the rows below, but std::setw holds
            // for one output only and is repeated for each column. The widths 6, 22 and 24 put the
            // URL after 52 columns, and the rows must use the same ones.
            context.out() << std::left << std::setw(6) << "ID" << std::setw(22) << "UPDATED"
                          << std::setw(24) << "TITLE"
                          << "URL\n";
        }
        for (const RssFeedRecord& f : state.feeds) {
            Json::Value row;
            row["id"] = static_cast<Json::Int64>(f.id);
            // JSON gets the plain UTF-8 text, while the printed row passes the same text through
            // TerminalText.
            row["title"] = ToUtf8(f.title);
            row["url"] = ToUtf8(f.url);
            row["lastUpdate"] = ToUtf8(f.lastUpdate);
            row["updating"] = f.updating;
            doc["feeds"].append(row);
            if (text) {
                context.out() << std::setw(6) << f.id << std::setw(22) << TerminalText(f.lastUpdate)
                              << std::setw(24) << TerminalText(f.title) << TerminalText(f.url)
                              << "\n";
            }
        }
        return kExitOk;
    });
}

int Items(CliContext& context, const std::string& feedId) {
    return RunWithNas(context, "rss items", [&](NasCall& call, Json::Value& doc) {
        // Items are kept with their feed, so the feed list comes first.
        if (!call.Run(RequestKind::RssFeedList, args::FeedList{})) return call.FailureExit();
        const std::int64_t id = std::stoll(feedId);
        // Returns a copy of the feed, so the record can still be used after Read() has returned.
        // It runs twice below: once to learn whether the feed exists and once to fetch it with its
        // items.
        auto findFeed = [&](const RssState& s) -> std::optional<RssFeedRecord> {
            for (const RssFeedRecord& f : s.feeds) {
                if (f.id == id) return f;
            }
            return std::nullopt;
        };
        // Without this check an unknown id would go on to the item request instead of ending with
        // a message that names the feed.
        if (!call.session().records().rss().Read(findFeed)) {
            return call.Fail("the NAS has no feed " + feedId);
        }
        if (!call.Run(RequestKind::RssItemList, args::Text{FromUtf8(feedId)}))
            return call.FailureExit();
        // The feed must be looked up again, because the first lookup ran before the items were
        // requested. The record may no longer be there by now, hence the second check.
        const std::optional<RssFeedRecord> feed = call.session().records().rss().Read(findFeed);
        if (!feed) return call.Fail("the NAS has no feed " + feedId);
        doc["feedId"] = static_cast<Json::Int64>(id);
        doc["items"] = Json::Value(Json::arrayValue);
        const bool text = !context.options().json;
        if (text) {
            context.out() << std::left << std::setw(8) << "ID" << std::setw(12) << "SIZE"
                          << std::setw(11) << "AGE"
                          << "TITLE\n";
        }
        for (const RssItemRecord& i : feed->items) {
            Json::Value row;
            row["id"] = static_cast<Json::Int64>(i.id);
            row["feedId"] = static_cast<Json::Int64>(i.feedId);
            row["title"] = ToUtf8(i.title);
            row["link"] = ToUtf8(i.link);
            row["url"] = ToUtf8(i.url);
            row["size"] = ToUtf8(i.size);
            row["age"] = static_cast<Json::Int64>(i.age);
            row["ageText"] = ToUtf8(i.ageText);
            doc["items"].append(row);
            if (text) {
                // Each item takes two lines: the columns, then the URL indented by four spaces.
                context.out() << std::setw(8) << i.id << std::setw(12) << TerminalText(i.size)
                              << std::setw(11) << TerminalText(i.ageText) << TerminalText(i.title)
                              << "\n"
                              << "    " << TerminalText(i.url) << "\n";
            }
        }
        return kExitOk;
    });
}

int Add(CliContext& context, const std::string& title, const std::string& url) {
    return RunWithNas(context, "rss add", [&](NasCall& call, Json::Value& doc) {
        // Set before the request, so the document names the feed on the failure path too.
        doc["title"] = title;
        doc["url"] = url;
        if (!call.Run(RequestKind::RssFeedAdd,
                      args::Text{RssFeedAddBody(FromUtf8(title), FromUtf8(url))}))
            return call.FailureExit();
        if (!context.options().json)
            context.out() << "feed '" << TerminalText(title) << "' added\n";
        return kExitOk;
    });
}

int Remove(CliContext& context, const std::string& feedId) {
    return RunWithNas(context, "rss remove", [&](NasCall& call, Json::Value& doc) {
        // The id is a number in the JSON document, but the request body is built from the text as
        // typed.
        doc["feedId"] = static_cast<Json::Int64>(std::stoll(feedId));
        if (!call.Run(RequestKind::RssFeedDelete, args::Text{RssFeedDeleteBody(FromUtf8(feedId))}))
            return call.FailureExit();
        if (!context.options().json) context.out() << "feed " << feedId << " removed\n";
        return kExitOk;
    });
}

int Filters(CliContext& context) {
    return RunWithNas(context, "rss filters", [&](NasCall& call, Json::Value& doc) {
        // Unlike the feeds, which are read from the session's records, the filters arrive in this
        // local list.
        RssFilterList list;
        if (!call.Run(RequestKind::RssFilterList, {}, &list)) return call.FailureExit();
        doc["filters"] = Json::Value(Json::arrayValue);
        const bool text = !context.options().json;
        if (text) {
            context.out() << std::left << std::setw(6) << "ID" << std::setw(8) << "FEED"
                          << std::setw(24) << "NAME"
                          << "INCLUDE / EXCLUDE / QUALITIES\n";
        }
        for (const RssFilterRecord& f : list.filters) {
            Json::Value row;
            row["id"] = static_cast<Json::Int64>(f.id);
            row["feedId"] = static_cast<Json::Int64>(f.feedId);
            row["name"] = ToUtf8(f.name);
            row["lastCheck"] = ToUtf8(f.lastCheck);
            row["include"] = ToUtf8(f.include);
            row["exclude"] = ToUtf8(f.exclude);
            row["qualities"] = Json::Value(Json::arrayValue);
            // Only the chosen qualities are reported. The array is created empty first, so a
            // filter with none gives [] and not a missing key.
            for (const std::u16string& q : f.qualitiesChosen) {
                row["qualities"].append(ToUtf8(q));
            }
            row["tvSeries"]["enabled"] = f.tvSeriesEnabled;
            row["tvSeries"]["seasonStart"] = static_cast<Json::Int64>(f.seasonStart);
            row["tvSeries"]["seasonEnd"] = static_cast<Json::Int64>(f.seasonEnd);
            row["tvSeries"]["episodeStart"] = static_cast<Json::Int64>(f.episodeStart);
            row["tvSeries"]["episodeEnd"] = static_cast<Json::Int64>(f.episodeEnd);
            row["checkInterval"]["enabled"] = f.checkIntervalEnabled;
            row["checkInterval"]["updateInterval"] = static_cast<Json::Int64>(f.updateInterval);
            row["saveAs"]["enabled"] = f.saveAsEnabled;
            row["saveAs"]["downloadFolder"] = ToUtf8(f.downloadFolder);
            doc["filters"].append(row);
            if (text) {
                // The last column joins three parts with " / ", and the parts may be empty. It has
                // no set width, so long patterns do not shift other columns.
                context.out() << std::setw(6) << f.id << std::setw(8) << f.feedId << std::setw(24)
                              << TerminalText(f.name) << TerminalText(f.include) << " / "
                              << TerminalText(f.exclude) << " / " << Join(f.qualitiesChosen)
                              << "\n";
            }
        }
        return kExitOk;
    });
}

int FilterAdd(CliContext& context, const std::string& name) {
    return RunWithNas(context, "rss filter-add", [&](NasCall& call, Json::Value& doc) {
        doc["name"] = name;
        // Only the name is filled in; everything else in the composed body comes from the defaults
        // of RssFilterRecord. 'filter-set' can change those settings later.
        RssFilterRecord created;
        created.name = FromUtf8(name);
        if (!call.Run(RequestKind::RssFilterAdd, args::Text{ComposeFilterBody(created)}))
            return call.FailureExit();
        if (!context.options().json)
            context.out() << "filter '" << TerminalText(name) << "' added\n";
        return kExitOk;
    });
}

// Takes exactly "true" or "false", in lower case, and leaves `value` untouched on anything else.
bool ReadBool(const std::string& text, bool* value) {
    if (text != "true" && text != "false") return false;
    *value = text == "true";
    return true;
}

// Nine characters at most keeps the number within 999999999, so std::stoll cannot overflow and
// throw. A longer text is refused before it is converted, and `value` then stays as it was.
bool ReadNumber(const std::string& text, std::int64_t* value) {
    if (text.empty() || text.size() > 9 || !IsDecimalId(text)) return false;
    *value = std::stoll(text);
    return true;
}

// Applies one "key=value" setting; false for an unknown key or a bad value.
bool ApplySetting(const std::string& setting, RssFilterRecord& f) {
    // Splits at the first '=', so a pattern may hold one itself: "include=a=b" sets the include
    // text to "a=b".
    const auto eq = setting.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    // The comma operator makes the assignment yield true. The name is the one text setting that
    // may not be empty; "include=", "exclude=" and "save-as=" are accepted and clear their fields.
    if (key == "name") return !value.empty() && (f.name = FromUtf8(value), true);
    if (key == "include") return f.include = FromUtf8(value), true;
    if (key == "exclude") return f.exclude = FromUtf8(value), true;
    if (key == "save-as") return f.downloadFolder = FromUtf8(value), true;
    // The readers below write straight into the record through a pointer, and their verdict is
    // this function's result.
    if (key == "feed") return ReadNumber(value, &f.feedId);
    if (key == "tv") return ReadBool(value, &f.tvSeriesEnabled);
    if (key == "season-start") return ReadNumber(value, &f.seasonStart);
    if (key == "season-end") return ReadNumber(value, &f.seasonEnd);
    if (key == "episode-start") return ReadNumber(value, &f.episodeStart);
    if (key == "episode-end") return ReadNumber(value, &f.episodeEnd);
    if (key == "interval-enabled") return ReadBool(value, &f.checkIntervalEnabled);
    // The upper limit is tested after the number is stored: "interval=9" returns false with 9
    // already in `f`. That does no harm as long as the caller drops the record on false, as
    // FilterSet does.
    if (key == "interval") return ReadNumber(value, &f.updateInterval) && f.updateInterval <= 8;
    if (key == "save-as-enabled") return ReadBool(value, &f.saveAsEnabled);
    if (key == "qualities") {
        std::vector<std::u16string> chosen, notChosen;
        // Commas around both the value and each name make only whole names match: for
        // "qualities=AB" the text is ",AB,", in which a name "A", searched as ",A,", is not found.
        std::u16string wanted = u"," + FromUtf8(value) + u",";
        // Each name of the list goes to exactly one side, so the setting replaces the whole choice
        // instead of adding to it. Both sides keep the order of QualityListOrder(), whatever order
        // was typed, and an empty value chooses none.
        for (const std::u16string& name : QualityListOrder()) {
            const bool on = wanted.find(u"," + name + u",") != std::u16string::npos;
            (on ? chosen : notChosen).push_back(name);
        }
        f.qualitiesChosen = std::move(chosen);
        f.qualitiesNotChosen = std::move(notChosen);
        return true;
    }
    return false;
}

int FilterSet(CliContext& context, const std::string& filterId,
              const std::vector<std::string>& settings) {
    return RunWithNas(context, "rss filter-set", [&](NasCall& call, Json::Value& doc) {
        const std::int64_t id = std::stoll(filterId);
        doc["filterId"] = static_cast<Json::Int64>(id);
        RssFilterList list;
        // The edit sends a whole filter, so the current one is read first and changed in place.
        // Settings that are not named go back as they were read.
        if (!call.Run(RequestKind::RssFilterList, {}, &list)) return call.FailureExit();
        for (RssFilterRecord& filter : list.filters) {
            if (filter.id != id) continue;
            for (const std::string& setting : settings) {
                // The first bad setting ends the command before the edit request, so the NAS never
                // gets only the settings that came before it.
                if (!ApplySetting(setting, filter)) return call.Fail("bad setting " + setting);
            }
            if (!call.Run(RequestKind::RssFilterEdit, args::Text{ComposeFilterBody(filter)}))
                return call.FailureExit();
            if (!context.options().json) context.out() << "filter " << filterId << " changed\n";
            return kExitOk;
        }
        // The loop returns as soon as it has handled the matching filter, so getting here means no
        // filter had the id.
        return call.Fail("the NAS has no filter " + filterId);
    });
}

int FilterRemove(CliContext& context, const std::string& filterId) {
    return RunWithNas(context, "rss filter-remove", [&](NasCall& call, Json::Value& doc) {
        doc["filterId"] = static_cast<Json::Int64>(std::stoll(filterId));
        // std::stoi cannot overflow here: RunRssCommand allows nine digits at most, and 999999999
        // is below the 32-bit limit of 2147483647.
        if (!call.Run(RequestKind::RssFilterDelete, args::FilterId{std::stoi(filterId)}))
            return call.FailureExit();
        if (!context.options().json) context.out() << "filter " << filterId << " removed\n";
        return kExitOk;
    });
}

}  // namespace

int RunRssCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    // With no arguments this is empty, matches no subcommand and ends in the usage error at the
    // bottom.
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "feeds" && args.size() == 1) return Feeds(context);
    if (sub == "filters" && args.size() == 1) return Filters(context);
    if ((sub == "items" || sub == "remove") && args.size() == 2) {
        // Items and Remove convert the id with std::stoll, which throws on text that does not
        // start with a number, so the check has to come first.
        if (!IsDecimalId(args[1])) return context.UsageError("a feed id is a number");
        return sub == "items" ? Items(context, args[1]) : Remove(context, args[1]);
    }
    if (sub == "add" && args.size() == 3) {
        if (args[1].empty() || args[2].empty()) {
            return context.UsageError("rss add needs a title and a URL");
        }
        return Add(context, args[1], args[2]);
    }
    // An empty name is not caught separately; it falls through to the general usage text.
    if (sub == "filter-add" && args.size() == 2 && !args[1].empty()) {
        return FilterAdd(context, args[1]);
    }
    // 'filter-set' needs at least one setting after the id, while 'filter-remove' takes the id
    // alone.
    if ((sub == "filter-set" && args.size() >= 3) || (sub == "filter-remove" && args.size() == 2)) {
        if (!IsDecimalId(args[1]) || args[1].size() > 9) {
            return context.UsageError("a filter id is a number");
        }
        if (sub == "filter-remove") return FilterRemove(context, args[1]);
        // The settings start at the third argument, after the subcommand and the id. They are not
        // checked here: ApplySetting judges them once the filter has been read.
        return FilterSet(context, args[1], {args.begin() + 2, args.end()});
    }
    return context.UsageError(
        "rss wants 'feeds', 'items FEED_ID', 'add TITLE URL', 'remove FEED_ID', 'filters', "
        "'filter-add NAME', 'filter-set FILTER_ID KEY=VALUE...' or 'filter-remove FILTER_ID'");
}

}  // namespace tandrel::cli
