// Every part the screen controllers look up exists in its template.
#include <gtest/gtest.h>

#include "cards/CardBox.h"
#include "cards/DrawCards.h"
#include "engine/Engine.h"
#include "foundation/Game.h"
#include "progression/NewBuilding.h"
#include "progression/UILvUpPanelCtrl.h"
#include "ui/GuanLi.h"
#include "ui/ObjUIParameter.h"

namespace {

// Gathers the node paths for each template, builds every template once and looks each path up.
// Paths come from the controllers' own constants where those exist, so a renamed constant is
// followed here, while the literal ones must be kept in step by hand.
TEST(UITemplates, HoldEveryPartTheirControllersUse) {
    // A whole Game is created because the templates are built by its engine, under its UI root.
    Game game;
    auto& engine = game.Engine();
    using P = UILvUpPanelCtrl;
    // These four parts are required in all four slots. Image_Bg and ImageBg are different nodes,
    // so the underscore matters.
    const std::vector<std::string> slotParts = {"Image_Bg/Text_BoxName", "ImageBg/Text_TotalCount",
                                                "ImageBg1/Text_xiYouCount", "ImageBg1/Text_shiShiCount"};
    // The two paths in slot 3 are listed here because that slot skips the button list in the loop
    // below.
    std::vector<std::string> cardBox = {CardBox::kParent, CardBox::kCloseBtn, CardBox::kDiamondText, CardBox::kAniBg,
                                        CardBox::kAniImage, "Slots/3/UIButton_Ad/Label", "Slots/3/UIButton_Ad/redPoint"};
    // Slots 0 to 2 need ten paths each, four texts and six button parts. For i = 0 the first is
    // "Slots/0/Image_Bg/Text_BoxName".
    for (int i = 0; i < 4; ++i) {
        const std::string slot = "Slots/" + std::to_string(i) + "/";
        for (const auto& part : slotParts) cardBox.push_back(slot + part);
        // Slot 3 has no cost button to look for, so it stops after the shared texts.
        if (i == 3) continue;
        for (const char* part : {"UIButton_Cost", "UIButton_Cost/Label", "UIButton_Ad", "UIButton_Ad/Label",
                                 "UIButton_Ad/Label_AD", "UIButton_Ad/Image"})
            cardBox.push_back(slot + part);
    }
    // The constants are turned into std::string before anything is appended, since two character
    // pointers cannot be added.
    std::vector<std::string> panel = {P::kBg, P::kTitleBg, P::kTitle, P::kBuildTag, P::kStaffTag, P::kBuildContent,
                                      P::kStaffContent, P::kList, P::kDetail, P::kCostBtn, P::kProgress,
                                      P::kHireBtn, P::kFireBtn, P::kCloseBtn, "Overlay",
                                      std::string(P::kBuildTag) + "/Text", std::string(P::kStaffTag) + "/Text",
                                      std::string(P::kHireBtn) + "/Text", std::string(P::kFireBtn) + "/Text"};
    for (const char* part : {"Icon", "Name", "Des", "Lv", "CostBtn/Caption", "CostBtn/Price", "Done"})
        panel.push_back(std::string(P::kDetail) + "/" + part);
    // The detail view has a Time entry that the summary list below lacks, so the two lists cannot
    // be merged.
    for (const char* key : {"Money", "Time", "Clean", "Mood", "Food", "Study", "Health"})
        panel.push_back(std::string(P::kDetailProperties) + "/" + key + "/Text");
    for (const char* key : {"Money", "Clean", "Mood", "Food", "Study", "Health"})
        panel.push_back(std::string(P::kSummaryProperties) + "/" + key + "/Text");
    for (const char* part : {"Icon", "Name", "Desc", "Count", "HireCost", "Wage", "TotalWage", "TotalTip", "Icons"})
        panel.push_back(std::string(P::kStaffContent) + "/" + part);
    // For the tabs and sub pages only the child named "2" is looked up, which fails if a template
    // holds fewer than three numbered from 0.
    std::vector<std::string> guanli = {GuanLi::kTopTabs + std::string("/2/word"), GuanLi::kClose,
                                       GuanLi::kSubTabs + std::string("/2/word"), GuanLi::kSubPages + std::string("/2/Content"),
                                       "Panel/Pages/0/Content"};
    // All of these lie under the report node, so moving that node means changing kReport and
    // nothing here.
    for (const char* part : {"detail_text_group/detail_1/money/Text", "detail_text_group/detail_2/money/Text",
                             "detail_text_group/detail_3/money/Text", "baodao_group/baodao_text_group/Text",
                             "chengben/cost_text_group/Text", "zhengshouyi/money/Text", "fushouyi/money/Text"})
        guanli.push_back(std::string(GuanLi::kReport) + "/" + part);
    // Five items with six parts each add 30 paths, from PropertyItem_0 to PropertyItem_4.
    for (int i = 0; i < 5; ++i)
        for (const char* part : {"progressFrame/progress/left/leftDesc", "progressFrame/progress/right/rightDesc", "Text",
                                 "Image", "progressFrame/progress", "Container_Btn/UIButton"})
            guanli.push_back("Panel/Pages/1/Content/PropertyItem_" + std::to_string(i) + "/" + part);
    std::vector<std::string> bars = {"EarnGroup/Image", "EarnGroup/Text"};
    // The node names come from BarName, the controller's own mapping, so the test does not repeat
    // it.
    for (auto name : {Constant::StudentPropertyName::Clean, Constant::StudentPropertyName::Satiety,
                      Constant::StudentPropertyName::Mood, Constant::StudentPropertyName::Health,
                      Constant::StudentPropertyName::Study}) {
        const std::string bar = PropertyProgressParameter::BarName(name);
        // The empty part looks up the bar node itself, and the other three are its children.
        for (const char* part : {"", "/willProgressor", "/bar", "/icon"}) bars.push_back(bar + part);
    }
    std::vector<std::string> sevenLogin = {"Panel/mGetButton", "Panel/mAdGetButton"};
    // Cards are numbered from 0, so k runs from 0 to 6 for seven cards.
    for (int k = 0; k < 7; ++k) {
        const std::string card = "Panel/mParent/" + std::to_string(k) + "/";
        for (const char* part : {"Image_Bg", "Image_Outline", "G_Tick", "Text_Day"}) sevenLogin.push_back(card + part);
        // The second and the seventh card have their own layout with an icon and three texts. The
        // other five show a single count inside Image_Bg instead.
        if (k == 1 || k == 6)
            for (const char* part : {"Image_Icon", "Text1", "Text2", "Text3", "Attribute_Icon"})
                sevenLogin.push_back(card + part);
        else
            sevenLogin.push_back(card + "Image_Bg/Text_Count");
    }
    std::vector<std::string> mainParts = {"LeftTop/EarnGroup"};
    for (const char* icon : {"XiShu", "BaoDao", "ShuiJiao", "ChiFan", "ShangKe", "GouWu", "KuaiDi", "YiSheng",
                             "ZiYouHuoDong", "TiYuHuoDong", "TuShuGuan"})
        mainParts.push_back(std::string("LeftTop/WorkIcon/") + icon);
    // The two news notices need only their background, while the three buff notices below also
    // need a text inside it.
    for (const char* notice : {"GoodNews", "BadNews"}) mainParts.push_back(std::string("Left/") + notice + "/Bg");
    for (const char* notice : {"MoneyBuff", "SpeedBuff", "PropertyBuff"})
        mainParts.push_back(std::string("Left/") + notice + "/Bg/Text");
    // One row per template: the name it is built by, then paths relative to its root, so a path
    // never starts with the template's own name. To cover another template, add a row, as the loop
    // below needs no change.
    const struct {
        std::string name;
        std::vector<std::string> parts;
    } templates[] = {
        {"NewBuilding", {NewBuilding::kTitle, NewBuilding::kDes, NewBuilding::kIcon, NewBuilding::kBuildBtn,
                         NewBuilding::kPrice, NewBuilding::kCloseBtn, "Container/Content/propertyGroup/property/2"}},
        {"LvUpPanel", panel},
        {"LvUpItemRow", {"Icon", "Name", "Lock", "Checkmark", "MaxLv/text", "NewItem", "CanLvUp/text"}},
        {"CardBox", cardBox},
        {"DrawCards", {DrawCards::kCardContent, DrawCards::kCloseBtn, DrawCards::kOpenBtn, DrawCards::kEventMask}},
        {"CardItem", {"Button", "Image_Back", "Image_Bg", "Image_Bg/Image_Icon", "Image_Bg/Text_CardName",
                      "EffectPrefab/Line", "Image_Bg/Image_LvBg/Text_LV", "Image_Bg/Image_ChipBg/Text_ChipCount",
                      "Image_Bg/Slider"}},
        {"NightToDay", {"Panel/Reward/money", "Panel/adBtn", "Panel/Close"}},
        {"Schedule", {"Panel/TitleText", "Panel/TimeText", "Panel/TimeProgressor/Activity/Image",
                      "Panel/TimeProgressor/Activity/Text", "Panel/CurTargetScheduleItem/Image",
                      "Panel/CurTargetScheduleItem/Title", "Panel/CurTargetScheduleItem/Des",
                      "Panel/CurTargetScheduleItem/Time", "Panel/ScrollView", "Panel/Close"}},
        {"ScheduleItem", {"Image", "Title", "Des", "Time"}},
        {"SevenLogin", sevenLogin},
        {"CardBag", {"Panel/mToggleGroup/0/word", "Panel/mToggleGroup/2/word", "Panel/mCardContent",
                     "Panel/mGetCardBtn/redPoint", "Panel/mCloseBtn", "Panel/mTestBtnParent/Log"}},
        {"CardItemMessage", {"mButton", "mSkipButton", "mCardItem", "mMessageBg/Image_Outline", "mMessageBg/Lv",
                             "mMessageBg/Des", "mMessageBg/Value", "mMessageBg/Image", "mMessageBg/mAddIcon",
                             "mMessageBg/Close", "mLvUpBg/Image_Outline", "mLvUpBg/Lv", "mLvUpBg/Des",
                             "mLvUpBg/LvChange", "mLvUpBg/ValueChange", "mLvUpBg/Image"}},
        {"EarnBar", {"earnnum", "des"}},
        {"Main", mainParts},
        {"GuanLi", guanli},
        {"GuanLiNewBuildingItem", {"Icon", "Num", "Name", "Des", "Btn", "Btn/Text", "bg/right_group/Image"}},
        {"GuanLiBuildingShouRuItem", {"Icon", "Name", "time_bg/time", "money/Text", "progressor", "Container_Btn/Btn"}},
        {"GuanLiSuSheShouRuItem", {"Name", "money/Text", "progressor", "Container_Btn/UIButton"}},
        {"GuanLiWorkersItem", {"Icon", "Name", "time_bg/time", "money/Text", "progressor", "Container_Btn/Btn"}},
        {"ObjPropertyProgress", bars},
        {"ObjExpression", {"angry", "sad", "happy", "propertyGroup/clean", "propertyGroup/satiety", "propertyGroup/mood",
                           "propertyGroup/health", "propertyGroup/study"}},
        {"ObjMoneyNum", {"Text"}},
    };
    for (const auto& t : templates) {
        // Every template gets a fresh holder as its parent, so templates never share a parent and
        // equal node names cannot be mixed up.
        engine::Node* root = engine::ui::UIRoot::Of(engine).InstantiateTemplate(t.name, engine.CreateNode("Holder"));
        // A missing template ends the test here, because the lookups below need a root.
        ASSERT_NE(root, nullptr) << t.name;
        // A missing part only records a failure, so one run lists all the missing parts, each with
        // its template's name.
        for (const auto& part : t.parts) EXPECT_NE(root->Find(part), nullptr) << t.name << ": " << part;
    }
}

}  // namespace
