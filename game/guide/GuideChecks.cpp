/*
 * Walks the configured guides row by row and throws a ContentError at the first rule broken, so a
 * report line comes back only when every row passed. Each row is parsed with the same ParseEnum
 * and DataInt the steps use at run time, then its targets are looked up in the save's campus
 * records or in the screen templates. Last comes the id chain, which needs the whole table.
 * Config, save data and engine resources must be available before the call.
 */
#include "guide/GuideChecks.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/core/ContentError.h"
#include "foundation/Game.h"
#include "guide/FollowGuide.h"
#include "guide/GuideTypes.h"
#include "state/GameDataManager.h"

namespace Guide {

namespace {

using engine::ContentError;

// The node at a name path ("/Panel/Close") below a template's root; nullptr when it has none.
const nlohmann::json* NodeAt(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* n = &root;
    while (!path.empty()) {
        if (path.front() == '/') {
            path.remove_prefix(1);
            continue;
        }
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // The rest keeps its leading slash, which the next round strips: "/Panel/Close" gives
        // "Panel" and leaves "/Close". An empty path answers the root itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
        const nlohmann::json* next = nullptr;
        if (auto it = n->find("children"); it != n->end() && it->is_array())
            for (const auto& c : *it)
                if (c.value("name", std::string()) == name) next = &c;
        // Every child is looked at without stopping, so among children of the same name the last
        // one is followed.
        if (!next) return nullptr;
        n = next;
    }
    return n;
}

// Holds the file and the row being checked, so that each rule can fail with just a key and a
// message. Step sets the row before it tests anything.
class Checker {
public:
    Checker() : file_(Ondo::Data::GameConfigManager::instance().FileName(
                    Ondo::Data::GameConfigManager::instance().guideFile)) {}

    void Step(int guide, size_t index, const Ondo::Data::GuideStepConfig& s) {
        row_ = "guide " + std::to_string(guide) + ", step " + std::to_string(index + 1);
        const auto type = ParseEnum<GuideType>(s.guideType);
        // Fail throws, so past this line the type holds a value and can be dereferenced.
        if (!type || *type == GuideType::Defalut) Fail("guideType", "\"" + s.guideType + "\" is no step kind");
        const auto& d = s.data;
        const std::string first = d.empty() ? std::string() : d[0];
        switch (*type) {
            case GuideType::Dialog:
                Need(d, 2, "a dialogue step");
                break;
            case GuideType::Flow: {
                const auto t = ParseEnum<FollowTargetType>(first);
                if (t == FollowTargetType::Student) {
                    Need(d, 2, "a student follow step");
                    // ParseEnum takes a member's number as well as its name, so "2" passes here
                    // just like "ZhuCe".
                    if (!ParseEnum<StudentTarget>(d[1])) Fail("data", "\"" + d[1] + "\" is no student target");
                } else if (t == FollowTargetType::Room) {
                    Room(d);
                } else {
                    Fail("data", "a follow step needs the target Student or Room (\"" + first + "\" would wait for good)");
                }
                break;
            }
            case GuideType::Touch: {
                const auto t = ParseEnum<TouchTargetType>(first);
                if (t == TouchTargetType::Room)
                    Room(d);
                else if (t == TouchTargetType::UI)
                    UI(d);
                else
                    Fail("data", "a touch step needs the target Room or UI, not \"" + first + "\"");
                break;
            }
            default:
                break;
        }
    }

    // Open to CheckGuides, which names its own row and calls Fail for the id chain, a rule that
    // belongs to no single step.
    std::string file_, row_;

    [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
        throw ContentError(file_, row_, key, message);
    }

private:
    void Need(const std::vector<std::string>& d, size_t n, const char* what) const {
        if (d.size() < n)
            Fail("data", std::string(what) + " needs " + std::to_string(n) + " data strings, has " +
                             std::to_string(d.size()));
    }

    void Room(const std::vector<std::string>& d) const {
        Need(d, 4, "a room step");
        const int bId = DataInt(d, 1), bIdx = DataInt(d, 2), rIdx = DataInt(d, 3);
        // DataInt answers 0 for text that is no number, so its result is written back and
        // compared: "0" passes, "abc" does not. Other spellings such as "07" are refused too.
        for (size_t i = 1; i < 4; ++i)
            if (std::to_string(DataInt(d, i)) != d[i]) Fail("data", "\"" + d[i] + "\" is no number");
        // The tutorial plays on the first campus; its save records stand for the scene's tree.
        auto& save = Ondo::Data::GameDataManager::instance().GetData();
        for (const auto& map : save.maps) {
            if (map.id != static_cast<int>(Constant::MapID::QingBei)) continue;
            int seen = 0;
            for (const auto& b : map.buildings) {
                // bIdx counts only buildings of the wanted id, because seen goes up only when the
                // id matches. With ids 4, 2, 4 and bId 4, bIdx 1 passes over the first, ignores
                // the 2 and picks the third. A negative bIdx matches none and ends in the Fail
                // below.
                if (b.id != bId || seen++ != bIdx) continue;
                if (rIdx >= 0 && rIdx < static_cast<int>(b.rooms.size())) return;
            }
        }
        Fail("data", "the campus has no room " + std::to_string(rIdx) + " in building " + std::to_string(bId) +
                         " #" + std::to_string(bIdx));
    }

    void UI(const std::vector<std::string>& d) const {
        Need(d, 5, "a UI touch step");
        const auto path = ParseEnum<UIPathType>(d[1]);
        if (!path || *path == UIPathType::Default)
            Fail("data", "the path type must be Static or Dynamic, not \"" + d[1] + "\"");
        const auto comment = ParseEnum<UICommentType>(d[2]);
        if (!comment || *comment == UICommentType::Default) Fail("data", "\"" + d[2] + "\" is no control kind");
        // Checked only once the path type is known, as a Static step gets by with five strings.
        if (*path == UIPathType::Dynamic) Need(d, 7, "a Dynamic UI step");
        // The parent is "<canvas>/<template>": the template must exist and hold the path.
        const std::string& parent = d[3];
        // Takes what follows the last slash, or the whole string when it has none.
        const std::string name = parent.substr(parent.rfind('/') == std::string::npos ? 0 : parent.rfind('/') + 1);
        auto& res = Game::Current().Engine().GetResources();
        // Tested before loading, so that a missing template is reported against its row.
        if (name.empty() || !res.Exists("ui/" + name)) Fail("data", "no screen template \"" + name + "\" for " + parent);
        const auto doc = res.LoadJson("ui/" + name);
        if (!NodeAt(*doc, d[4])) Fail("data", "the template " + name + " has no " + d[4]);
    }
};

}  // namespace

std::string CheckGuides() {
    auto& config = Ondo::Data::GameConfigManager::instance();
    Checker check;
    size_t steps = 0;
    std::vector<int> ids;
    for (const auto& g : config.m_guideConfig) {
        ids.push_back(g.id);
        for (size_t i = 0; i < g.steps.size(); ++i, ++steps) check.Step(g.id, i, g.steps[i]);
    }
    // The chain runs by consecutive ids from the new player's first guide: a gap would end it early.
    const int first = Ondo::Data::GameDataManager::instance().GetData().guideStepId;
    std::sort(ids.begin(), ids.end());
    int expect = first;
    for (int id : ids) {
        if (id < first) continue;
        // With first 1 and ids 1, 2, 4 the loop expects 3 when it meets 4 and fails. A repeated id
        // fails as well, since expect has already moved past it; ids below first are ignored.
        if (id != expect) {
            // Replaces the row left over from the last step checked, which the error would
            // otherwise name.
            check.row_ = "guide " + std::to_string(id);
            check.Fail("id", "the guides after the initial save's guideStepId " + std::to_string(first) +
                                 " stop at " + std::to_string(expect) + " (a gap ends the tutorial)");
        }
        ++expect;
    }
    return "guides: " + std::to_string(config.m_guideConfig.size()) + " guides, " + std::to_string(steps) +
           " steps; kinds, targets, data strings, rooms of the campus and controls of the screens checked";
}

}  // namespace Guide
