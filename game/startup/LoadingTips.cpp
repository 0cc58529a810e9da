/*
 * Chooses and shows the tips on a loading screen and supplies the widget lookup its subclasses
 * use. ReadTipText stores a path that ResolveTipText later turns into a label, so the two must run
 * in that order. LoadTips picks one text per weak property and either shows it or hands several to
 * a rotating routine.
 */
#include "startup/LoadingTips.h"

#include <nlohmann/json.hpp>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "state/GameDataManager.h"

template <class T>
T* FindWidget(engine::Node* from, const std::string& path, const char* owner) {
    engine::Node* n = path.empty() ? from : from->Find(path);
    T* w = n ? n->GetComponent<T>() : nullptr;
    if (!w) engine::Log::Warning("{}: no {} at \"{}\"", owner, T::kTypeName, path);
    return w;
}
// The template body is visible only in this source file, so these instantiations are what other
// files link against. Looking up a further widget type needs another line here.
template engine::ui::Label* FindWidget<engine::ui::Label>(engine::Node*, const std::string&, const char*);
template engine::ui::Image* FindWidget<engine::ui::Image>(engine::Node*, const std::string&, const char*);
template engine::ui::ProgressBar* FindWidget<engine::ui::ProgressBar>(engine::Node*, const std::string&,
                                                                      const char*);

void LoadingTips::ReadTipText(const nlohmann::json& fields) { tipTextPath_ = fields.value("tipText", ""); }

void LoadingTips::ResolveTipText() {
    if (!tipTextPath_.empty()) TipText = FindWidget<engine::ui::Label>(GetNode(), tipTextPath_, TypeName());
}

void LoadingTips::LoadTips() {
    auto& config = Ondo::Data::GameConfigManager::instance();
    auto& random = GetEngine().GetRandom();
    auto pick = [&](int group) -> std::string {
        auto it = config.TipsConfig.find(group);
        // An unknown or empty group gives an empty tip instead of an index into nothing.
        if (it == config.TipsConfig.end() || it->second.tips.empty()) return {};
        const auto& tips = it->second.tips;
        return tips[random.Range(0, static_cast<int>(tips.size()))];
    };
    // The returned indices serve directly as group keys; group 4 is used when there are none.
    std::vector<int> weak = Ondo::Data::GameDataManager::instance().GetMinProperty();
    if (weak.empty()) {
        SetTip(pick(4));
        return;
    }
    std::vector<std::string> tips;
    for (int index : weak) tips.push_back(pick(index));
    if (tips.size() > 1) SetTips(std::move(tips));
    else SetTip(tips.front());
}

void LoadingTips::SetTips(std::vector<std::string> tips) {
    // The old rotation stops before its list is replaced, so two routines never write to the label
    // in turn.
    if (rotation_) StopCoroutine(rotation_);
    rotating_ = std::move(tips);
    rotation_ = StartCoroutine(RotateTips());
}

void LoadingTips::SetTip(const std::string& tip) {
    if (TipText) TipText->text = tip;
}

engine::Routine LoadingTips::RotateTips() {
    size_t i = 0;
    while (!rotating_.empty()) {
        SetTip(rotating_[i]);
        // Wraps around: three tips show as 0, 1, 2, 0. The loop condition keeps the divisor above
        // zero.
        i = (i + 1) % rotating_.size();
        co_await engine::WaitForSeconds{4};
    }
}
