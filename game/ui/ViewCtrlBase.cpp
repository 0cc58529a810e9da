/*
 * Finds the View or Drawer on the controller's own node and passes Show and Hide on to it. An
 * Awake override has to call the base version, or ctrlView stays null and those calls do nothing.
 * Drawers also check for an overlay touch in each Update.
 */
#include "ui/ViewCtrlBase.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"

void UIViewCtrlBase::Awake() {
    engine::Node* node = GetNode();
    ctrlView = node->GetComponent<engine::ui::View>();
    if (ctrlView) ctrlView->viewName = node->Name();
    std::vector<engine::ui::View*> views;
    node->GetComponentsInChildren(views, true);
    // The index counts ctrlView too if the search returned it, so the numbers can have a gap.
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i] != ctrlView) views[i]->viewName = node->Name() + "_" + std::to_string(i);
}

void UIViewCtrlBase::Show(const UIOpenScreenParameterBase*) {
    if (ctrlView) ctrlView->Show(false);
}

void UIViewCtrlBase::Hide() {
    if (ctrlView) ctrlView->Hide(false);
}

void UIDrawerCtrlBase::Deserialize(const nlohmann::json& fields) {
    IsOverlayClose = fields.value("IsOverlayClose", IsOverlayClose);
}

void UIDrawerCtrlBase::Awake() {
    ctrlView = GetNode()->GetComponent<engine::ui::Drawer>();
    if (ctrlView) ctrlView->viewName = GetNode()->Name();
}

void UIDrawerCtrlBase::Show(bool instantAction) {
    if (ctrlView) ctrlView->Show(instantAction);
}

void UIDrawerCtrlBase::Hide(bool instantAction) {
    if (ctrlView) ctrlView->Hide(instantAction);
}

void UIDrawerCtrlBase::Update() {
    if (!ctrlView || !IsOverlayClose || !ctrlView->IsShowing()) return;
    engine::Node* overlay = ctrlView->Overlay();
    // Only a touch on the overlay node itself closes the drawer, not one on another node.
    if (overlay && engine::ui::UIRoot::Of(GetEngine()).TouchedNode() == overlay) Hide(false);
}
