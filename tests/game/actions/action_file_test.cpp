// Reading action files: every broken entry is named with its key before anything runs; good entries
// run through the same action functions as the screens.
#include <gtest/gtest.h>

#include "actions/ActionFile.h"
#include "game/world/WorldFixture.h"

namespace {

using Actions::ActionFileError;
using Actions::ParseActions;
using nlohmann::json;

// Feeds hand-written JSON to ParseActions, checking what it rejects and the order it returns, then
// runs parsed entries in a started campus. Parsing needs no campus, as the first two tests show,
// so a broken plan fails before any entry can act. Running goes one entry at a time through
// RunEntry, which reports a refusal as text, and each entry meets the campus as the earlier ones
// left it.
TEST(ActionFile, RefusesBrokenEntriesNamingTheEntryAndKey) {
    struct Case {
        const char* text;
        const char* mustSay;
    };
    // mustSay is a substring of the message, so short ones pin only the key and leave the wording
    // free. Entries count from zero: the BuildRoom without a room comes second and is reported as
    // entry 1.
    const Case cases[] = {
        {R"({"at": 0})", "expected a list"},
        {R"([3])", "entry 0: expected an object"},
        {R"([{"action": "BuildBuilding", "building": 5, "index": 0}])", "entry 0, key \"at\": missing"},
        {R"([{"at": -1, "action": "BuildBuilding", "building": 5, "index": 0}])", "entry 0, key \"at\""},
        {R"([{"at": "noon", "action": "BuildBuilding", "building": 5, "index": 0}])", "entry 0, key \"at\""},
        {R"([{"at": 1}])", "entry 0, key \"action\""},
        {R"([{"at": 1, "action": "Fly"}])", "unknown action \"Fly\""},
        {R"([{"at": 1, "action": "BuildBuilding", "building": 5, "index": 0},
             {"at": 2, "action": "BuildRoom", "building": 5, "index": 0}])", "entry 1, key \"room\": missing"},
        {R"([{"at": 1, "action": "BuildBuilding", "building": "shop", "index": 0}])",
         "entry 0, key \"building\": expected a whole number"},
        {R"([{"at": 1, "action": "BuildBuilding", "building": 1.5, "index": 0}])", "key \"building\""},
        {R"([{"at": 1, "action": "OpenBox", "box": 1, "pay": "gold"}])", "key \"pay\": \"gold\" is not one of"},
        {R"([{"at": 1, "action": "OpenBox", "box": 1, "pay": 2}])", "key \"pay\": expected a text"},
        {R"([{"at": 1, "action": "Hire", "role": 4, "building": 0, "bulding": 0}])",
         "key \"bulding\": not an argument of Hire"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Only ActionFileError is caught below. A call that returns reaches ADD_FAILURE, and
            // another exception type escapes and fails the test.
            ParseActions(json::parse(c.text), "plan.json");
            ADD_FAILURE() << "accepted";
        } catch (const ActionFileError& e) {
            EXPECT_NE(std::string(e.what()).find("plan.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mustSay), std::string::npos) << e.what();
        }
    }
}

TEST(ActionFile, OrdersEntriesByHourKeepingFileOrderWithinAnHour) {
    auto entries = ParseActions(json::parse(R"([
        {"at": 2, "action": "Hire", "role": 4, "building": 0},
        {"at": 1, "action": "Dismiss", "role": 4, "building": 0},
        {"at": 2, "action": "Dismiss", "role": 4, "building": 0}])"),
                                "plan.json");
    ASSERT_EQ(entries.size(), 3u);
    // index is the place in the file, not in the sorted list. Hours 2, 1, 2 sort to 1, 2, 2, which
    // gives 1, 0, 2; a sort that is not stable could swap the last two.
    EXPECT_EQ(entries[0].index, 1u);
    EXPECT_EQ(entries[1].index, 0u);
    EXPECT_EQ(entries[2].index, 2u);
    EXPECT_EQ(Actions::Describe(entries[1]), "Hire role=4 building=0");
}

class ActionFileRun : public world_test::WorldTest {};

TEST_F(ActionFileRun, PrintsDoneOrTheRefusal) {
    StartCampus();
    auto entries = ParseActions(json::parse(R"([
        {"at": 0, "action": "BuildBuilding", "building": 5, "index": 0},
        {"at": 0, "action": "BuildBuilding", "building": 5, "index": 0},
        {"at": 0, "action": "BuildRoom", "building": 2, "index": 0, "room": 2},
        {"at": 0, "action": "LevelUpItem", "building": 2, "index": 0, "room": 0, "item": 1},
        {"at": 0, "action": "BuildBuilding", "building": 99, "index": 0}])"),
                                "plan.json");
    std::vector<std::string> lines;
    for (const auto& e : entries) lines.push_back(Actions::RunEntry(e));
    // The lines depend on running in order: the first entry pays 800 and takes the place, so the
    // identical second one is refused as built.
    EXPECT_EQ(lines, (std::vector<std::string>{"done (paid 800.0)", "refused: built", "refused: not next",
                                               "done (paid 10.0, level 1)", "refused: unknown id"}));
}

}  // namespace
