/*
 * Checks the advert templates as raw JSON, without creating a node. CheckAdsContent takes the car,
 * the school master, the helicopter and then the popup, and each check finds its component by type
 * name and compares its fields with what the running code relies on. The first fault throws, so
 * later ones show up only after it is mended. The clip and page counts serve the report line
 * alone.
 */
#include "ads/AdsContentCheck.h"

#include <nlohmann/json.hpp>

#include <set>

#include "ads/AdsCar.h"
#include "ads/AdsHelicopter.h"
#include "ads/AdsSchoolMaster.h"
#include "engine/core/ContentError.h"
#include "foundation/Game.h"

namespace Ads {

namespace {

// The answer points into the given document, so the caller must keep that document alive while
// using it. Missing components, or a value that is not an array, give nullptr.
const nlohmann::json* Component(const nlohmann::json& node, const std::string& type) {
    if (auto it = node.find("components"); it != node.end() && it->is_array())
        for (const auto& c : *it)
            if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The template's behaviour sits on its first child, with the controller beside it.
int CheckVehicle(const char* path, const char* behaviour, bool needsLeaveClip) {
    auto& res = Game::Current().Engine().GetResources();
    const std::string file = res.DisplayName(path);
    if (!res.Exists(path)) throw engine::ContentError(file, "", "", "the vehicle template is missing");
    const auto doc = res.LoadJson(path);
    const auto children = doc->find("children");
    if (children == doc->end() || !children->is_array() || children->empty())
        throw engine::ContentError(file, "", "children", "the template has no first child");
    // Only the first child is examined, because AdsManager::Load takes the behaviour from there
    // and nowhere else.
    const nlohmann::json& first = (*children)[0];
    const nlohmann::json* b = Component(first, behaviour);
    if (!b) throw engine::ContentError(file, first.value("name", ""), behaviour, "the first child lacks the behaviour");
    const nlohmann::json* ani = Component(first, "ParamAnimator");
    if (!ani) throw engine::ContentError(file, first.value("name", ""), "ParamAnimator", "the vehicle has no controller");
    // A set, so clips sharing a name count once, both in the lookup and in the number returned.
    std::set<std::string> clips;
    for (const auto& c : ani->value("clips", nlohmann::json::array())) clips.insert(c.value("name", ""));
    // The school master is checked for the arrive clip alone, since his AddAniEvent puts no event
    // on a leave clip.
    std::vector<const char*> keys{"aniArriveName"};
    if (needsLeaveClip) keys.push_back("levelAniName");
    for (const char* key : keys) {
        const std::string clip = b->value(key, "");
        if (!clips.count(clip))
            throw engine::ContentError(file, behaviour, key, "clip \"" + clip + "\" is not among the controller's clips");
    }
    return static_cast<int>(clips.size());
}

int CheckPopup() {
    auto& res = Game::Current().Engine().GetResources();
    const char* path = "ui/AD";
    const std::string file = res.DisplayName(path);
    if (!res.Exists(path)) throw engine::ContentError(file, "", "", "the advert popup template is missing");
    const auto doc = res.LoadJson(path);
    // Unlike a vehicle's behaviour, the AD component is looked for on the template's root.
    const nlohmann::json* ad = Component(*doc, "AD");
    if (!ad) throw engine::ContentError(file, "", "AD", "the popup has no AD component");
    const auto domains = ad->value("Domains", nlohmann::json::array());
    // Page 0 the school master, 1 the helicopter, 2 the car.
    const int kinds[] = {static_cast<int>(AdsBehaviourTypeEnum::Schoolmaster),
                         static_cast<int>(AdsBehaviourTypeEnum::Helicopter), static_cast<int>(AdsBehaviourTypeEnum::Car)};
    // The count is settled before the loop, because indexing a const JSON array past its end is
    // not range-checked.
    if (domains.size() != 3) throw engine::ContentError(file, "AD", "Domains", "expected three pages");
    for (int i = 0; i < 3; ++i) {
        const auto& d = domains[i];
        const std::string row = "Domains[" + std::to_string(i) + "]";
        // Pages are opened by position through GetAdsBtnIndex, so order matters: pages 0, 1 and 2
        // must hold kinds 3, 2 and 1. A missing adsType reads as -1, which matches no kind.
        if (d.value("adsType", -1) != kinds[i])
            throw engine::ContentError(file, row, "adsType", "page " + std::to_string(i) + " must be of kind " +
                                                                 std::to_string(kinds[i]));
        const auto descs = d.value("adDescList", nlohmann::json::array());
        if (!descs.is_array() || descs.empty())
            throw engine::ContentError(file, row, "adDescList", "the page has no descriptions");
    }
    return 3;
}

}  // namespace

// The clip figure is the sum over the three templates: 3, 2 and 4 distinct clips are reported as
// 9.
std::string CheckAdsContent() {
    int clips = CheckVehicle(AdsCar::ResPath, AdsCar::kTypeName, true);
    clips += CheckVehicle(AdsSchoolMaster::ResPath, AdsSchoolMaster::kTypeName, false);
    clips += CheckVehicle(AdsHelicopter::ResPath, AdsHelicopter::kTypeName, true);
    const int pages = CheckPopup();
    return "adverts: 3 vehicle templates (" + std::to_string(clips) + " clips) and " + std::to_string(pages) +
           " popup pages with descriptions";
}

}  // namespace Ads
