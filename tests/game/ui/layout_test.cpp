// Every screen template fits the window both ways up: no widget of the HUD or of a popup reaches
// outside the layout screen of 1280x720 or of 720x1280 (the shorter side is always 720 units).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "support/GameFixture.h"

namespace {

using engine::Node;
using engine::ui::Rect;
using engine::ui::UIRoot;

class LayoutTest : public GameFixture {};

void CollectOutside(const UIRoot& root, Node* n, Rect screen, std::vector<std::string>& out) {
    if (!n->ActiveSelf()) return;
    if (n->GetComponent<engine::ui::UIRect>()) {
        Rect r = root.RectOf(n);
        constexpr float slack = 0.5f;
        if (r.x < -slack || r.y < -slack || r.x + r.width > screen.width + slack ||
            r.y + r.height > screen.height + slack)
            out.push_back(n->Name());
    }
    // A list clips what it holds; its own rect is what must fit.
    if (n->GetComponent<engine::ui::ScrollList>()) return;
    for (size_t i = 0; i < n->ChildCount(); ++i) CollectOutside(root, n->GetChild(i), screen, out);
}

TEST_F(LayoutTest, EveryTemplateFitsBothWindowShapes) {
    auto& root = UIRoot::Of(Engine());
    Node* canvas = Engine().CreateNode("Layout", root.GetNode());
    canvas->AddComponent<engine::ui::Canvas>();
    for (const char* name : {"Main", "Monney", "ZhaoMuYuanGong", "Setting", "Toast", "ChangeScene", "GuanLi",
                             "DebugPanel", "ObjectUIPanel", "ObjCircleProgress", "ObjPropertyProgress", "ObjExpression",
                             "ObjMoneyNum", "GuanLiNewBuildingItem", "GuanLiBuildingShouRuItem", "GuanLiSuSheShouRuItem",
                             "GuanLiWorkersItem", "NightToDay", "Schedule", "SevenLogin", "CardBag", "CardItemMessage"}) {
        Node* n = root.InstantiateTemplate(name, canvas);
        ASSERT_NE(n, nullptr) << name;
        for (engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{720, 1280}}) {
            root.SetScreenSize(size);
            std::vector<std::string> outside;
            CollectOutside(root, n, root.ScreenRect(), outside);
            EXPECT_TRUE(outside.empty()) << name << " at " << size.x << "x" << size.y << ": "
                                         << ::testing::PrintToString(outside);
        }
    }
}

}  // namespace
