// Preferences and the weekly schedule of the download application.

#include <ostream>
#include <string>

#include "api/bodies/pref_bodies.h"
#include "api/families/pref_fields.h"
#include "api/families/pref_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/cli_output.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/commands/pref_settings.h"
#include "tools/tandrel-cli/commands/schedule_settings.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// Sunday is row 0 of the schedule's week. These names are both the row labels in text output and
// the keys in JSON, so their order must match the rows.
constexpr const char* kDayNames[kScheduleDays] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// What is wrong with the first of `assignments` that `apply` refuses, tried on a scratch record
// before the NAS is asked anything; nothing when all are fine.
template <class Record>
std::string FirstProblem(const std::vector<std::string>& assignments,
                         std::string (*apply)(Record&, const std::string&)) {
    // One scratch record takes all the assignments in turn, and is dropped afterwards. It holds
    // default values, not the NAS's, so only the verdict on each assignment matters here.
    Record probe;
    for (const std::string& a : assignments) {
        std::string problem = apply(probe, a);
        if (!problem.empty()) return problem;
    }
    return {};
}

void PutPrefs(CliContext& context, const DownloadPrefs& prefs, Json::Value& doc) {
    // The keys come from PrefFields() by way of PrefTexts, which is why the FindPrefField result
    // below is dereferenced without a null check.
    for (const auto& [key, value] : PrefTexts(prefs)) {
        if (!context.options().json) context.out() << key << "=" << TerminalText(value) << "\n";
        // Typed in JSON: flags as booleans, numbers as numbers, folders as texts.
        const PrefField& field = *FindPrefField(key);
        switch (field.kind) {
            case PrefKind::kFlag:
                doc["prefs"][key] = prefs.*field.flag;
                break;
            case PrefKind::kNumber:
                doc["prefs"][key] = static_cast<Json::Int64>(prefs.*field.number);
                break;
            case PrefKind::kFolder:
                doc["prefs"][key] = value;
                break;
        }
    }
}

// The "kind" word that 'prefs keys' gives in JSON.
const char* KindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::kFlag:
            return "flag";
        case PrefKind::kNumber:
            return "number";
        case PrefKind::kFolder:
            return "folder";
    }
    // Reached only by a value outside the three kinds; the row would then carry an empty kind.
    return "";
}

// The keys "prefs set" takes and what each takes; asks the NAS nothing.
int PrefsKeys(CliContext& context) {
    // No NasCall is involved, so this command fills in "command" and "ok" and writes the JSON
    // document itself.
    Json::Value doc;
    doc["command"] = "prefs keys";
    doc["ok"] = true;
    doc["keys"] = Json::Value(Json::arrayValue);
    for (const PrefField& field : PrefFields()) {
        // ApplyPrefSetting refuses these fields, so listing them would offer keys that 'prefs set'
        // rejects.
        if (!field.editable) continue;
        const std::string key(field.key);
        if (!context.options().json) context.out() << key << ": " << PrefValuesTaken(field) << "\n";
        Json::Value row;
        row["key"] = key;
        row["kind"] = KindName(field.kind);
        // Flags have no range, so their rows have no "lowest" or "highest".
        if (field.kind != PrefKind::kFlag) {
            // Folders: their length in characters.
            row["lowest"] = static_cast<Json::Int64>(field.lowest);
            row["highest"] = static_cast<Json::Int64>(field.highest);
        }
        doc["keys"].append(row);
    }
    if (context.options().json) WriteJson(context.out(), doc);
    return kExitOk;
}

int PrefsGet(CliContext& context) {
    return RunWithNas(context, "prefs get", [&](NasCall& call, Json::Value& doc) {
        PreferencesRecord record;
        // A failed request returns before PutPrefs, so no default values are shown as if they were
        // the NAS's.
        if (!call.Run(RequestKind::GetPref, {}, &record)) return call.FailureExit();
        PutPrefs(context, record.prefs, doc);
        return kExitOk;
    });
}

int PrefsSet(CliContext& context, const std::vector<std::string>& assignments) {
    if (assignments.empty()) return context.UsageError("prefs set needs KEY=VALUE");
    // Checking before RunWithNas makes a bad assignment a usage error, and one bad assignment
    // among several stops them all.
    if (const std::string problem = FirstProblem<DownloadPrefs>(assignments, ApplyPrefSetting);
        !problem.empty()) {
        return context.UsageError(problem);
    }
    return RunWithNas(context, "prefs set", [&](NasCall& call, Json::Value& doc) {
        // set-pref sends every preference, so the others go back as the NAS has them.
        PreferencesRecord record;
        if (!call.Run(RequestKind::GetPref, {}, &record)) return call.FailureExit();
        // What the reply lacked reads as false, 0 or "": sent back, it would be set on the NAS.
        if (!record.prefsReplyComplete) {
            return call.Fail(
                "the NAS's preferences came back incomplete (get-pref lacked some of them); "
                "nothing was sent");
        }
        // The result can be ignored: FirstProblem has accepted these same texts, and the checks
        // depend on the field and the text, not on the record's current values. They are applied
        // in order, so when a key is given twice the later value wins.
        for (const std::string& a : assignments) {
            ApplyPrefSetting(record.prefs, a);
        }
        if (!call.Run(RequestKind::SetPref, args::Text{SetPrefBody(record.prefs)}))
            return call.FailureExit();
        // Shows the record that was sent; the preferences are not read again afterwards.
        PutPrefs(context, record.prefs, doc);
        return kExitOk;
    });
}

// Reads the schedule; the bundle's result is its last act's (the search sites), so the
// schedule's own flag decides.
bool ReadSchedule(NasCall& call, PreferencesRecord& record, int* exitCode) {
    call.session().RunRequest(RequestKind::PrefBundle, {}, &record, true);
    // `exitCode` is written only when this returns false. With the session still connected, the
    // missing schedule gets its own message; otherwise the exit comes from FailureExit().
    if (record.scheduleLoaded) return true;
    *exitCode = call.session().IsConnected()
                    ? call.Fail("the NAS did not give its download schedule")
                    : call.FailureExit();
    return false;
}

void PutSchedule(CliContext& context, const ScheduleRecord& s, Json::Value& doc) {
    // The JSON is filled in both output modes; the text lines are added only when JSON was not
    // asked for.
    Json::Value& out = doc["schedule"];
    out["enable_scheduler"] = s.schedulerEnabled;
    out["enable_max_download_speed"] = s.downloadLimitEnabled;
    out["max_download_speed"] = static_cast<Json::Int64>(s.downloadLimit);
    out["enable_max_upload_speed"] = s.uploadLimitEnabled;
    out["max_upload_speed"] = static_cast<Json::Int64>(s.uploadLimit);
    const bool text = !context.options().json;
    std::ostream& o = context.out();
    if (text) {
        o << "enable_scheduler=" << (s.schedulerEnabled ? "true" : "false")
          << "\nenable_max_download_speed=" << (s.downloadLimitEnabled ? "true" : "false")
          << "\nmax_download_speed=" << s.downloadLimit
          << "\nenable_max_upload_speed=" << (s.uploadLimitEnabled ? "true" : "false")
          << "\nmax_upload_speed=" << s.uploadLimit
          << "\nmodes: 1 default speed, 2 limited speed, 3 stop all, 4 seeding only\n"
             "     hour 0 to 23\n";
    }
    // One pass over the week builds each day's JSON array and prints its text row, so both show
    // the hours in the same order.
    for (size_t d = 0; d < kScheduleDays; ++d) {
        Json::Value hours(Json::arrayValue);
        if (text) o << kDayNames[d] << ":  ";
        for (size_t h = 0; h < kScheduleHours; ++h) {
            hours.append(static_cast<Json::Int64>(s.week[d][h]));
            // A space follows each hour except the last, which ends the row: with 24 hours, hours
            // 0 to 22 get a space and hour 23 gets the newline.
            if (text) o << s.week[d][h] << (h + 1 < kScheduleHours ? " " : "\n");
        }
        out[kDayNames[d]] = hours;
    }
}

int ScheduleGet(CliContext& context) {
    return RunWithNas(context, "schedule get", [&](NasCall& call, Json::Value& doc) {
        PreferencesRecord record;
        int exitCode = kExitOk;
        // ReadSchedule has already set the exit code for this failure, so it is passed on
        // unchanged.
        if (!ReadSchedule(call, record, &exitCode)) return exitCode;
        PutSchedule(context, record.schedule, doc);
        return kExitOk;
    });
}

int ScheduleSet(CliContext& context, const std::vector<std::string>& assignments) {
    if (assignments.empty()) return context.UsageError("schedule set needs KEY=VALUE");
    // As in PrefsSet, all assignments are tried on a scratch record first, so a refused one ends
    // the command before any request is made.
    if (const std::string problem = FirstProblem<ScheduleRecord>(assignments, ApplyScheduleSetting);
        !problem.empty()) {
        return context.UsageError(problem);
    }
    return RunWithNas(context, "schedule set", [&](NasCall& call, Json::Value& doc) {
        // The schedule goes whole, so what is not named goes back as the NAS has it.
        PreferencesRecord record;
        int exitCode = kExitOk;
        if (!ReadSchedule(call, record, &exitCode)) return exitCode;
        if (!record.scheduleReplyComplete) {
            return call.Fail(
                "the NAS's download schedule came back incomplete (settings or hours were "
                "missing); nothing was sent");
        }
        // FirstProblem has run the same texts through the same function in the same order, so the
        // results are not looked at again. This must stay after the completeness check, which
        // judges what the NAS sent.
        for (const std::string& a : assignments) {
            ApplyScheduleSetting(record.schedule, a);
        }
        if (!call.Run(RequestKind::SchedulerSet, args::Text{ComposeScheduleBody(record.schedule)}))
            return call.FailureExit();
        // Printed from the record that was sent, and only once the request has succeeded.
        PutSchedule(context, record.schedule, doc);
        return kExitOk;
    });
}

}  // namespace

int RunPrefsCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    if (!args.empty() && args[0] == "get" && args.size() == 1) return PrefsGet(context);
    if (args.size() == 1 && args[0] == "keys") return PrefsKeys(context);
    // 'set' with nothing after it still goes to PrefsSet, which answers with the more exact "needs
    // KEY=VALUE". Extra words after 'get' or 'keys' match no branch and reach the general usage
    // error.
    if (!args.empty() && args[0] == "set") {
        return PrefsSet(context, std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return context.UsageError("prefs wants 'get', 'keys' or 'set KEY=VALUE...'");
}

// Dispatches like RunPrefsCommand: 'get' must stand alone, while 'set' passes on whatever follows
// it, even an empty list, for ScheduleSet to judge.
int RunScheduleCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    if (args.size() == 1 && args[0] == "get") return ScheduleGet(context);
    if (!args.empty() && args[0] == "set") {
        return ScheduleSet(context, std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return context.UsageError("schedule wants 'get' or 'set KEY=VALUE...'");
}

}  // namespace tandrel::cli
