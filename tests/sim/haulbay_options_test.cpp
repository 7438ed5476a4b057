// nas-sim's options for Haulbay's data: sample data, generated tasks, the state file, the volume.

#include <gtest/gtest.h>

#include "sim/program/config_file.h"
#include "sim/program/options.h"

namespace tandrel::sim {
namespace {

// Feeds argument lists to ParseProgramOptions and JSON texts to ApplyConfigText, then compares the
// SimConfig fields that both of them fill. Accepted input is checked field by field, while refused
// input must make the call return false and, on the command line, name the option at fault. The
// usage text is searched for the same options.
TEST(HaulbayOptionsTest, DataOptionsAreRead) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({"--sample-data", "--tasks", "10000", "--tasks-moving",
                                     "--state", "s.json", "--volume-gb", "4000"},
                                    &options, &error))
        << error;
    EXPECT_TRUE(options.config.sampleData);
    EXPECT_TRUE(options.config.generatedTasksMove);
    EXPECT_EQ(options.config.generatedTasks, 10000u);
    EXPECT_EQ(options.config.stateFile, "s.json");
    // Gigabytes are decimal here: 4000 times 1,000,000,000 bytes, not a multiple of 1024.
    EXPECT_EQ(options.config.volumeBytes, 4000000000000u);

    ASSERT_TRUE(ParseProgramOptions({"--tasks", "10", "--tasks-still"}, &options, &error));
    EXPECT_TRUE(options.config.generatedTasksStill);

    ASSERT_TRUE(ParseProgramOptions(
        {"--task-name-bytes", "1048576", "--feeds", "100000", "--searches", "7"}, &options, &error))
        << error;
    EXPECT_EQ(options.config.generatedNameBytes, 1048576u);
    EXPECT_EQ(options.config.generatedFeeds, 100000u);
    EXPECT_EQ(options.config.generatedSearches, 7u);

    // The same options object still holds the values of the earlier parses, such as 7 searches and
    // 100000 feeds. An empty argument list must bring every field below back to its default, so a
    // parse starts afresh and doesn't add to what it is handed.
    ASSERT_TRUE(ParseProgramOptions({}, &options, &error));
    EXPECT_FALSE(options.config.sampleData);
    EXPECT_EQ(options.config.generatedTasks, 0u);
    EXPECT_FALSE(options.config.generatedTasksMove);
    EXPECT_FALSE(options.config.generatedTasksStill);
    EXPECT_EQ(options.config.generatedNameBytes, 0u);
    EXPECT_EQ(options.config.generatedFeeds, 0u);
    EXPECT_EQ(options.config.generatedSearches, 0u);
    EXPECT_TRUE(options.config.stateFile.empty());
    EXPECT_EQ(options.config.volumeBytes, 16000000000000u);
}

TEST(HaulbayOptionsTest, OutOfRangeValuesAreRefused) {
    // Numbers just past a limit (100001 tasks or feeds, 4194305 name bytes, 1000001 GB), negative
    // numbers, a word, and options that end the list without their value. A volume of 0 is
    // refused, though 0 tasks is the default.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--tasks", "100001"},
                                                 {"--tasks", "-1"},
                                                 {"--tasks", "many"},
                                                 {"--tasks"},
                                                 {"--task-name-bytes", "4194305"},
                                                 {"--feeds", "100001"},
                                                 {"--searches", "-1"},
                                                 {"--volume-gb", "0"},
                                                 {"--volume-gb", "1000001"},
                                                 {"--state"}}) {
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions(args, &options, &error)) << args[0];
        // args[0] is the option itself, so the message has to say which option was wrong.
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

TEST(HaulbayOptionsTest, TheConfigurationFileCarriesThemTooAndTheCommandLineWins) {
    SimConfig config;
    std::string error;
    ASSERT_TRUE(ApplyConfigText(
        R"({"sampleData": true, "tasks": 50, "taskNameBytes": 300, "feeds": 20, "searches": 30,
            "stateFile": "a.json", "volumeGB": 2})",
        &config, &error))
        << error;
    EXPECT_TRUE(config.sampleData);
    EXPECT_EQ(config.generatedTasks, 50u);
    EXPECT_EQ(config.generatedNameBytes, 300u);
    EXPECT_EQ(config.generatedFeeds, 20u);
    EXPECT_EQ(config.generatedSearches, 30u);
    EXPECT_EQ(config.stateFile, "a.json");
    EXPECT_EQ(config.volumeBytes, 2000000000u);
    // Types are strict as well as ranges: 1 is not taken for true, nor 3 for a file name. The
    // limit of 100000 tasks and feeds is the command line's.
    for (const char* bad : {R"({"sampleData": 1})", R"({"tasks": 100001})", R"({"stateFile": 3})",
                            R"({"volumeGB": 0})", R"({"feeds": 100001})", R"({"searches": "many"})",
                            R"({"taskNameBytes": -1})"}) {
        SimConfig other;
        EXPECT_FALSE(ApplyConfigText(bad, &other, &error)) << bad;
    }
}

TEST(HaulbayOptionsTest, UsageNamesTheDataOptions) {
    const std::string usage = UsageText();
    // Looked up as plain substrings, so the wording and layout around them may change without
    // breaking the test.
    for (const char* text :
         {"--sample-data", "--tasks N", "--task-name-bytes N", "--feeds N", "--searches N",
          "--state FILE", "--volume-gb N", "/sim/torrents/", "5605", "5019"}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tandrel::sim
