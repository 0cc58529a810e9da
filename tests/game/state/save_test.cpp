/*
 * These tests store a save document as text, let the first Data() call load it, and then compare
 * the records in memory with what the store holds afterwards. Loading fills gaps from the initial
 * save, moves balances and times out of their old places, repairs values the tables do not allow,
 * and falls back to the backup when the document holds no game. The order inside a test matters:
 * NewGame first, then the clock and the stored documents, then the log capture, and Data() last,
 * because loading already logs and writes. Later tests make the store refuse writes, query the
 * records, break the initial save itself and check the text form of times.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/store/Database.h"
#include "engine/store/Sql.h"
#include "foundation/Global.h"
#include "game/state/StateFixture.h"
#include "state/OfflineTime.h"
#include "state/SaveData.h"
#include "support/LogCapture.h"

using namespace Ondo::Data;
using Constant::BuildingID;
using Constant::MapID;
using Constant::RoomID;
using nlohmann::json;
using state_test::EventCount;
using state_test::InitSave;

namespace {

// A played game: the initial save with the start money already moved into the balance.
json PlayedSave() {
    // The initial save keeps its start money per campus, 1000 in the first and 500 in the second.
    // Left there, a load would add it to the balance of 50, so both are set to 0.
    json doc = InitSave();
    doc["money"] = 50;
    for (auto& map : doc["maps"]) map["money"] = 0;
    return doc;
}

class SaveTest : public state_test::StateTest {
protected:
    // Writes to the store directly, past the data manager, so it must run before the Data() call
    // that is meant to load the document. ASSERT_TRUE needs a void function, and on failure it
    // leaves this helper, not the calling test.
    void StoreDoc(const json& doc) { ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, doc.dump())); }
};

// Keys for kept text contain the time of the load, so a test that reads such a key has to call
// FixClock before its first Data() call.
class SaveCorruptTest : public SaveTest {
protected:
    // The key the unreadable text goes to, for the fixed clock below.
    static constexpr const char* kAside = "SaveData.corrupt.20260102T030405Z";
    void FixClock() {
        using namespace std::chrono;
        // 2026-01-02 03:04:05 appears in the key as 20260102T030405Z.
        game_->Engine().GetClock().SetNow(sys_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5});
    }
};

TEST_F(SaveTest, NewGameComesFromTheInitialSaveAndReloadsUnchanged) {
    // The persistent game leaves its data where the second NewGame at the end of this test finds
    // it again.
    NewGame(/*persistent=*/true);
    auto& d = Data();
    EXPECT_FLOAT_EQ(d.GetMoney(), 1500);  // both campuses' start money, in one balance
    for (const auto& map : d.GetData().maps) EXPECT_EQ(map.money, 0);
    EXPECT_EQ(d.GetDiamond(), 10);
    EXPECT_EQ(d.GetMapTotalLv(MapID::QingBei), 3);
    EXPECT_EQ(d.GetMapTotalMaxLv(MapID::QingBei), 15);
    EXPECT_TRUE(GameDataManager::IsInit());

    // Nothing has called SaveGame yet: loading a new game writes it at once, and what was written
    // must already equal the records in memory.
    auto stored = ParseSaveData(*Store().Load(GameDataManager::kSaveKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, d.GetData());

    // Fill the fields a new game leaves at their defaults, then reload from the file.
    d.UpdateStudentData(0x02101011u, {140, 139.5f, 120, 101, 0.25f}, 1);
    // 0.1f has no exact binary form, so the exact comparison at the end also shows that a balance
    // survives the trip through text without losing a bit.
    d.AddMoney(0.1f);
    d.AddDiamond(5);
    d.GetData().CardSaveDic[3] = CardData{4, 2};
    for (int box = 1; box <= 4; ++box) d.GetData().CardBoxSaveDic[box] = CardBoxData{box, 2 * box, 1};
    d.GetData().lastLoginDate = "2026-01-02";
    d.GetData().loginDays = 3;
    d.SetOfflineTime(OfflineTime::Encode(std::chrono::sys_days{std::chrono::year{2026} / 1 / 2}));
    d.SetOfflineHour(MapID::ChuShi, 17);
    ASSERT_TRUE(d.SaveGame());
    // A copy, so the expected values do not depend on the game that the next NewGame replaces.
    const SaveData before = d.GetData();

    NewGame(/*persistent=*/true);
    EXPECT_EQ(Data().GetData(), before);
}

TEST_F(SaveTest, TextIsTheTreeWrittenOutAndReadsBackToTheSameRecords) {
    SaveData data;
    data.maps.emplace_back();
    // The property values stretch the number writer: 0.1f needs rounding on the way back, 1e-7f
    // and 3.4e38f need exponents, and 3.4e38f lies close to the largest float. Negative zero
    // compares equal to zero, so its sign is not checked.
    data.maps[0].students.push_back(StudentData{7, {0.1f, 80, 1e-7f, 3.4e38f, -0.f}, 1});
    // JSON has no form for NaN. A writer that let it through would make the whole document
    // unparsable.
    data.maps[0].money = std::nanf("");  // written as 0
    data.money = 123456.789f;
    data.CardSaveDic[-3] = CardData{4, 2};
    data.CardBoxSaveDic[1] = {};
    // The invalid texts break UTF-8 in three ways: \xff and \xfe occur in no sequence, \xe5\xad is
    // a three-byte sequence without its last byte, and \xed\xa0\x80 encodes the surrogate U+D800,
    // which UTF-8 forbids. The valid ones need escapes for quotes, backslashes and control
    // characters.
    const struct {
        std::string text;
        bool valid;  // well-formed UTF-8
    } cases[] = {{"plain", true},           {"引号\"与\\反斜杠", true},  {"tab\tline\nfeed\x01\x1f", true},
                 {"bad \xff\xfe bytes", false}, {"cut \xe5\xad", false},     {"surrogate \xed\xa0\x80", false},
                 {"", true}};
    for (const auto& [text, valid] : cases) {
        data.lastLoginDate = text;
        const std::string written = SaveDataToText(data);
        // With exceptions off, a parse error gives a discarded value, so the failure is reported
        // together with the text that caused it.
        const json doc = json::parse(written, nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(doc.is_discarded()) << text;
        auto tree = SaveDataToJson(data);
        // dump() throws on invalid UTF-8 by default, so the tree can be compared for valid texts
        // only. Parsing its dump puts both sides through the same reading of numbers.
        if (valid) { EXPECT_EQ(doc, json::parse(tree.dump())) << text; }
        auto back = ParseSaveData(written);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->maps[0].students[0].property, data.maps[0].students[0].property);
        EXPECT_EQ(back->maps[0].money, 0);
        EXPECT_EQ(back->money, data.money);
        EXPECT_EQ(back->CardSaveDic.at(-3).curChip, 4);
        if (valid) EXPECT_EQ(back->lastLoginDate, text);
        else EXPECT_NE(back->lastLoginDate.find("\xEF\xBF\xBD"), std::string::npos) << "a broken byte reads as U+FFFD";
    }
    // A kept buffer is written over, not added to.
    std::string buffer = "old text";
    SaveDataToText(data, buffer);
    EXPECT_EQ(buffer, SaveDataToText(data));
}

// These key names are the stored format. Renaming one changes what is written, and documents
// already stored under the old name no longer match it, so a failure here calls for a migration
// and not just a new expected list.
TEST_F(SaveTest, DocumentUsesTheFieldNamesAsKeys) {
    SaveData data;
    data.maps.emplace_back();
    // Each nested list gets one default entry, because the keys of an element can be read only
    // when there is one.
    data.maps[0].buildings.emplace_back();
    data.maps[0].buildings[0].rooms.emplace_back();
    data.maps[0].buildings[0].rooms[0].items.emplace_back();
    data.maps[0].tasks.emplace_back();
    data.maps[0].students.push_back(StudentData{7, {1.5f}, 1});
    data.CardSaveDic[12] = {};
    data.CardBoxSaveDic[1] = {};
    const json doc = json::parse(SaveDataToText(data));

    auto keys = [](const json& o) {
        std::vector<std::string> k;
        for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
        // Sorted by byte value, so capitals come before small letters: "Lv" precedes "id", and the
        // expected lists must follow the same order.
        std::sort(k.begin(), k.end());
        return k;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(keys(doc), (V{"CardBoxSaveDic", "CardSaveDic", "diamond", "guideStepId", "lastLoginDate",
                            "lastOpenCardDate", "lastServerTime", "loginDays", "maps", "money", "offLineHour",
                            "offLineTime"}));
    const json& map = doc["maps"][0];
    EXPECT_EQ(keys(map), (V{"buildings", "doubleIncomeAdTimes", "doubleIncomeDate", "doubleIncomeTime",
                            "graduationNum", "id", "isUnLocked", "money", "offLineHour", "offLineSecond",
                            "offLineTime", "students", "taskCompletedIds", "tasks"}));
    EXPECT_EQ(keys(map["buildings"][0]), (V{"id", "isBuilt", "rooms", "workers"}));
    EXPECT_EQ(keys(map["buildings"][0]["rooms"][0]), (V{"id", "isBuilt", "items"}));
    EXPECT_EQ(keys(map["buildings"][0]["rooms"][0]["items"][0]), (V{"Lv", "id"}));
    EXPECT_EQ(keys(map["tasks"][0]), (V{"id", "value"}));
    EXPECT_EQ(keys(map["students"][0]), (V{"property", "registerUid", "sex"}));
    EXPECT_EQ(keys(doc["CardSaveDic"]["12"]), (V{"curChip", "curLv"}));
    EXPECT_EQ(keys(doc["CardBoxSaveDic"]["1"]), (V{"curAdCount", "curTimer", "curTimerIndex"}));
    // Floats keep their short form.
    EXPECT_EQ(map["students"][0]["property"][0].dump(), "1.5");
}

// One stored document and its expected outcome: edit changes a fresh PlayedSave before it is
// stored, and check sees the records after loading.
struct ReconcileCase {
    const char* name;
    std::function<void(json&)> edit;
    std::function<void(const SaveData&)> check;
};

TEST_F(SaveTest, StoredSaveIsReconciledWithTheInitialSave) {
    const std::vector<ReconcileCase> cases = {
        {"a campus the save lacks is appended as in the initial save", [](json& d) { d["maps"].erase(1); },
         [](const SaveData& s) {
             // The balance of 50 plus the 500 the second campus starts with gives 550. Compare the
             // repair test below, where a campus with an unknown id is replaced without this
             // money.
             ASSERT_EQ(s.maps.size(), 2u);
             EXPECT_EQ(s.maps[1].id, 2);
             EXPECT_EQ(s.maps[1].buildings[0].rooms[0].items[0].Lv, 1);
             EXPECT_FLOAT_EQ(s.money, 550);  // its start money joins the balance
         }},
        {"campuses, buildings and rooms past the initial save are dropped",
         [](json& d) {
             // Every list gets one entry too many: 3 campuses, 4 buildings, 3 rooms and 4 items.
             // Loading cuts them back to the 2, 3, 2 and 3 of the initial save.
             d["maps"].push_back(d["maps"][1]);
             d["maps"][0]["buildings"].push_back(d["maps"][0]["buildings"][0]);
             d["maps"][0]["buildings"][1]["rooms"].push_back(d["maps"][0]["buildings"][1]["rooms"][0]);
             d["maps"][0]["buildings"][1]["rooms"][0]["items"].push_back({{"id", 1001}, {"Lv", 3}});
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.maps.size(), 2u);
             EXPECT_EQ(s.maps[0].buildings.size(), 3u);
             EXPECT_EQ(s.maps[0].buildings[1].rooms.size(), 2u);
             EXPECT_EQ(s.maps[0].buildings[1].rooms[0].items.size(), 3u);
         }},
        {"a missing building is appended", [](json& d) { d["maps"][0]["buildings"].erase(2); },
         [](const SaveData& s) {
             // The erased building was the last one, so appending puts it back at index 2,
             // complete with its rooms and items.
             ASSERT_EQ(s.maps[0].buildings.size(), 3u);
             EXPECT_EQ(s.maps[0].buildings[2].id, 3);
             EXPECT_EQ(s.maps[0].buildings[2].rooms[0].items.size(), 2u);
         }},
        {"built flags: 0 takes a built initial state, -1 stays",
         [](json& d) {
             // 0 and -1 are treated differently here. The first building is built in the initial
             // save, so a stored 0 becomes 1, for the building and its room alike.
             d["maps"][0]["buildings"][0]["isBuilt"] = 0;
             d["maps"][0]["buildings"][0]["rooms"][0]["isBuilt"] = 0;
             d["maps"][0]["buildings"][2]["isBuilt"] = -1;
             d["maps"][0]["buildings"][1]["isBuilt"] = -1;
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.maps[0].buildings[0].isBuilt, 1);
             EXPECT_EQ(s.maps[0].buildings[0].rooms[0].isBuilt, 1);
             // The initial save has buildings[1] built and buildings[2] not built, so -1 survives
             // against either state.
             EXPECT_EQ(s.maps[0].buildings[2].isBuilt, -1);
             EXPECT_EQ(s.maps[0].buildings[1].isBuilt, -1);
             EXPECT_EQ(s.maps[0].buildings[1].rooms[1].isBuilt, 0);
         }},
        {"an item of another id takes the initial id and keeps its level",
         [](json& d) {
             // The position decides what an item is: the first item of this room is a 1001, so the
             // stored 1004 is overruled, while the level 2 the player reached stays.
             d["maps"][0]["buildings"][1]["rooms"][0]["items"][0] = {{"id", 1004}, {"Lv", 2}};
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.maps[0].buildings[1].rooms[0].items[0], (ItemData{1001, 2}));
         }},
        {"values not set take the initial values",
         [](json& d) {
             // A missing key, null and -1 all count as not set here. A level of -1 therefore
             // becomes the initial 1, unlike the -7 in the repair test, which is out of range and
             // clamps to 0.
             d.erase("diamond");
             d["maps"][0]["isUnLocked"] = -1;
             d["maps"][0]["buildings"][1]["rooms"][0]["items"][1]["Lv"] = -1;
             d["maps"][0]["buildings"][1]["rooms"][0]["items"][2].erase("id");
             d["maps"][1]["doubleIncomeTime"] = nullptr;
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.diamond, 10);
             EXPECT_EQ(s.maps[0].isUnLocked, 1);
             EXPECT_EQ(s.maps[0].buildings[1].rooms[0].items[1], (ItemData{1001, 1}));
             EXPECT_EQ(s.maps[0].buildings[1].rooms[0].items[2], (ItemData{1004, 0}));
             EXPECT_EQ(s.maps[1].doubleIncomeTime, 0);
         }},
        {"missions and hired staff: shared positions only",
         [](json& d) {
             d["maps"][0]["tasks"] = json::array({{{"id", -1}, {"value", 5}}});
             d["maps"][0]["buildings"][0]["workers"] = {0, 0};
         },
         [](const SaveData& s) {
             // The stored mission comes through as it was, id -1 included, while the stored 0 for
             // the first member of staff gives way to the initial 11.
             ASSERT_EQ(s.maps[0].tasks.size(), 1u);
             EXPECT_EQ(s.maps[0].tasks[0], (TaskData{-1, 5}));
             EXPECT_EQ(s.maps[0].buildings[0].workers, (std::vector<int>{11, 0}));
         }},
        {"card boxes are created when there are none, kept otherwise",
         [](json& d) {
             // One stored box is enough to keep the usual four from being created. JSON object
             // keys are text, so "2" is read back as the number 2.
             d["CardBoxSaveDic"] = {{"2", {{"curAdCount", 1}}}};
         },
         [](const SaveData& s) {
             ASSERT_EQ(s.CardBoxSaveDic.size(), 1u);
             EXPECT_EQ(s.CardBoxSaveDic.at(2).curAdCount, 1);
         }},
        {"an untouched save keeps its balance and gains the card boxes", [](json&) {},
         [](const SaveData& s) {
             ASSERT_EQ(s.CardBoxSaveDic.size(), 4u);
             EXPECT_EQ(s.CardBoxSaveDic.begin()->first, 1);
             EXPECT_FLOAT_EQ(s.money, 50);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        json doc = PlayedSave();
        c.edit(doc);
        // The document has to be in the store before Data() runs, since that call loads it;
        // storing it afterwards would test the initial save instead.
        StoreDoc(doc);
        c.check(Data().GetData());
    }
}

TEST_F(SaveTest, MoneyMovesIntoTheSingleBalance) {
    // Without a root balance the campus balances are added up, 200 + 300 = 500. A root of -1
    // counts as no balance and ends at 0 when the campuses hold nothing.
    struct Case {
        json rootMoney;  // null: key absent
        float campus1, campus2;
        float expected;
    };
    const std::vector<Case> cases = {
        {50, 0, 0, 50},            // nothing to move
        {nullptr, 200, 300, 500},  // legacy save: per-campus balances
        {-1, 0, 0, 0},             // never a debt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        NewGame();
        json doc = PlayedSave();
        if (c.rootMoney.is_null())
            doc.erase("money");
        else
            doc["money"] = c.rootMoney;
        doc["maps"][0]["money"] = c.campus1;
        doc["maps"][1]["money"] = c.campus2;
        StoreDoc(doc);
        EXPECT_FLOAT_EQ(Data().GetMoney(), c.expected);
        // The campuses must be emptied once their money has moved, or the next load would add it a
        // second time.
        for (const auto& map : Data().GetData().maps) EXPECT_EQ(map.money, 0);
        // Where money was moved, the new balance must already be in the store, although the test
        // never calls SaveGame.
        if (c.campus1 + c.campus2 > 0) {
            EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), c.expected);
        }
    }
}

// Values the rules cannot work with are repaired on load; the document as found is kept aside and
// never becomes the backup.
TEST_F(SaveCorruptTest, ValuesOutsideTheTablesAreRepairedAndTheFoundDocumentKeptAside) {
    // A repaired save uses this prefix; text that could not be read at all goes to kAside with the
    // same time stamp.
    static constexpr const char* kRepaired = "SaveData.repaired.20260102T030405Z";
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::function<void(const SaveData&)> check;
    };
    // The explicit json& return type matters: without it the lambda would return a copy, and the
    // edits below would never reach the document.
    auto item = [](json& d, int i) -> json& { return d["maps"][0]["buildings"][1]["rooms"][0]["items"][i]; };
    // Each edit makes a document that still holds a game, so the load repairs it in place and does
    // not turn to the backup. In the staff case {999, 11, 0} becomes {11, 0}: the unknown role is
    // removed and the others move up, but the 0 stays.
    const std::vector<Case> cases = {
        {"levels clamp to the item's top level and to 0",
         [&](json& d) {
             // The largest int and 1000000 both end at 3, the top level of item 1001; the -7 ends
             // at 0.
             item(d, 0)["Lv"] = 2147483647;
             item(d, 1)["Lv"] = 1000000;
             item(d, 2)["Lv"] = -7;
         },
         [](const SaveData& s) {
             const auto& items = s.maps[0].buildings[1].rooms[0].items;
             EXPECT_EQ(items[0].Lv, 3);
             EXPECT_EQ(items[1].Lv, 3);
             EXPECT_EQ(items[2].Lv, 0);
         }},
        {"staff of a role the tables lack are dismissed",
         [](json& d) { d["maps"][0]["buildings"][0]["workers"] = {999, 11, 0}; },
         [](const SaveData& s) { EXPECT_EQ(s.maps[0].buildings[0].workers, (std::vector<int>{11, 0})); }},
        {"buildings and rooms take the id of their position",
         [](json& d) {
             // Ids follow the position counted from 1: buildings[2] gets 3 and rooms[1] gets 2,
             // whatever was stored.
             d["maps"][0]["buildings"][2]["id"] = 999;
             d["maps"][0]["buildings"][1]["rooms"][1]["id"] = 6;
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.maps[0].buildings[2].id, 3);
             EXPECT_EQ(s.maps[0].buildings[1].rooms[1].id, 2);
         }},
        {"hours outside the day are forgotten, cards the tables lack dropped",
         [](json& d) {
             d["offLineHour"] = 99;
             d["maps"][1]["offLineHour"] = -50;
             d["CardSaveDic"] = {{"3", {{"curLv", 2}}}, {"99999", {{"curLv", 9}}}};
         },
         [](const SaveData& s) {
             // The two places mark "no hour" differently: -100 in the root and -1 in a campus. The
             // root value also tells whether the old hour still has to move into QingBei.
             EXPECT_EQ(s.offLineHour, -100);
             EXPECT_EQ(s.maps[1].offLineHour, -1);
             ASSERT_EQ(s.CardSaveDic.size(), 1u);
             EXPECT_EQ(s.CardSaveDic.at(3).curLv, 2);
         }},
        {"a campus the game does not know starts afresh, without a gift",
         [](json& d) {
             // Neither the 40 found in the unknown campus nor the 500 of the one replacing it
             // reaches the balance, which stays at 50. Otherwise a damaged id would be worth
             // money.
             d["maps"][1]["id"] = 999;
             d["maps"][1]["money"] = 40;
         },
         [](const SaveData& s) {
             ASSERT_EQ(s.maps.size(), 2u);
             EXPECT_EQ(s.maps[1].id, 2);
             EXPECT_EQ(s.maps[0].buildings.size(), 3u);
             EXPECT_FLOAT_EQ(s.money, 50);
         }},
        {"the campus the game knows is kept when the other is unknown",
         [](json& d) {
             // Campus 2 keeps its progress although the entry before it is unknown. Campus 1 is
             // rebuilt from the initial save without its start money of 1000.
             d["maps"][0]["id"] = 999;
             d["maps"][1]["graduationNum"] = 12;
         },
         [](const SaveData& s) {
             EXPECT_EQ(s.maps[0].id, 1);
             EXPECT_EQ(s.maps[0].buildings[1].rooms[0].items[0].Lv, 1);
             EXPECT_EQ(s.maps[1].graduationNum, 12);
             EXPECT_FLOAT_EQ(s.money, 50);
         }},
        {"a campus without money gets none", [](json& d) { d["maps"][1].erase("money"); },
         [](const SaveData& s) { EXPECT_FLOAT_EQ(s.money, 50); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        FixClock();
        // This backup must still be there unchanged after the repair and two saves. In normal play
        // a changed save would replace it with the document stored before, as
        // EveryWriteKeepsThePreviousDocumentAsBackup shows.
        const json backup = PlayedSave();
        ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, backup.dump()));
        json doc = PlayedSave();
        c.edit(doc);
        StoreDoc(doc);
        // The capture has to exist before Data(), because the repair is logged during the load.
        LogCapture log;
        auto& d = Data();
        c.check(d.GetData());
        EXPECT_TRUE(log.Contains("存档修复"));
        // The kept copy equals the document before the repair, so nothing the repair threw away is
        // lost.
        EXPECT_EQ(Stored(kRepaired), doc);
        d.AddMoney(1);
        ASSERT_TRUE(d.SaveGame());
        ASSERT_TRUE(d.SaveGame());
        EXPECT_EQ(Stored(GameDataManager::kBackupKey), backup);
        // What was written reloads without a repair.
        const SaveData saved = d.GetData();
        // Read the text before NewGame and store it again afterwards, so that the new game loads
        // exactly what the repaired one wrote.
        const std::string text = *Store().Load(GameDataManager::kSaveKey);
        NewGame();
        ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, text));
        LogCapture reload;
        EXPECT_EQ(Data().GetData(), saved);
        EXPECT_FALSE(reload.Contains("存档修复"));
    }
}

// PlayedSave leaves the campuses without money, so no old balance can fill the gap and the backup
// decides. A negative balance counts as missing in the save (-5 gives 2230) and in the backup (-1
// gives 0).
TEST_F(SaveTest, MissingMoneyComesFromTheBackupOrIsZero) {
    struct Case {
        const char* name;
        json rootMoney;    // null: key absent
        json backupMoney;  // null: no backup
        float expected;
    };
    const std::vector<Case> cases = {
        {"missing, the backup has it", nullptr, 2230, 2230},
        {"negative, the backup has it", -5, 2230, 2230},
        {"missing, no backup", nullptr, nullptr, 0},
        {"missing, the backup has none either", nullptr, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        if (!c.backupMoney.is_null()) {
            json backup = PlayedSave();
            backup["money"] = c.backupMoney;
            ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, backup.dump()));
        }
        json doc = PlayedSave();
        if (c.rootMoney.is_null())
            doc.erase("money");
        else
            doc["money"] = c.rootMoney;
        StoreDoc(doc);
        LogCapture log;
        EXPECT_FLOAT_EQ(Data().GetMoney(), c.expected);
        // The log must name the field even when the result is simply 0.
        EXPECT_TRUE(log.Contains("money"));
    }
}

TEST_F(SaveTest, OfflineTimeMovesFromTheCurrentCampus) {
    // "Abandoned" and the empty text mean no time in the root, so the time of the campus moves in.
    // Other text stays as it is: "123" is kept although Encode does not write that form.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Abandoned", "637000000000000000"}, {"", "637000000000000000"}, {"123", "123"}};
    for (const auto& [root, expected] : cases) {
        SCOPED_TRACE(root);
        NewGame();
        json doc = PlayedSave();
        doc["offLineTime"] = root;
        doc["maps"][0]["offLineTime"] = "637000000000000000";
        StoreDoc(doc);
        EXPECT_EQ(Data().GetOfflineTime(), expected);
        EXPECT_EQ(Stored()["offLineTime"], expected);
    }
}

TEST_F(SaveTest, LegacyOfflineHourMovesIntoQingBeiOnce) {
    json doc = PlayedSave();
    // The old hour of 7 in the root wins over the 3 stored in QingBei, and it moves on the first
    // query for that campus.
    doc["offLineHour"] = 7;
    doc["maps"][0]["offLineHour"] = 3;
    doc["maps"][1]["offLineHour"] = 9;
    StoreDoc(doc);
    auto& d = Data();
    EXPECT_EQ(d.GetOfflineHour(MapID::ChuShi), 9);  // another campus does not move it
    EXPECT_EQ(d.GetData().offLineHour, 7);
    EXPECT_EQ(d.GetOfflineHour(MapID::QingBei), 7);
    EXPECT_EQ(d.GetData().offLineHour, -100);
    EXPECT_EQ(Stored()["offLineHour"], -100);
    // With the root at -100 the move cannot happen again, so an hour set later is not overwritten
    // by the old 7.
    d.SetOfflineHour(MapID::QingBei, 12);
    EXPECT_EQ(d.GetOfflineHour(MapID::QingBei), 12);
}

TEST_F(SaveTest, MoneyAndDiamondOperations) {
    auto& d = Data();  // 1500 money, 10 diamonds
    EventCount money(EventManager::Get().OnMoneyChanged);
    EventCount diamonds(EventManager::Get().OnDiamondChanged);
    LogCapture log;

    EXPECT_FLOAT_EQ(d.AddMoney(25.5f), 1525.5f);
    d.CostMoney(25.5f);
    EXPECT_FLOAT_EQ(d.GetMoney(), 1500);
    EXPECT_FALSE(log.Contains("金钱花费成负数了。"));
    // Overspending money empties the balance, logs and still raises the event: 1500 - 2000 ends at
    // 0. The event count of 3 covers one gain and two costs.
    d.CostMoney(2000);
    EXPECT_FLOAT_EQ(d.GetMoney(), 0);
    EXPECT_TRUE(log.Contains("金钱花费成负数了。"));
    EXPECT_EQ(money.n, 3);
    // A non-finite amount would make the balance unreadable for good.
    d.AddMoney(NAN);
    d.CostMoney(INFINITY);
    EXPECT_FLOAT_EQ(d.GetMoney(), 0);
    EXPECT_EQ(money.n, 3);

    // Diamonds follow another rule than money: a cost of 11 with 10 in hand is refused whole, with
    // a log line, no change and no event.
    d.CostDiamond(11);
    EXPECT_EQ(d.GetDiamond(), 10);
    EXPECT_TRUE(log.Contains("钻石不够"));
    EXPECT_EQ(diamonds.n, 0);
    d.CostDiamond(10);
    EXPECT_EQ(d.GetDiamond(), 0);
    EXPECT_EQ(d.AddDiamond(3), 3);
    EXPECT_EQ(diamonds.n, 2);
    // Balances reach the store with the next save only.
    EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), 1500);
}

TEST_F(SaveTest, EveryWriteKeepsThePreviousDocumentAsBackup) {
    auto& d = Data();
    // The load has already written the new game, so there is a first document with 1500 before any
    // SaveGame.
    const std::string first = *Store().Load(GameDataManager::kSaveKey);
    d.AddMoney(1);
    ASSERT_TRUE(d.SaveGame());
    EXPECT_EQ(*Store().Load(GameDataManager::kBackupKey), first);
    const std::string second = *Store().Load(GameDataManager::kSaveKey);
    ASSERT_TRUE(d.SaveGame());  // unchanged: the older backup stays
    EXPECT_EQ(*Store().Load(GameDataManager::kBackupKey), first);
    // The documents hold 1500, 1501 and 1502. After the third is written the backup is the second,
    // so it trails the save by one change and not by one call.
    d.AddMoney(1);
    ASSERT_TRUE(d.SaveGame());
    EXPECT_EQ(*Store().Load(GameDataManager::kBackupKey), second);
}

// A document that holds no game: no campus, or none the game knows, or text nested past any save.
std::string Deep(int levels) {
    std::string text;
    // Deep(2) gives {"a":{"a":1}}. The text is well-formed, so its depth is what sets it apart;
    // code that calls itself once per level could run out of stack on it.
    for (int i = 0; i < levels; ++i) text += "{\"a\":";
    text += "1";
    text.append(static_cast<size_t>(levels), '}');
    return text;
}

TEST_F(SaveCorruptTest, UnreadableSaveIsKeptAsideAndTheBackupRestored) {
    // The first text is cut off, while the others are well-formed JSON of the wrong shape, without
    // a known campus or too deep. A balance alone does not make a game: the documents with 2230
    // are given up as well, and the backup is used.
    const std::vector<std::string> badTexts = {R"({"money": 12, "maps": [)",
                                               R"({"money": "lots"})",
                                               R"([1, 2])",
                                               R"({"maps": [{"buildings": [{"rooms": 5}]}]})",
                                               "{}",
                                               R"({"money": 2230, "maps": []})",
                                               R"({"money": 2230, "diamond": 4})",
                                               R"({"money": 2230, "maps": [{"id": 999}, {"id": 998}]})",
                                               Deep(200000)};
    for (const auto& bad : badTexts) {
        SCOPED_TRACE(bad);
        NewGame();
        FixClock();
        json good = PlayedSave();
        // 777 occurs in none of the bad texts, nor in PlayedSave or the initial save, so the
        // balance shows which document was loaded.
        good["money"] = 777;
        ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, good.dump()));
        ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, bad));
        LogCapture log;
        auto& d = Data();
        EXPECT_FLOAT_EQ(d.GetMoney(), 777);
        EXPECT_EQ(*Store().Load(kAside), bad);
        EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), 777);
        // The error line has to contain the key, since that is how the kept text can be found
        // again.
        bool error = false;
        for (const auto& [level, line] : log.lines)
            if (level == engine::LogLevel::Error && line.find(kAside) != std::string::npos) error = true;
        EXPECT_TRUE(error);
        // Later writes never touch the kept text, and the backup keeps the good document.
        d.AddMoney(1);
        ASSERT_TRUE(d.SaveGame());
        ASSERT_TRUE(d.SaveGame());
        EXPECT_EQ(*Store().Load(kAside), bad);
        EXPECT_FLOAT_EQ(Stored(GameDataManager::kBackupKey)["money"].get<float>(), 777);
    }
}

// An absent save is not taken for a new game as long as a backup exists. There is no unreadable
// text here to put aside, so the clock is not fixed.
TEST_F(SaveCorruptTest, AMissingSaveWithABackupRestoresTheBackup) {
    json good = PlayedSave();
    good["money"] = 777;
    ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, good.dump()));
    LogCapture log;
    auto& d = Data();
    EXPECT_FLOAT_EQ(d.GetMoney(), 777);
    EXPECT_TRUE(log.Contains("已从备份恢复存档"));
    EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), 777);
    d.AddMoney(1);
    ASSERT_TRUE(d.SaveGame());
    ASSERT_TRUE(d.SaveGame());
    EXPECT_FLOAT_EQ(Stored(GameDataManager::kBackupKey)["money"].get<float>(), 777);
}

TEST_F(SaveCorruptTest, WithoutAUsableBackupAFreshGameStartsAndNothingIsLost) {
    // One text does not parse and the other parses but has no campus; both must lead to a fresh
    // game.
    for (const std::string bad : {"{\"money\": 12,", "{\"maps\": [], \"diamond\": 3}"})
    for (const bool badBackup : {false, true}) {
        SCOPED_TRACE(bad + (badBackup ? " with a bad backup" : ""));
        NewGame();
        FixClock();
        ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, bad));
        if (badBackup) {
            ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, "not json"));
        }
        auto& d = Data();
        EXPECT_FLOAT_EQ(d.GetMoney(), 1500);  // the initial save
        EXPECT_EQ(d.GetData().maps.size(), 2u);
        EXPECT_EQ(*Store().Load(kAside), bad);
        if (badBackup) {
            // The unreadable backup is kept too, under the same time stamp with its own ending, so
            // neither text replaces the other.
            EXPECT_EQ(*Store().Load(std::string(kAside) + ".backup"), "not json");
        }
        auto stored = ParseSaveData(*Store().Load(GameDataManager::kSaveKey));
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, d.GetData());
    }
}

// Makes the store refuse every write, as a read-only database or a full disk does.
void RefuseWrites(engine::Database& db, bool refuse) {
    // The first two statements create the triggers and the last two drop them. Both kinds of write
    // need one, since a save may add a key or change an existing row. Calls must alternate between
    // true and false: creating a trigger that exists, or dropping one that does not, is an error
    // in SQLite.
    const char* const statements[] = {
        "CREATE TRIGGER refuse_new BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END",
        "CREATE TRIGGER refuse_change BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END",
        "DROP TRIGGER refuse_new", "DROP TRIGGER refuse_change"};
    for (int i = refuse ? 0 : 2, end = i + 2; i < end; ++i) {
        engine::sql::Statement st(db, statements[i]);
        ASSERT_NE(st.Step(), engine::sql::StepResult::Error) << st.Error();
    }
}

TEST_F(SaveCorruptTest, FailedWritesAreReportedEachTimeAndNothingIsDropped) {
    FixClock();
    json good = PlayedSave();
    good["money"] = 777;
    ASSERT_TRUE(Store().Save(GameDataManager::kBackupKey, good.dump()));
    ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, "garbage"));
    // Both documents must be stored before this point, as the triggers refuse the test's own
    // writes as well.
    RefuseWrites(game_->Engine().GetDatabase(), true);
    LogCapture log;
    auto& d = Data();
    // Restored in memory, but not reported as restored while the store refuses it.
    EXPECT_FLOAT_EQ(d.GetMoney(), 777);
    EXPECT_FALSE(log.Contains("已从备份恢复存档"));
    EXPECT_TRUE(d.LastSaveFailed());
    // The load itself has already tried to write. How often is left open, so the later checks
    // count from this number.
    const int failed = d.FailedSaves();
    EXPECT_GE(failed, 1);
    // Both calls return false directly, unlike the queued save in the next test, which reports
    // success first and fails in FlushSaves.
    EXPECT_FALSE(d.SaveGame());
    EXPECT_FALSE(d.SaveGame());
    EXPECT_EQ(d.FailedSaves(), failed + 2);
    int errors = 0;
    for (const auto& [level, line] : log.lines)
        if (level == engine::LogLevel::Error && line.find("存档写入失败") != std::string::npos) ++errors;
    // The capture started before the load, so it holds one error line for each failure of the load
    // plus one for each of the two saves.
    EXPECT_EQ(errors, failed + 2);
    // While the text cannot be put aside, it must stay where it is; overwriting it would destroy
    // the last copy.
    EXPECT_EQ(*Store().Load(GameDataManager::kSaveKey), "garbage");

    // The next save that gets through writes the game and the text kept aside.
    RefuseWrites(game_->Engine().GetDatabase(), false);
    EXPECT_TRUE(d.SaveGame());
    EXPECT_FALSE(d.LastSaveFailed());
    EXPECT_EQ(*Store().Load(kAside), "garbage");
    EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), 777);
}

TEST_F(SaveTest, AQueuedSaveThatFailsIsCountedOnceAndTheNextOneLands) {
    auto& d = Data();
    // Empties the queue first, so that a write left over from the load cannot fail below and spoil
    // the count.
    ASSERT_TRUE(d.FlushSaves());
    const int before = d.FailedSaves();
    RefuseWrites(game_->Engine().GetDatabase(), true);
    LogCapture log;
    d.AddMoney(5);
    EXPECT_TRUE(d.SaveGame());  // queued: the frame does not wait for the disk
    // FlushSaves waits for the queued write and is where its failure shows. SaveGame has already
    // returned by then, so its result alone does not prove that the data was stored.
    EXPECT_FALSE(d.FlushSaves());
    EXPECT_TRUE(d.LastSaveFailed());
    EXPECT_EQ(d.FailedSaves(), before + 1);
    int errors = 0;
    for (const auto& [level, line] : log.lines)
        if (level == engine::LogLevel::Error && line.find("存档写入失败") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);

    RefuseWrites(game_->Engine().GetDatabase(), false);
    d.AddMoney(5);
    EXPECT_TRUE(d.SaveGame());
    EXPECT_TRUE(d.FlushSaves());
    EXPECT_FALSE(d.LastSaveFailed());
    EXPECT_EQ(d.FailedSaves(), before + 1);
    // A save holds the whole state, so the amount from the failed one is not lost: 1500 + 5 + 5 =
    // 1510 arrives with the second save.
    EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), d.GetMoney());
}

TEST_F(SaveCorruptTest, ASecondUnreadableSaveInTheSameSecondGetsItsOwnKey) {
    FixClock();
    // Occupies the key that this load would use. The new text has to move on to the ending "-2"
    // and leave the older one alone.
    ASSERT_TRUE(Store().Save(kAside, "older"));
    ASSERT_TRUE(Store().Save(GameDataManager::kSaveKey, "garbage"));
    Data();
    EXPECT_EQ(*Store().Load(kAside), "older");
    EXPECT_EQ(*Store().Load(std::string(kAside) + "-2"), "garbage");
}

TEST_F(SaveTest, ClearStartsAFreshGame) {
    auto& d = Data();
    d.AddMoney(500);
    d.GetData().guideStepId = 4;
    ASSERT_TRUE(d.SaveGame());
    // Clear also replaces the stored document, as the last check shows without another SaveGame.
    // The reference d stays usable throughout.
    d.Clear();
    EXPECT_TRUE(GameDataManager::IsInit());
    EXPECT_FLOAT_EQ(d.GetMoney(), 1500);
    EXPECT_EQ(d.GetGuideStepId(), -1);
    EXPECT_FLOAT_EQ(Stored()["money"].get<float>(), 1500);
}

TEST_F(SaveTest, CampusRecordQueries) {
    auto& d = Data();
    bool staffed = true;
    EXPECT_TRUE(d.IsBuildingBuilt(BuildingID::Register, staffed));
    EXPECT_TRUE(staffed);
    EXPECT_FALSE(d.IsBuildingBuilt(BuildingID::Canteen, staffed));
    EXPECT_FALSE(staffed);

    // The second argument counts buildings of the same kind from 0. The only canteen sits at index
    // 2 of the campus's list, so asking for a second one gives -1.
    EXPECT_EQ(d.GetBuildingSaveIdx(BuildingID::Canteen, 0), 2);
    EXPECT_EQ(d.GetBuildingSaveIdx(BuildingID::Canteen, 1), -1);
    EXPECT_EQ(d.GetBuiltRoomNumInBuilding(BuildingID::Dormitory, 0, RoomID::BedRoom), 1);
    EXPECT_EQ(d.GetRoomDatas(RoomID::BedRoom).size(), 2u);
    EXPECT_EQ(d.GetItemDatas(Constant::ItemID::Chuang).size(), 3u);

    const uint32_t bed1 = Global::GetItemUid(Global::GetRoomUid(BuildingID::Dormitory, 0, 0), 1);
    // Comparing addresses shows that the queries return the records inside the save and not
    // copies, so changes made through these pointers reach the next save. GetRoomData also accepts
    // the uid of an item and finds the room around it.
    EXPECT_EQ(d.GetItemData(bed1), &d.GetMapData().buildings[1].rooms[0].items[1]);
    EXPECT_EQ(d.GetRoomData(bed1), &d.GetMapData().buildings[1].rooms[0]);

    LogCapture log;
    // The room has items 0 to 2, so index 3 is just past the end and must give null.
    EXPECT_EQ(d.GetItemData(BuildingID::Dormitory, 0, 0, 3), nullptr);
    EXPECT_EQ(d.GetRoomData(BuildingID::Dormitory, 1, 0), nullptr);
    EXPECT_TRUE(d.GetBuildingsData(static_cast<int>(BuildingID::Clinic)).empty());
    EXPECT_TRUE(log.Contains("没有找到 bid相关 building ：7"));
    // The unknown 7 is skipped and the result follows the order of the request: 3 comes first
    // although building 2 is stored before it.
    EXPECT_EQ(d.GetBuildingsData(std::vector<int>{7, 3, 2}).front()->id, 3);
    EXPECT_TRUE(d.GetBuildingsData(std::vector<int>{7, 8}).empty());
    EXPECT_TRUE(log.Contains("没有找到 bids相关 building"));

    // A campus the save does not hold answers defaults and stays out of the save.
    EXPECT_EQ(d.GetMapData(MapID::Default).isUnLocked, -1);
    d.UnLockMap(MapID::Default);
    EXPECT_EQ(d.GetMapData(MapID::Default).isUnLocked, -1);
    EXPECT_EQ(d.GetData().maps.size(), 2u);
    d.UnLockMap(MapID::ChuShi);
    EXPECT_EQ(d.GetMapData(MapID::ChuShi).isUnLocked, 1);
}

TEST_F(SaveTest, IsBuildingBuiltLooksUpToTheFirstBuiltBuilding) {
    // The initial save itself holds two dormitories here.
    json init = InitSave();
    // Copied before the edits, so this dormitory stays built while the one at index 1 becomes
    // unbuilt with staff {7}.
    json second = init["maps"][0]["buildings"][1];
    init["maps"][0]["buildings"][1]["isBuilt"] = 0;
    init["maps"][0]["buildings"][1]["workers"] = {7};
    init["maps"][0]["buildings"].push_back(second);
    state_test::Assets assets(init);
    GameOptions options;
    options.assetsRoot = assets.Root();
    // The old game has to be gone before the new one is built. Assigning directly would construct
    // the second while the first still exists.
    game_.reset();
    game_ = std::make_unique<Game>(options);
    // Starts as false, so the true expected below must come from the call.
    bool staffed = false;
    EXPECT_TRUE(Data().IsBuildingBuilt(BuildingID::Dormitory, staffed));
    EXPECT_TRUE(staffed);
    // The copy was added behind the canteen, so the second dormitory is number 1 of its kind but
    // index 3 in the list.
    EXPECT_EQ(Data().GetBuildingSaveIdx(BuildingID::Dormitory, 1), 3);
    EXPECT_EQ(Data().GetBuildingData(BuildingID::Dormitory, 1), &Data().GetMapData().buildings[3]);
}

TEST_F(SaveTest, StudentRecords) {
    auto& d = Data();
    d.UpdateStudentData(0x02101011u, {1, 2, 3, 4, 5}, 0);
    d.UpdateStudentData(0x02101021u, {5, 5, 5, 5, 5}, 1);
    // The same uid again replaces the record in place, sex included, and adds no second one.
    d.UpdateStudentData(0x02101011u, {9, 9, 9, 9, 9}, 1);
    const auto& students = d.GetMapData().students;
    ASSERT_EQ(students.size(), 2u);
    EXPECT_EQ(students[0], (StudentData{0x02101011u, {9, 9, 9, 9, 9}, 1}));
    d.RemoveStudent(0x02101011u);
    // An unknown uid is ignored, so one student remains after the two calls.
    d.RemoveStudent(0x0DEADu);
    ASSERT_EQ(students.size(), 1u);
    EXPECT_EQ(students[0].registerUid, 0x02101021u);
}

// A broken initial save is not repaired the way a player's save is: a level of 1000 clamps to 3
// there but stops the load here. The error carries the path of the value, such as maps[1].id, so
// that the content can be corrected.
TEST(SaveInitialSave, BrokenInitialSaveStopsLoadingNamingTheKey) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"an item the table lacks",
         [](json& d) { d["maps"][0]["buildings"][1]["rooms"][0]["items"][1]["id"] = 1002; },
         "maps[0].buildings[1].rooms[0].items[1].id"},
        {"no campus", [](json& d) { d["maps"] = json::array(); }, "maps"},
        {"a value of the wrong type", [](json& d) { d["maps"][1]["isUnLocked"] = true; },
         "maps[1].isUnLocked"},
        // Checked against the tables like any save.
        {"a campus the tables lack", [](json& d) { d["maps"][1]["id"] = 999; }, "maps[1].id"},
        {"a building the tables lack", [](json& d) { d["maps"][0]["buildings"][2]["id"] = 999; },
         "maps[0].buildings[2].id"},
        {"a room the tables lack", [](json& d) { d["maps"][0]["buildings"][2]["rooms"][0]["id"] = 999; },
         "maps[0].buildings[2].rooms[0].id"},
        {"staff of a role the tables lack", [](json& d) { d["maps"][0]["buildings"][0]["workers"] = {999}; },
         "maps[0].buildings[0].workers[0]"},
        {"a level above the item's top",
         [](json& d) { d["maps"][0]["buildings"][1]["rooms"][0]["items"][0]["Lv"] = 1000; },
         "maps[0].buildings[1].rooms[0].items[0].Lv"},
        {"a card the tables lack", [](json& d) { d["CardSaveDic"] = {{"99999", {{"curLv", 1}}}}; },
         "CardSaveDic.99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json init = InitSave();
        c.edit(init);
        state_test::Assets assets(init);
        GameOptions options;
        options.assetsRoot = assets.Root();
        // Creating the game does not read the initial save yet; the error comes from instance().
        // The assets are declared before the game, so they are destroyed after it.
        Game game(options);
        try {
            GameDataManager::instance();
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.Key(), c.key);
            EXPECT_NE(e.File().find("initSaveConfig"), std::string::npos);
        }
        // A failed load must not leave a half-filled manager behind that counts as initialised.
        EXPECT_FALSE(GameDataManager::IsInit());
    }
}

TEST(SaveOfflineTime, LocalMarkerForm) {
    using namespace std::chrono;
    const system_clock::time_point t = sys_days{year{2020} / 1 / 1};
    // 637134336000000000 ticks since 0001-01-01, with the top bits 1 and 0.
    EXPECT_EQ(OfflineTime::Encode(t), "-8586237700854775808");
    EXPECT_EQ(OfflineTime::Decode("-8586237700854775808"), t);
    // 123456789 ms is one day, 10:17:36.789, so the fraction of a second must survive as well.
    const auto later = t + milliseconds{123456789};
    EXPECT_EQ(OfflineTime::Decode(OfflineTime::Encode(later)), later);
    // The third text has the right ticks but lacks the marker bits, and the last has a character
    // after the number. Both are refused, so the whole text has to match.
    for (const char* text : {"", "Abandoned", "637134336000000000", "-8586237700854775808x"})
        EXPECT_FALSE(OfflineTime::Decode(text)) << text;
}

}  // namespace
