/*
 * Draws the advert vehicles and the simulated advert with ImGui, and finds the vehicle under a
 * click. Drawing and clicking both take their vehicles from Vehicles and their rectangles from
 * BoxOf, so the clickable area follows the drawn one. No state is kept here: each call asks
 * AdsManager or the engine's host again.
 */
#include "desktop/AdsView.h"

#include <fmt/format.h>

#include <cmath>

#include "ads/AdsBehaviourBase.h"
#include "ads/AdsManager.h"
#include "desktop/CampusView.h"
#include "engine/Engine.h"
#include "engine/host/DesktopHost.h"
#include "engine/scene/BoxCollider.h"

namespace desktop {

namespace {

ImU32 ColorOf(AdsBehaviourTypeEnum kind) {
    switch (kind) {
        case AdsBehaviourTypeEnum::Car: return IM_COL32(200, 40, 40, 255);
        case AdsBehaviourTypeEnum::Helicopter: return IM_COL32(60, 90, 160, 255);
        default: return IM_COL32(40, 40, 60, 255);
    }
}

// Screen box of a vehicle: its collider's footprint around where it is seen, its height upwards.
struct ScreenBox {
    ImVec2 min, max;
};

// The longer side of the footprint sets the width, whichever way the vehicle faces, and a vehicle
// without a collider counts as a unit cube. The box is at least 6 pixels wide and high: with the
// feet at y 300 and the top at 297, min.y becomes 294.
ScreenBox BoxOf(const AdsBehaviourBase& v, const GroundView& view) {
    engine::Vec3 size = v.collider ? v.collider->size : engine::Vec3{1, 1, 1};
    const engine::Vec3 p = v.shownPosition;
    const float half = std::max(size.x, size.z) / 2;
    ImVec2 a = view.ToScreen({p.x - half, p.y, p.z});
    ImVec2 b = view.ToScreen({p.x + half, p.y, p.z});
    ImVec2 top = view.ToScreen({p.x, p.y + size.y, p.z});
    ImVec2 feet = view.ToScreen(p);
    const float w = std::max(std::abs(b.x - a.x), 6.f);
    return {{feet.x - w / 2, std::min(top.y, feet.y - 6)}, {feet.x + w / 2, feet.y}};
}

std::vector<AdsBehaviourBase*> Vehicles() {
    if (!AdsManager::HasInstance()) return {};
    return AdsManager::GetInstance()->Vehicles();
}

}  // namespace

void DrawAdsVehicles(engine::Engine& engine, const GroundView& view, ImDrawList* list) {
    const float t = static_cast<float>(engine.GetTime().unscaledTime);
    for (AdsBehaviourBase* v : Vehicles()) {
        if (!v || !v->shown) continue;
        const ScreenBox box = BoxOf(*v, view);
        list->AddRectFilled(box.min, box.max, ColorOf(v->behaviourType), 3);
        list->AddRect(box.min, box.max, IM_COL32(20, 20, 20, 255), 3);
        if (v->IsWaiting()) {
            const float bounce = 4 * std::sin(t * 5);
            const ImVec2 c{(box.min.x + box.max.x) / 2, box.min.y - 14 + bounce};
            list->AddCircleFilled(c, 9, IM_COL32(255, 210, 40, 255));
            list->AddText({c.x - 3, c.y - 7}, IM_COL32(80, 40, 0, 255), "!");
        }
    }
}

bool TapAdsVehicle(engine::Engine& engine, const GroundView& view, ImVec2 screen) {
    for (AdsBehaviourBase* v : Vehicles()) {
        if (!v || !v->shown || !v->IsWaiting()) continue;
        ScreenBox box = BoxOf(*v, view);
        const float pad = 8;
        // The hit area reaches 8 pixels past the sides and bottom and 24 above, which takes in
        // most of the marker. The first hit in list order wins where boxes overlap.
        if (screen.x >= box.min.x - pad && screen.x <= box.max.x + pad && screen.y >= box.min.y - 24 &&
            screen.y <= box.max.y + pad) {
            v->OnSelect();
            return true;
        }
    }
    return false;
}

void DrawAdvertOverlay(engine::Engine& engine, ImVec2 screen) {
    // A host of another type, or no advert on screen, returns before the colour push and Begin, so
    // these stay paired with PopStyleColor and End.
    auto* host = dynamic_cast<engine::host::DesktopHost*>(&engine.GetHost());
    if (!host || !host->OnScreen()) return;
    const auto& shown = *host->OnScreen();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(10, 10, 20, 235));
    ImGui::Begin("advert", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    const char* kind = shown.interstitial ? "插屏广告" : "激励视频广告";
    // The time left is rounded up, so 2.3 seconds reads as 3.
    const std::string text = shown.rewarded
                                 ? fmt::format("{} (模拟) — 奖励已获得, 可以关闭", kind)
                                 : fmt::format("{} (模拟) — {:.0f} 秒后获得奖励", kind, std::ceil(shown.remaining));
    ImVec2 ts = ImGui::CalcTextSize(text.c_str());
    ImGui::SetCursorPos({(screen.x - ts.x) / 2, screen.y / 2 - 40});
    ImGui::TextUnformatted(text.c_str());
    ImGui::SetCursorPos({screen.x - 120, 20});
    // The button works before the reward is earned as well as after. `shown` belongs to the host
    // and is not read again after this call.
    if (ImGui::Button("关闭 X", {100, 36})) host->CloseAdvert();
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace desktop
