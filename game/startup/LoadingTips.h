#pragma once
// Loading tips, shared by the loading screen and the campus-switch popup: the weak properties of
// the students choose the tips (one each, rotating every 4 s), else one general tip.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

class LoadingTips : public engine::Component {
public:
    engine::ui::Label* TipText = nullptr;

    void LoadTips();
    void SetTips(std::vector<std::string> tips);
    void SetTip(const std::string& tip);

    const std::vector<std::string>& RotatingTips() const { return rotating_; }

protected:
    // Reads "tipText": a path below this object to the label showing the tip.
    void ReadTipText(const nlohmann::json& fields);
    void ResolveTipText();

private:
    engine::Routine RotateTips();
    std::string tipTextPath_;
    std::vector<std::string> rotating_;
    engine::RoutineId rotation_ = 0;
};

// Finds the component T on the node at `path` below `from` ("" is `from` itself); logs when missing.
template <class T>
T* FindWidget(engine::Node* from, const std::string& path, const char* owner);
