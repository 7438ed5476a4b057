// get-pref read through the table of preference fields: what set-pref sends comes back as the
// same record, and each member that is missing or of another type reads as its field says.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <string>

#include "api/bodies/pref_bodies.h"
#include "api/families/pref_fields.h"
#include "core/text/text_codec.h"
#include "tests/api/pref_patterns.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RunAct;

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The get-pref reply a NAS holding what `body` set would give: folders as texts, "true" and
// "false" as booleans, the rest as numbers.
std::string ReplyOfBody(const std::string& body) {
    Json::Value reply;
    reply["success"] = true;
    std::size_t start = 0;
    for (std::size_t end = body.find('&'); end != std::string::npos;
         start = end + 1, end = body.find('&', start)) {
        const std::string pair = PercentDecoded(body.substr(start, end - start));
        const std::size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        const std::string value = pair.substr(eq + 1);
        if (key == "default_dl_dir" || key == "watch_dir") {
            reply[key] = value;
        } else if (value == "true" || value == "false") {
            reply[key] = value == "true";
        } else {
            reply[key] = static_cast<Json::Int64>(std::stoll(value));
        }
    }
    return Json::writeString(Json::StreamWriterBuilder(), reply);
}

TEST(PrefFieldsReadTest, WhatSetPrefSendsReadsBackAsTheSameRecord) {
    std::vector<DownloadPrefs> records;
    for (int k = 0; k < testing::kPrefPatterns; ++k) {
        records.push_back(testing::PatternRecord(k));
    }
    DownloadPrefs edges = testing::PatternRecord(1);
    edges.defaultFolder = u"/Download/A & B+C=D%E#F?G\u4e0b\U0001F600";
    edges.watchFolder.clear();
    edges.port = -1;
    edges.maxConnections = 9223372036854775807;
    records.push_back(edges);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string body = ToUtf8(SetPrefBody(records[i]));
        auto session = test::ConnectedSession();
        PreferencesRecord read;
        ASSERT_TRUE(
            RunAct(*session, RequestKind::GetPref, ActRun{ReplyOfBody(body), &read})->success);
        EXPECT_EQ(read.prefs, records[i]) << "record " << i << ": " << body;
    }
}

TEST(PrefFieldsReadTest, AMemberMissingOrOfAnotherTypeReadsAsItsFieldSays) {
    // Every flag on, every number and folder set: a member read as false, 0 or "" shows.
    DownloadPrefs held = testing::PatternRecord(0);
    Json::Value full;
    full["success"] = true;
    for (const PrefField& field : PrefFields()) {
        const std::string key(field.key);
        switch (field.kind) {
            case PrefKind::kFlag:
                held.*field.flag = true;
                full[key] = true;
                break;
            case PrefKind::kNumber:
                full[key] = static_cast<Json::Int64>(held.*field.number);
                break;
            case PrefKind::kFolder:
                full[key] = ToUtf8(held.*field.folder);
                break;
        }
    }
    for (const PrefField& field : PrefFields()) {
        const std::string key(field.key);
        // A flag as a number, a number as a text, a folder as a number.
        Json::Value otherType =
            field.kind == PrefKind::kNumber ? Json::Value("12") : Json::Value(1);
        for (const bool missing : {true, false}) {
            SCOPED_TRACE(key + (missing ? " missing" : " of another type"));
            Json::Value reply = full;
            if (missing) {
                reply.removeMember(key);
            } else {
                reply[key] = otherType;
            }
            DownloadPrefs expected = held;
            switch (field.kind) {
                case PrefKind::kFlag:
                    // Flags of later versions keep what the record held; the others read false.
                    if (!field.keptWhenAbsent) expected.*field.flag = false;
                    break;
                case PrefKind::kNumber:
                    expected.*field.number = 0;
                    break;
                case PrefKind::kFolder:
                    (expected.*field.folder).clear();
                    break;
            }
            auto session = test::ConnectedSession();
            PreferencesRecord read;
            read.prefs = held;
            RunAct(*session, RequestKind::GetPref,
                   ActRun{Json::writeString(Json::StreamWriterBuilder(), reply), &read});
            EXPECT_EQ(read.prefs, expected);
        }
    }
}

}  // namespace
}  // namespace tandrel
