/*
 * Checks that ValidateContent accepts the shipped assets and refuses damaged copies of them with
 * an engine::ContentError. Each damaged case copies the asset tree into a TempDir, edits or
 * removes a few files, and then builds a Game whose assetsRoot is the copy. ValidateContent takes
 * no arguments, so that Game is what points it at the copy, and the edit has to be on disk before
 * the Game is built. The tests then look at the error's file, key or message, so that a refusal
 * for an unrelated reason does not pass for the expected one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "config/ContentValidator.h"
#include "engine/core/ContentError.h"
#include "foundation/Game.h"
#include "game/config/ConfigFixture.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

namespace {

// A file that cannot be opened gives an empty string and no error. The callers notice it later,
// when their search finds nothing or the JSON parser throws.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A copy of the shipped assets in which the first item of the QingBei scene gets another id.
struct EditedScene {
    TempDir dir;
    explicit EditedScene(int newItemId) {
        std::filesystem::copy(CAMPUS_SOURCE_ASSETS, dir.Path(), std::filesystem::copy_options::recursive);
        auto file = dir.Path() / "scenes" / "QingBei.json";
        std::string text = ReadFile(file);
        std::smatch m;
        // The pattern needs "id" to come straight after "type" within the item, with whitespace of
        // any length between the tokens. Group 1 holds just the digits, so the edit leaves the
        // rest of the scene as it was.
        std::regex first(R"re("type"\s*:\s*"Item"\s*,\s*"id"\s*:\s*(\d+))re");
        // ADD_FAILURE and a plain return stand in for an ASSERT macro, which GoogleTest does not
        // allow in a constructor. The test body still runs afterwards, on an unedited copy.
        if (!std::regex_search(text, m, first)) {
            ADD_FAILURE() << "the QingBei scene has no item written as {\"type\": \"Item\", \"id\": n}";
            return;
        }
        // The match refers into text, so its position and length are read before the replacement
        // and m must not be used after it.
        text.replace(m.position(1), m.length(1), std::to_string(newItemId));
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file is on disk before a Game reads it.
        std::ofstream(file) << text;
    }
};

TEST(ContentValidator, ShippedContentPasses) {
    Game game;
    auto lines = Ondo::Data::ValidateContent();
    const auto checks = Ondo::Data::ContentChecks();
    ASSERT_EQ(lines.size(), checks.size());
    // rfind with position 0 can match only at the start, which makes this a prefix test: line i
    // must begin with the name of check i and a colon. The size assertion above keeps lines[i] in
    // range.
    for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(lines[i].rfind(checks[i].name + ":", 0), 0u) << lines[i];
}

TEST(ContentValidator, ActionsPlayClipsTheAnimatorHas) {
    TempDir dir;
    config_test::CopyAssets(CAMPUS_SOURCE_ASSETS, dir);
    auto actions = config_test::ReadTable(dir, "actionConfig");
    actions[0]["aniName"] = "NoSuchClip";
    config_test::WriteTable(dir, "actionConfig", actions);
    Game game{GameOptions{.assetsRoot = dir.Path()}};
    // A try block is used instead of EXPECT_THROW because the error's file and key are checked
    // too. An exception of another type leaves the test body, and GoogleTest reports it as a
    // failure.
    try {
        Ondo::Data::ValidateContent();
        ADD_FAILURE() << "accepted an action without its clip";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(e.File().find("actionConfig.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.Key(), "aniName") << e.what();
    }
}

TEST(ContentValidator, SceneItemsMustBeKnownAndMatchTheInitialSave) {
    struct Case {
        int itemId;
        const char* why;
    };
    // The two ids reach different checks: 1999 fails the lookup in the item table, while 1001 gets
    // past it and fails the comparison with the initial save. The expected message tells the two
    // refusals apart.
    const Case cases[] = {{1999, "item id the item table lacks"}, {1001, "does not match the initial save's item"}};
    for (const auto& c : cases) {
        // Each pass starts from a fresh copy. It is declared before the Game and so destroyed
        // after it, which keeps the directory in place for the Game's whole life.
        EditedScene edited(c.itemId);
        GameOptions o;
        o.assetsRoot = edited.dir.Path();
        Game game(o);
        try {
            Ondo::Data::ValidateContent();
            ADD_FAILURE() << "accepted item " << c.itemId;
        } catch (const engine::ContentError& e) {
            EXPECT_NE(e.File().find("QingBei.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.Key(), "id") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// A campus without a scene: refused unless it cannot be reached yet.
TEST(ContentValidator, CampusesWithinReachNeedAScene) {
    // The same missing scene is tried with two star requirements: at 10 the campus counts as
    // within reach and validation throws, at 99999 it does not and validation passes.
    for (int needStar : {10, 99999}) {
        TempDir dir;
        std::filesystem::copy(CAMPUS_SOURCE_ASSETS, dir.Path(), std::filesystem::copy_options::recursive);
        auto maps = dir.Path() / "Config" / "mapConfig.json";
        auto rows = nlohmann::json::parse(ReadFile(maps));
        for (auto& r : rows)
            if (r["id"] == 2) r["needStar"] = needStar;
        std::ofstream(maps) << rows.dump();
        // The new list leaves out the scene of campus 2, the row whose needStar was changed above.
        // Both edits are needed to reach the rule under test.
        std::ofstream(dir.Path() / "scenes" / "build.json") << R"(["Start", "QingBei"])";
        GameOptions o;
        o.assetsRoot = dir.Path();
        Game game(o);
        if (needStar >= 99999)
            EXPECT_NO_THROW(Ondo::Data::ValidateContent());
        else
            EXPECT_THROW(Ondo::Data::ValidateContent(), engine::ContentError);
    }
}

}  // namespace

namespace {

// Every missing picture is named in one message, with the art table as the file.
TEST(ContentValidator, MissingPicturesAreNamed) {
    TempDir dir;
    std::filesystem::copy(CAMPUS_SOURCE_ASSETS, dir.Path(), std::filesystem::copy_options::recursive);
    // Two pictures from different folders are removed, so a validator that stopped at the first
    // gap would fail one of the message checks below.
    std::filesystem::remove(dir.Path() / "art" / "items" / "bed.svg");
    std::filesystem::remove(dir.Path() / "art" / "ui" / "money.svg");
    GameOptions o;
    o.assetsRoot = dir.Path();
    Game game(o);
    try {
        Ondo::Data::ValidateContent();
        ADD_FAILURE() << "missing pictures were accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(e.File().find("art/catalog.json"), std::string::npos) << e.File();
        EXPECT_NE(std::string(e.what()).find("\"items/bed\" is missing"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"ui/money\" is missing"), std::string::npos) << e.what();
    }
}

// A screen the game can open without its template is named, a popup and a row alike.
TEST(ContentValidator, MissingScreenTemplatesAreNamed) {
    TempDir dir;
    std::filesystem::copy(CAMPUS_SOURCE_ASSETS, dir.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.Path() / "ui" / "Schedule.json");
    std::filesystem::remove(dir.Path() / "ui" / "EarnBar.json");
    GameOptions o;
    o.assetsRoot = dir.Path();
    Game game(o);
    try {
        Ondo::Data::ValidateContent();
        ADD_FAILURE() << "missing screen templates were accepted";
    } catch (const engine::ContentError& e) {
        // Searching for both names as one string also fixes their order and separator. Schedule
        // comes before EarnBar, so sorting the list by name would break this test.
        EXPECT_NE(std::string(e.what()).find("screen templates missing: Schedule, EarnBar"), std::string::npos)
            << e.what();
    }
}

}  // namespace

TEST(ContentValidator, AdvertClipsAndPagesMustBeThere) {
    struct Case {
        const char* file;
        std::string from, to;
        const char* why;
    };
    // Each case swaps one piece of text: a clip name that does not exist, an empty clip name, and
    // an emptied description list. The last one moves the old entries under the key "x", so the
    // file still parses as JSON and only the missing descriptions can be refused.
    const Case cases[] = {
        {"Prefabs/AdsObjs/Cars/VCAR1.json", R"("aniArriveName": "VCAR1_come")", R"("aniArriveName": "VCAR1_gone")",
         "clip \"VCAR1_gone\" is not among"},
        {"Prefabs/AdsObjs/SchoolMasters/XiaoZhang.json", R"("aniArriveName": "XiaoZhang_dadianhua")",
         R"("aniArriveName": "")", "is not among the controller's clips"},
        {"ui/AD.json", R"("adDescList": [
            { "tip": "直升机降落在操场上")", R"("adDescList": [], "x": [
            { "tip": "直升机降落在操场上")", "the page has no descriptions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::filesystem::copy(CAMPUS_SOURCE_ASSETS, dir.Path(), std::filesystem::copy_options::recursive);
        auto file = dir.Path() / c.file;
        std::string text = ReadFile(file);
        const auto at = text.find(c.from);
        // The search is for exact text, spaces and line breaks included, so reformatting the asset
        // ends the test here. Going on would make replace throw, because npos lies past the end of
        // the text.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        std::ofstream(file) << text;
        GameOptions o;
        o.assetsRoot = dir.Path();
        Game game(o);
        try {
            Ondo::Data::ValidateContent();
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}
