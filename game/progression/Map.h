#pragma once
// The campus popup ("Map"): one card per campus of the campus table, showing its state, its stars,
// and the unlock or switch button. The rules are the campus actions'.
//
// Template: a "Scroll" list (ScrollList) whose content gets one "MapItem" card per campus; a
// "closeBtn" button. Card parts: "bg/Icon", "top/name", "bg/detail/des", "bg/star_group" (star0..4),
// "bg/limit_group/needStarNum", "bg/container_Btn/TransferBtn", "bg/container_Btn/UnLockBtn",
// "bg/locationText", and the tinted images "bg" and "top".
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"

class Map : public engine::Component {
    ENGINE_COMPONENT(Map)
public:
    static constexpr const char* ItemPrefab = "MapItem";

    engine::Node* Scroll = nullptr;
    std::vector<engine::Node*> _items;

    void Awake() override;
    void OnShow();
    void OnCloseBtn();
};
