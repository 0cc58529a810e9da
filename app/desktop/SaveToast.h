#pragma once
// Tells the player once per run that the game could not be saved (the save manager logs every failed
// write and the clock tries again at the next game hour).
#include <imgui.h>

#include <chrono>

namespace desktop {

class SaveToast {
public:
    static constexpr const char* kText = "存档写入失败，将在下个整点重试";

    // Shows the notice for a few seconds after the first failed save; draws nothing otherwise.
    void Draw(ImVec2 displaySize, float top);

private:
    using Clock = std::chrono::steady_clock;
    bool shown_ = false;
    Clock::time_point since_;
};

}  // namespace desktop
