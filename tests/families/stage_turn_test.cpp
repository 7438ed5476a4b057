// The turn protocol every periodic list goes through: one request at a time, the turn back after
// anything that did not go out, a stored reply applied once.

#include <gtest/gtest.h>

#include "api/families/search_fetch_turn.h"
#include "api/families/stage_turn.h"

namespace tandrel {
namespace {

TEST(StageTurnTest, ARequestGoesOutOnlyFromIdleAndWhatDidNotGoOutGivesTheTurnBack) {
    struct Case {
        const char* name;
        RefreshStage before;
        bool sent;  // what the request did
        TurnOutcome outcome;
        RefreshStage after;
        int tries;  // how often the request was made
    };
    const Case cases[] = {
        {"posted", RefreshStage::Idle, true, TurnOutcome::kSent, RefreshStage::Requested, 1},
        {"refused", RefreshStage::Idle, false, TurnOutcome::kNotSent, RefreshStage::Idle, 1},
        {"under way", RefreshStage::Requested, true, TurnOutcome::kBusy, RefreshStage::Requested,
         0},
        {"reply waiting", RefreshStage::Received, true, TurnOutcome::kBusy, RefreshStage::Received,
         0},
    };
    for (const Case& c : cases) {
        StageCounter stage;
        while (stage.value() != c.before)
            stage.Advance();
        int tries = 0;
        const TurnOutcome outcome = SendOnTurn(stage, [&] {
            ++tries;
            // The request sees its turn taken, as the parser of a posted reply does.
            EXPECT_EQ(stage.value(), RefreshStage::Requested) << c.name;
            return c.sent;
        });
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(stage.value(), c.after) << c.name;
        EXPECT_EQ(tries, c.tries) << c.name;
    }
}

TEST(StageTurnTest, AFailedRunThatStoredAReplyStillLeavesTheListIdle) {
    StageCounter stage;
    // Given up after the reply was stored: nobody applies it, so the turn must not wait for it.
    SendOnTurn(stage, [&] {
        stage.Advance();
        return false;
    });
    EXPECT_EQ(stage.value(), RefreshStage::Idle);
}

TEST(StageTurnTest, AStoredReplyIsAppliedOnce) {
    StageCounter stage;
    int applied = 0;
    EXPECT_FALSE(ApplyOnTurn(stage, [&] { ++applied; }));
    stage.Advance();  // requested
    EXPECT_FALSE(ApplyOnTurn(stage, [&] { ++applied; }));
    stage.Advance();  // received
    EXPECT_TRUE(ApplyOnTurn(stage, [&] {
        ++applied;
        EXPECT_EQ(stage.value(), RefreshStage::Applying);
    }));
    EXPECT_FALSE(ApplyOnTurn(stage, [&] { ++applied; }));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(stage.value(), RefreshStage::Idle);
}

TEST(SearchFetchTurnTest, ARefusedFetchLeavesTheSearchReadyForTheNextPoll) {
    Guarded<SearchState> searches;
    searches.Write([](SearchState& state) {
        SearchEntry& entry = state.entries.emplace_back();
        entry.keyword = u"ubuntu";
    });
    const auto stage = [&] {
        return searches.Read([](const SearchState& s) { return s.Find(u"ubuntu")->stage; });
    };
    SearchFetchTurn turn(searches, args::SearchResults{u"ubuntu", {}, {}, {}, {}}, true);
    EXPECT_EQ(SendOnTurn(turn, [] { return false; }), TurnOutcome::kNotSent);
    EXPECT_EQ(stage(), SearchStage::Idle);
    EXPECT_EQ(SendOnTurn(turn, [] { return true; }), TurnOutcome::kSent);
    EXPECT_EQ(stage(), SearchStage::Requested);
    EXPECT_EQ(SendOnTurn(turn, [] { return true; }), TurnOutcome::kBusy);

    // A search gone from the list has no turn to take.
    SearchFetchTurn gone(searches, args::SearchResults{u"gone", {}, {}, {}, {}}, true);
    EXPECT_EQ(SendOnTurn(gone, [] { return true; }), TurnOutcome::kBusy);
}

TEST(SearchFetchTurnTest, AFinishedSearchIsFetchedAgainOnlyForWhatItDoesNotShow) {
    Guarded<SearchState> searches;
    searches.Write([](SearchState& state) {
        SearchEntry& entry = state.entries.emplace_back();
        entry.keyword = u"ubuntu";
        entry.finished = true;
        entry.stage = SearchStage::Finished;
        entry.filter = u"iso";
    });
    struct Case {
        const char* name;
        std::u16string filter;
        bool shownHere;
        TurnOutcome outcome;
    };
    const Case cases[] = {
        {"as shown", u"iso", true, TurnOutcome::kBusy},
        {"another filter", u"dvd", true, TurnOutcome::kSent},
        {"shown elsewhere", u"iso", false, TurnOutcome::kSent},
    };
    for (const Case& c : cases) {
        searches.Write([](SearchState& s) { s.Find(u"ubuntu")->stage = SearchStage::Finished; });
        SearchFetchTurn turn(searches, args::SearchResults{u"ubuntu", c.filter, {}, {}, {}},
                             c.shownHere);
        EXPECT_EQ(SendOnTurn(turn, [] { return true; }), c.outcome) << c.name;
    }
}

}  // namespace
}  // namespace tandrel
