#pragma once
// Bases of the controllers of full-screen views and side drawers. Both hold their listener
// registrations and drop them when destroyed.
#include "engine/ui/Widgets.h"
#include "foundation/UIFEventAutoRelease.h"

// Opening data of a view; views define subclasses for what they need.
class UIOpenScreenParameterBase {
public:
    virtual ~UIOpenScreenParameterBase() = default;
};

class UIViewCtrlBase : public UIFEventAutoRelease {
public:
    engine::ui::View* ctrlView = nullptr;

    virtual void Show(const UIOpenScreenParameterBase* param = nullptr);
    virtual void Hide();

    // Takes the view on this object, named after the object; the other views below it are named
    // "<object>_<position among the views found>".
    void Awake() override;
};

class UIDrawerCtrlBase : public UIFEventAutoRelease {
public:
    engine::ui::Drawer* ctrlView = nullptr;
    // A touch on the drawer's overlay closes it.
    bool IsOverlayClose = false;

    virtual void Show(bool instantAction);
    virtual void Hide(bool instantAction);

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void Update() override;
};
