/*
 * Drives a management popup with top tabs and, under the report, sub tabs. Awake collects the tabs
 * and pages and hooks up their events; showing the popup or changing a tab leads to setToggle,
 * which restyles the tab, switches the page and draws it. Each draw method takes fresh entries
 * from GuanLiDomains, fits a reusable list of rows to them and rebinds the row buttons. Those
 * buttons close the popup first and then send an event that opens another screen. Tabs and pages
 * are matched by position, so their order in the template matters.
 */
#include "ui/GuanLi.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "ui/UIConst.h"
#include "ui/UIFind.h"
#include "ui/UIFormat.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Room.h"

namespace ui = engine::ui;
using Constant::BuildingID;
using engine::Node;
using Ondo::Data::GameDataManager;

namespace {

// A tab's look when on and off.
constexpr engine::Vec2 kTabOn{190, 80}, kTabOff{190, 68};

// Changes a tab's size while keeping its reference point: pos is the spot in the old box at the
// anchorMin fraction. With offsetMin (-95, 0), offsetMax (95, 68) and anchorMin (0.5, 0), pos is
// (0, 0), and a new height of 80 is laid out from that same spot.
void Resize(Node* n, engine::Vec2 size) {
    auto* r = n ? n->GetComponent<ui::UIRect>() : nullptr;
    if (!r) return;
    const engine::Vec2 old = r->offsetMax - r->offsetMin;
    const engine::Vec2 pos{r->offsetMin.x + old.x * r->anchorMin.x, r->offsetMin.y + old.y * r->anchorMin.y};
    r->SetBox(r->anchorMin, size, pos);
}

// The range is set before the value, because a reused row may still carry the limits of its former
// entry. A row without a bar is left alone.
void Bar(Node* root, std::string_view path, float max, float value) {
    if (auto* bar = UIFind::Get<ui::ProgressBar>(root, path)) {
        bar->minValue = 0;
        bar->maxValue = max;
        bar->SetValue(value, 0.3f);
    }
}

// Answers -1 for a toggle that is not in the list; setToggle uses this to tell top tabs from sub
// tabs.
int IndexOf(const std::vector<ui::Toggle*>& list, const ui::Toggle* t) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == t) return static_cast<int>(i);
    return -1;
}

}  // namespace

// A prefab name absent from the fields keeps its present value. The property domains are appended
// in order, and Awake pairs them with the page's rows by that order.
void GuanLi::Deserialize(const nlohmann::json& fields) {
    NewBuildingItemPrefab = fields.value("NewBuildingItemPrefab", NewBuildingItemPrefab);
    BuildingShouRuItemPrefab = fields.value("BuildingShouRuItemPrefab", BuildingShouRuItemPrefab);
    SuSheShouRuItemPrefab = fields.value("SuSheShouRuItemPrefab", SuSheShouRuItemPrefab);
    WorkersItemPrefab = fields.value("WorkersItemPrefab", WorkersItemPrefab);
    if (auto it = fields.find("studentPropertyDomains"); it != fields.end() && it->is_array())
        for (const auto& d : *it)
            studentPropertyDomains.push_back({d.value("mainProperty", ""), d.value("leftDesc", ""),
                                              d.value("rightDesc", ""), d.value("BtnDesc", ""),
                                              d.value("propertyIcon", ""), d.value("progressIcon", "")});
}

void GuanLi::Awake() {
    Node* root = GetNode();
    _popup = root->GetComponent<ui::Popup>();
    engine::Ref<GuanLi> self(this);
    // Children without a Toggle are skipped in the tab list, while every child counts as a page.
    // The n-th toggle therefore belongs to the n-th page child.
    auto lists = [&](const char* tabsPath, const char* contentsPath, std::vector<ui::Toggle*>& tabs,
                     std::vector<Node*>& contents) {
        if (Node* t = root->Find(tabsPath))
            for (size_t i = 0; i < t->ChildCount(); ++i)
                if (auto* toggle = t->GetChild(i)->GetComponent<ui::Toggle>()) {
                    tabs.push_back(toggle);
                    // The new state passed to the listener is ignored; OnValueChanged reads it
                    // from the toggle itself.
                    toggle->onValueChanged.push_back([self, toggle](bool) {
                        if (self) self->OnValueChanged(toggle);
                    });
                }
        if (Node* c = root->Find(contentsPath))
            for (size_t i = 0; i < c->ChildCount(); ++i) contents.push_back(c->GetChild(i));
    };
    lists(kTopTabs, kPages, TopToggles, TopContents);
    lists(kSubTabs, kSubPages, SubToggles, SubContents);
    UIFind::Click(root, kClose, [self] {
        if (self) self->OnCloseBtn();
    });
    // Drawing is tied to the start of showing, so each opening presents current figures.
    if (_popup)
        _popup->onShowStart.push_back([self] {
            if (self) self->OnShow();
        });

    // The property rows and their labels.
    Node* rows = TopContents.size() > 1 ? TopContents[1]->Find("Content") : nullptr;
    for (size_t i = 0; rows && i < rows->ChildCount(); ++i) propertyContent.push_back(rows->GetChild(i));
    // With 5 rows but 4 configured domains nothing is paired, and studentDomainComponents stays
    // empty, so DrawProperties has nothing to draw. The tabs and the close button are already
    // hooked up and keep working.
    if (propertyContent.size() != studentPropertyDomains.size()) {
        engine::Log::Error("检查学生属性的配置");
        return;
    }
    for (size_t i = 0; i < propertyContent.size(); ++i) {
        Node* row = propertyContent[i];
        const auto& d = studentPropertyDomains[i];
        // Each lookup may find nothing, so the widgets are tested one by one below.
        StudentDomainComponent c{UIFind::Get<ui::Label>(row, "progressFrame/progress/left/leftDesc"),
                                 UIFind::Get<ui::Label>(row, "progressFrame/progress/right/rightDesc"),
                                 UIFind::Get<ui::Label>(row, "Text"), UIFind::Get<ui::Image>(row, "Image"),
                                 UIFind::Get<ui::ProgressBar>(row, "progressFrame/progress")};
        if (c.leftDesc) c.leftDesc->text = d.leftDesc;
        if (c.rightDesc) c.rightDesc->text = d.rightDesc;
        if (c.propertyIconImg) c.propertyIconImg->sprite = d.propertyIcon;
        // Despite its name, progressIcon is read as a hex colour that tints the bar's image.
        if (auto* fill = UIFind::Get<ui::Image>(row, "progressFrame/progress"))
            fill->color = ui::HexColor(d.progressIcon, fill->color);
        if (c.curProperty) c.curProperty->text = d.mainProperty + "";
        // A starting fill that stays until DrawProperties sets the real one.
        if (c.propertyProgress) c.propertyProgress->SetValue(0.2f);
        UIFind::Text(row, "Container_Btn/UIButton/Text", d.BtnDesc);
        // The entry is stored even when some widgets are null, so that index i still means row i
        // in DrawProperties.
        studentDomainComponents.push_back(c);
    }
}

// Restores the tabs last used, since _curTopPage and _curSubPage outlive a closing of the popup.
// The sub tabs are set before the top tab is shown.
void GuanLi::OnShow() {
    auto show = [](const std::vector<ui::Toggle*>& tabs, int page, GuanLi& self) {
        if (page < 0 || page >= static_cast<int>(tabs.size())) return;
        ui::Toggle* t = tabs[static_cast<size_t>(page)];
        // A tab that is already on has no change to report, so its page is drawn directly.
        // Otherwise switching it on reaches setToggle through the listener added in Awake.
        if (t->IsOn())
            self.setToggle(t, true);
        else
            t->SetIsOn(true);
    };
    // The sub tab first, quietly: the top tab draws the sub page when it is the report.
    for (size_t i = 0; i < SubToggles.size(); ++i) {
        // Passing false as the second argument keeps this change quiet; the setToggle call below
        // does the restyling itself.
        SubToggles[i]->SetIsOn(static_cast<int>(i) == _curSubPage, false);
        setToggle(SubToggles[i], static_cast<int>(i) == _curSubPage);
    }
    for (size_t i = 0; i < TopToggles.size(); ++i)
        if (static_cast<int>(i) != _curTopPage) setToggle(TopToggles[i], false);
    show(TopToggles, _curTopPage, *this);
}

void GuanLi::OnValueChanged(ui::Toggle* toggle) {
    engine::Log::Info("toggle OnValueChanged: {}", toggle->GetNode()->Name());
    setToggle(toggle, toggle->IsOn());
}

// Switching off only restyles the tab. Switching on also records the page, activates it, hides its
// neighbours and redraws, so the outgoing tab of a pair never touches the page choice.
void GuanLi::setToggle(ui::Toggle* toggle, bool isOn) {
    Node* n = toggle->GetNode();
    Resize(n, isOn ? kTabOn : kTabOff);
    if (auto* bg = n->GetComponent<ui::Image>()) bg->color = ui::HexColor(isOn ? "#ffffff" : "#524aae", bg->color);
    if (auto* word = UIFind::Get<ui::Label>(n, "word")) {
        word->color = ui::HexColor(isOn ? "#403c72" : "#c4bfff", word->color);
        word->fontSize = isOn ? 36.f : 30.f;
    }
    // Called once for each list, and a toggle missing from a list has index -1 and is ignored
    // there. Sub tab 1 thus leaves _curTopPage alone, sets _curSubPage to 1 and leaves only
    // SubContents[1] active.
    auto select = [isOn](int idx, std::vector<Node*>& contents, int& page) {
        if (idx < 0 || !isOn) return;
        page = idx;
        for (size_t i = 0; i < contents.size(); ++i) contents[i]->SetActive(static_cast<int>(i) == idx);
    };
    select(IndexOf(TopToggles, toggle), TopContents, _curTopPage);
    select(IndexOf(SubToggles, toggle), SubContents, _curSubPage);
    if (!isOn) return;
    // Runs after both selections because it reads _curTopPage. A sub tab redraws the top page too,
    // so the report's totals are refreshed together with the list below them.
    DrawTopPage();
    // The sub pages belong to top page 2, the report, so they are drawn only while it is chosen.
    if (_curTopPage == 2) DrawSubPage();
}

void GuanLi::OnCloseBtn() {
    if (_popup) _popup->Hide();
}

void GuanLi::DrawTopPage() {
    switch (_curTopPage) {
        case 0: DrawNewBuildings(); break;
        case 1: DrawProperties(); break;
        case 2: DrawReport(); break;
        default: break;
    }
}

void GuanLi::DrawSubPage() {
    switch (_curSubPage) {
        case 0: DrawBuildingIncome(); break;
        case 1: DrawDormitoryIncome(); break;
        case 2: DrawWorkers(); break;
        default: break;
    }
}

// Makes the row list match `count` while reusing what exists: going from 5 rows to 3 destroys the
// last two, and going back to 5 creates two. Fewer rows may result when the content node or the
// template is missing, so callers limit their loops by both sizes.
void GuanLi::FitRows(std::vector<engine::Ref<Node>>& rows, size_t count, const std::string& templateName,
                     Node* content) {
    // A Ref turns empty when its node is destroyed elsewhere; such entries must go before the
    // sizes are compared.
    std::erase_if(rows, [](const engine::Ref<Node>& r) { return !r; });
    while (rows.size() > count) {
        rows.back()->SetActive(false);  // out of the list's layout until the end of the frame
        GetEngine().Destroy(rows.back().Get());
        // The reference is dropped at once, so the next draw cannot reuse a row already marked for
        // destruction.
        rows.pop_back();
    }
    auto& root = ui::UIRoot::Of(GetEngine());
    while (rows.size() < count && content) {
        Node* n = root.InstantiateTemplate(templateName, content);
        // Without this break a template that cannot be made would keep the loop running forever.
        if (!n) break;
        rows.emplace_back(n);
    }
    // The layout comes last, when the final set of rows is known.
    if (auto* list = content ? content->GetComponent<ui::ScrollList>() : nullptr) list->Layout();
}

// Binds a row's button to `then`, closing the popup first so that the next screen opens without
// it. The panel is held by Ref, and nothing runs once it is gone.
void GuanLi::OnRowButton(Node* row, const char* path, std::function<void()> then) {
    auto* b = UIFind::Get<ui::Button>(row, path);
    if (!b) return;
    // Rows are reused between draws. Without the clear, one click would also run the actions of
    // every entry the row showed before.
    b->onClick.clear();
    engine::Ref<GuanLi> self(this);
    b->AddListener([self, then = std::move(then)] {
        if (!self) return;
        self->OnCloseBtn();
        then();
    });
}

// Lists the buildings with the number built against the maximum. The entries are local to this
// call, so the button keeps copies of the id and the next index.
void GuanLi::DrawNewBuildings() {
    const auto entries = GuanLiDomains::NewBuildings(GameDataManager::instance().GetMapData());
    Node* content = TopContents.empty() ? nullptr : TopContents[0]->Find("Content");
    FitRows(_newBuildingItems, entries.size(), NewBuildingItemPrefab, content);
    for (size_t i = 0; i < entries.size() && i < _newBuildingItems.size(); ++i) {
        const auto& e = entries[i];
        Node* row = _newBuildingItems[i].Get();
        if (auto* icon = UIFind::Get<ui::Image>(row, "Icon")) icon->sprite = fmt::format("Image/BuildingIcon/{0}", e.id);
        UIFind::Text(row, "Num", fmt::format("{0}/{1}", e.builtNum, e.builtMax));
        UIFind::Text(row, "Name", e.name);
        UIFind::Text(row, "Des", e.des);
        UIFind::Text(row, "Btn/Text", UIFormat::OneDecimal(e.cost));
        // At 3/3 the buy button is hidden and the finished mark is shown; at 2/3 it is the
        // reverse.
        const bool done = e.builtNum == e.builtMax;
        UIFind::Active(row, "Btn", !done);
        UIFind::Active(row, "bg/right_group/Image", done);
        const auto id = static_cast<BuildingID>(e.id);
        const int next = e.nextIdx;
        OnRowButton(row, "Btn", [id, next] { EventManager::Get().OnShowBuildingUI.BroadCastEvent(id, next); });
    }
}

void GuanLi::DrawProperties() {
    const auto totals = GuanLiDomains::StudentProperties();
    // Row i serves as bar index, total index and node name suffix at once, so these three must
    // keep the same order.
    for (size_t i = 0; i < studentDomainComponents.size() && i < 5; ++i) {
        // No registered student: the bars stay empty.
        if (auto* bar = studentDomainComponents[i].propertyProgress) bar->SetValue(totals.Fill(i), 0.3f);
        // TopContents[1] surely exists here: components are only created from the rows of that
        // page.
        Node* container = TopContents[1]->Find("Content/PropertyItem_" + std::to_string(i));
        const auto type = GuanLiDomains::RoomTypeOfRow(i);
        // The room type is copied, but the room is looked up at the click, so building one in the
        // meantime is taken into account.
        OnRowButton(container, "Container_Btn/UIButton", [self = engine::Ref<GuanLi>(this), type] {
            if (self) self->moveTargetRoom(type);
        });
    }
}

// Prefers the first room of the type that is built inside a built building and opens its items. If
// none is ready, the player is sent to the building screen instead.
void GuanLi::moveTargetRoom(Constant::RoomType type) {
    if (!GameManager::HasInstance()) return;
    const auto rooms = GameManager::GetInstance()->GetRoomsByType(type);
    for (auto* room : rooms) {
        Objects::Building* b = room ? room->GetParent() : nullptr;
        if (room && b && room->IsBuilt && b->IsBuilt) {
            EventManager::Get().OnShowBagUI.BroadCastEvent(b->id, b->index, room->index);
            return;
        }
    }
    // Reached when no room qualified. The first room decides which building is offered, and a type
    // without rooms sends nothing.
    if (rooms.empty() || !rooms.front()) return;
    if (Objects::Building* b = rooms.front()->GetParent()) EventManager::Get().OnShowBuildingUI.BroadCastEvent(b->id, b->index);
}

// Fills the hourly income lines, the registered/beds count, the cost and the net result. Gain and
// loss have separate nodes, of which exactly one is switched on.
void GuanLi::DrawReport() {
    const auto r = GuanLiDomains::Report(GameDataManager::instance().GetMapData());
    Node* root = GetNode()->Find(kReport);
    UIFind::Text(root, "detail_text_group/detail_1/money/Text", UIFormat::OneDecimal(r.sheshiPerHour) + "/小时");
    UIFind::Text(root, "detail_text_group/detail_2/money/Text", UIFormat::OneDecimal(r.sushe) + "/小时");
    UIFind::Text(root, "detail_text_group/detail_3/money/Text", UIFormat::OneDecimal(r.fund) + "/小时");
    UIFind::Text(root, "baodao_group/baodao_text_group/Text", fmt::format("{0}/{1}", r.registered, r.beds));
    UIFind::Text(root, "chengben/cost_text_group/Text", "-" + UIFormat::OneDecimal(r.cost));
    // A net of zero counts as a gain and is shown without a sign.
    const bool gain = r.net >= 0;
    UIFind::Active(root, "zhengshouyi", gain);
    UIFind::Active(root, "fushouyi", !gain);
    if (gain)
        UIFind::Text(root, "zhengshouyi/money/Text", UIFormat::OneDecimal(r.net));
    else
        UIFind::Text(root, "fushouyi/money/Text", "-" + UIFormat::OneDecimal(-r.net));
}

// Shows each building's income and upgrade progress. The bar's maximum is 1, so lvupPercent is
// expected as a fraction: 0.25 fills a quarter.
void GuanLi::DrawBuildingIncome() {
    const auto& map = GameDataManager::instance().GetMapData();
    const auto entries = GuanLiDomains::BuildingIncome(map);
    Node* content = SubContents.empty() ? nullptr : SubContents[0]->Find("Content");
    FitRows(_buildingShouRuItems, entries.size(), BuildingShouRuItemPrefab, content);
    for (size_t i = 0; i < entries.size() && i < _buildingShouRuItems.size(); ++i) {
        const auto& e = entries[i];
        Node* row = _buildingShouRuItems[i].Get();
        if (auto* icon = UIFind::Get<ui::Image>(row, "Icon")) icon->sprite = fmt::format("Image/BuildingIcon/{0}", e.id);
        UIFind::Text(row, "Name", e.name);
        UIFind::Text(row, "time_bg/time", e.openTime);
        UIFind::Text(row, "money/Text", UIFormat::OneDecimal(e.earn));
        Bar(row, "progressor", 1, e.lvupPercent);
        const auto id = static_cast<BuildingID>(e.id);
        const int b = e.targetBuilidIdx, r = e.targetRoomIdx;
        OnRowButton(row, "Container_Btn/Btn", [id, b, r] {
            // IsBuildingBuilt requires this second argument, but the choice below rests on its
            // return value alone.
            bool hasWork = false;
            // Asked at the click, not while drawing. A built place opens its items at the stored
            // building and room, an unbuilt one opens the building screen at index 0.
            if (GameDataManager::instance().IsBuildingBuilt(id, hasWork))
                EventManager::Get().OnShowBagUI.BroadCastEvent(id, b, r);
            else
                EventManager::Get().OnShowBuildingUI.BroadCastEvent(id, 0);
        });
    }
}

// Shows one row per dormitory room with its income and its current level against the maximum.
void GuanLi::DrawDormitoryIncome() {
    const auto entries = GuanLiDomains::DormitoryIncome(GameDataManager::instance().GetMapData());
    Node* content = SubContents.size() < 2 ? nullptr : SubContents[1]->Find("Content");
    FitRows(_suSheShouRuItems, entries.size(), SuSheShouRuItemPrefab, content);
    for (size_t k = 0; k < entries.size() && k < _suSheShouRuItems.size(); ++k) {
        const auto& e = entries[k];
        Node* row = _suSheShouRuItems[k].Get();
        // Both numbers count from 1 for the reader: building index 0 at list position 4 gives 1
        // followed by TwoDigits(5).
        UIFind::Text(row, "Name", fmt::format("宿舍{0}{1}", e.targetBuilidIdx + 1, UIFormat::TwoDigits(static_cast<int>(k) + 1)));
        UIFind::Text(row, "money/Text", UIFormat::OneDecimal(e.earn));
        Bar(row, "progressor", static_cast<float>(e.curMaxLv), static_cast<float>(e.curLv));
        // The button needs the original zero-based indices, not the numbers shown in the name.
        const int b = e.targetBuilidIdx, r = e.targetRoomIdx;
        OnRowButton(row, "Container_Btn/UIButton",
                    [b, r] { EventManager::Get().OnShowBagUI.BroadCastEvent(BuildingID::Dormitory, b, r); });
    }
}

// Shows the staff with current and maximum head count and their pay.
void GuanLi::DrawWorkers() {
    const auto entries = GuanLiDomains::Workers();
    Node* content = SubContents.size() < 3 ? nullptr : SubContents[2]->Find("Content");
    FitRows(_workersItems, entries.size(), WorkersItemPrefab, content);
    for (size_t i = 0; i < entries.size() && i < _workersItems.size(); ++i) {
        const auto& e = entries[i];
        Node* row = _workersItems[i].Get();
        if (auto* icon = UIFind::Get<ui::Image>(row, "Icon")) icon->sprite = fmt::format("Image/RoleSmallIcon/{0}", e.id);
        UIFind::Text(row, "Name", e.name);
        UIFind::Text(row, "time_bg/time", e.workTime);
        // Only a cost above zero gets a minus, so a free worker does not read as minus zero.
        UIFind::Text(row, "money/Text", e.cost > 0 ? "-" + UIFormat::OneDecimal(e.cost) : UIFormat::OneDecimal(e.cost));
        Bar(row, "progressor", static_cast<float>(e.maxCount), static_cast<float>(e.curCount));
        // Every row opens the same popup, so the listener has nothing to capture.
        OnRowButton(row, "Container_Btn/Btn", [] { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_ZhaoMu); });
    }
}
