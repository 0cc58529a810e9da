/*
 * Shows a notice at the top of the window once a failed save has been counted. Draw has to be
 * called every frame, inside an ImGui frame. `shown_` is not reset, so later failures bring no
 * second notice.
 */
#include "desktop/SaveToast.h"

#include "state/GameDataManager.h"

namespace desktop {

namespace {
constexpr double kShowSeconds = 8;
constexpr float kMargin = 12;
}  // namespace

void SaveToast::Draw(ImVec2 displaySize, float top) {
    const auto& data = Ondo::Data::GameDataManager::instance();
    if (!shown_) {
        if (data.FailedSaves() == 0) return;
        shown_ = true;
        // The time runs from the first frame that sees the failure.
        since_ = Clock::now();
    }
    if (std::chrono::duration<double>(Clock::now() - since_).count() > kShowSeconds) return;
    // The pivot centres the window: at width 800 and top 40 its upper edge is centred on (400,
    // 52).
    ImGui::SetNextWindowPos({displaySize.x / 2, top + kMargin}, ImGuiCond_Always, {0.5f, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(150, 40, 40, 235));
    ImGui::Begin("##savetoast", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoInputs);
    ImGui::TextUnformatted(kText);
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace desktop
