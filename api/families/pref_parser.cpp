// get-pref (7, first act of 8) and torrent-scheduler-get (second act of 8), into the caller's
// PreferencesRecord.

#include <array>
#include <cstdint>

#include "api/families/act_parsers.h"
#include "api/families/pref_fields.h"
#include "api/families/pref_records.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

// Missing members and members of another type read as false and 0.
bool ReadBool(const reply::Node& r, const char* name) {
    return reply::Bool(reply::Get(r, name)).value_or(false);
}

std::int64_t ReadInt(const reply::Node& r, const char* name) {
    return reply::Int(reply::Get(r, name)).value_or(0);
}

// A missing member, or one of another type, reads as false, 0 or "" unless the field keeps its
// value then.
void ReadField(const reply::Node& r, const PrefField& field, const reply::TextDecoder& text,
               DownloadPrefs& p) {
    const reply::Node member = reply::Get(r, field.key);
    switch (field.kind) {
        case PrefKind::kFlag:
            if (const auto flag = reply::Bool(member)) {
                p.*field.flag = *flag;
            } else if (!field.keptWhenAbsent) {
                // The record is not reset before a read, so without this a true from an earlier
                // reply would outlive the missing member.
                p.*field.flag = false;
            }
            return;
        case PrefKind::kNumber:
            p.*field.number = reply::Int(member).value_or(0);
            return;
        case PrefKind::kFolder:
            p.*field.folder = text.Utf8(member);
            // The cut comes after decoding because the limit counts UTF-16 units, not the bytes of
            // the reply.
            reply::CutToUnits(p.*field.folder, static_cast<std::size_t>(field.highest));
            return;
    }
}

// Every member ReadField takes is there with its kind's type.
bool PrefsComplete(const reply::Node& r) {
    for (const PrefField& field : PrefFields()) {
        // The push and watch flags are skipped here, so a reply with neither still counts as
        // complete.
        if (field.keptWhenAbsent) continue;
        const reply::Node member = reply::Get(r, field.key);
        const bool typed = field.kind == PrefKind::kFlag     ? reply::Bool(member).has_value()
                           : field.kind == PrefKind::kNumber ? reply::Int(member).has_value()
                                                             : member.isString();
        if (!typed) return false;
    }
    return true;
}

constexpr std::array<const char*, kScheduleDays> kDayNames = {"sun", "mon", "tue", "wed",
                                                              "thu", "fri", "sat"};

// Stricter than FillSchedule, which puts false or 0 for whatever is missing: here one absent flag
// or one hour of another type fails the whole reply. Hours beyond kScheduleHours are ignored in
// both.
bool ScheduleComplete(const reply::Node& r) {
    for (const char* flag :
         {"enable_scheduler", "enable_max_download_speed", "enable_max_upload_speed"}) {
        if (!reply::Bool(reply::Get(r, flag))) return false;
    }
    for (const char* number : {"max_download_speed", "max_upload_speed"}) {
        if (!reply::Int(reply::Get(r, number))) return false;
    }
    for (const char* day : kDayNames) {
        const reply::Node hours = reply::Array(r, day);
        // The loop below sees only the elements that are there, so a day of 23 well-typed hours
        // would pass without this count.
        if (reply::TakenCount(hours) < kScheduleHours) return false;
        bool typed = true;
        reply::ForEachTaken(hours, [&](std::size_t hour, const reply::Node& value) {
            // A return here would leave only the lambda, so the failure is carried out through
            // `typed`.
            if (hour < kScheduleHours && !reply::Int(value)) typed = false;
        });
        if (!typed) return false;
    }
    return true;
}

void FillSchedule(const reply::Node& r, ScheduleRecord& s) {
    s.schedulerEnabled = ReadBool(r, "enable_scheduler");
    s.downloadLimitEnabled = ReadBool(r, "enable_max_download_speed");
    s.downloadLimit = ReadInt(r, "max_download_speed");
    s.uploadLimitEnabled = ReadBool(r, "enable_max_upload_speed");
    s.uploadLimit = ReadInt(r, "max_upload_speed");
    for (std::size_t day = 0; day < kScheduleDays; ++day) {
        std::array<std::int64_t, kScheduleHours>& row = s.week[day];
        // A short or missing array leaves the later hours unwritten: with 20 values, hours 20 to
        // 23 stay 0 instead of keeping what the record held before.
        row.fill(0);
        reply::Node hours = reply::Array(r, kDayNames[day]);
        reply::ForEachTaken(hours, [&](std::size_t hour, const reply::Node& value) {
            // The bound keeps a longer array from writing past the end of the row.
            if (hour < kScheduleHours) row[hour] = reply::Int(value).value_or(0);
        });
    }
}

}  // namespace

// Updates the caller's record in place, because the fields marked keptWhenAbsent need the value
// they had before. An output of another type, or none, gives a null record and the reply is
// dropped.
void ParseDownloadPrefs(ApiRequest& request) {
    auto* record = dynamic_cast<PreferencesRecord*>(request.output);
    if (!record || !request.success) return;
    const reply::TextDecoder text(request.session->settings().ansiCodePage);
    const reply::Node root = request.transfer->replyJson.root();
    // Judged from the reply itself: once ReadField has run, a missing number and a sent 0 look the
    // same in the record.
    record->prefsReplyComplete = PrefsComplete(root);
    for (const PrefField& field : PrefFields()) {
        ReadField(root, field, text, record->prefs);
    }
    // Set after an incomplete reply too; prefsReplyComplete tells the two cases apart.
    record->prefsLoaded = true;
}

// Feeds two places under different conditions. The session's copy is replaced only by a complete
// reply of a successful request, so a partial one leaves the last good schedule standing. The
// caller's record is filled from an incomplete reply as well, with scheduleReplyComplete saying
// which it was.
void ParseSchedule(ApiRequest& request) {
    const reply::Node root = request.transfer->replyJson.root();
    const bool complete = ScheduleComplete(root);
    // Every complete schedule read is kept for the session (the Speed tab's limits), also when
    // nobody asked for a record.
    if (request.success && complete && request.session) {
        // Filled before Write, so the lock is held only for the copy.
        ScheduleRecord seen;
        FillSchedule(root, seen);
        request.session->records().schedule().Write([&](KnownSchedule& known) {
            // The flag and the schedule change under one lock, so a reader that finds `known` true
            // also finds the schedule it stands for.
            known.known = true;
            known.schedule = seen;
        });
    }
    auto* record = dynamic_cast<PreferencesRecord*>(request.output);
    if (!record) return;
    record->scheduleReplyComplete = complete;
    FillSchedule(root, record->schedule);
    record->scheduleLoaded = true;
}

}  // namespace tandrel
