/*
 * Makes the engine's and the game's component classes known to the component registry. One
 * function registers the widgets, the rendering and audio parts, the managers and the game's own
 * panels and world objects by type, then hands the registry on for the path components. The calls
 * pass nothing but the type; components such as LoadCtrl read their settings in their own
 * Deserialize.
 */
#include "foundation/Game.h"

#include "ads/AD.h"
#include "ads/AdManager.h"
#include "ads/AdsCar.h"
#include "ads/AdsHelicopter.h"
#include "ads/AdsManager.h"
#include "ads/AdsSchoolMaster.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/scene/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Widgets.h"
#include "cards/CardBox.h"
#include "cards/DrawCards.h"
#include "progression/NewBuilding.h"
#include "progression/UILvUpPanelCtrl.h"
#include "startup/ChangeScene.h"
#include "startup/GameLoadorCtrl.h"
#include "startup/LoadCtrl.h"
#include "ui/UIMainUICtrl.h"
#include "ui/Setting.h"
#include "ui/Toast.h"
#include "ui/UITopUICtrl.h"
#include "ui/ZhaoMuYuanGong.h"
#include "ui/ObjUIDisplay.h"
#include "ui/ObjectUIPanel.h"
#include "ui/GuanLi.h"
#include "ui/DebugPanel.h"
#include "net/NetworkManager.h"
#include "presentation/AudioManager.h"
#include "progression/Map.h"
#include "presentation/CameraCtrl.h"
#include "presentation/EffectManager.h"
#include "roles/Spawner.h"
#include "specialevents/Dialog.h"
#include "tasks/Task.h"
#include "time/DoubleIncome.h"
#include "time/DoubleIncomeTimer.h"
#include "time/OfflineProfit.h"
#include "time/TimeManager.h"
#include "cards/CardBag.h"
#include "cards/CardItemMessage.h"
#include "progression/SevenDayLogin.h"
#include "progression/TapMoney.h"
#include "time/NightToDay.h"
#include "time/Schedule.h"
#include "ui/PopUpManager.h"
#include "ui/UITemplateSlot.h"
#include "world/GameManager.h"
#include "world/WorldObjects.h"
#include "world/paths/CampusGraph.h"

// A new component class needs a line in this function and its header among the includes above,
// since the type is the template argument.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Label, Image and ProgressBar are the widget types FindWidget is instantiated for; the
    // loading screens look them up on nodes by path.
    registry.Register<engine::ui::Label>();
    registry.Register<engine::ui::Image>();
    registry.Register<engine::ui::ProgressBar>();
    registry.Register<engine::ui::UIRect>();
    registry.Register<engine::ui::Canvas>();
    registry.Register<engine::ui::Button>();
    registry.Register<engine::ui::Toggle>();
    registry.Register<engine::ui::ToggleGroup>();
    registry.Register<engine::ui::ScrollList>();
    registry.Register<engine::ui::View>();
    // Popup and Drawer are the two types SpecialBad::AnyPanelOpen looks for on the interface
    // nodes, so a showing one holds back bad events. ChangeScene also hides itself through a Popup
    // on its node.
    registry.Register<engine::ui::Popup>();
    registry.Register<engine::ui::Drawer>();
    registry.Register<PopUpManager>();
    registry.Register<NewBuilding>();
    registry.Register<UILvUpPanelCtrl>();
    registry.Register<CardBox>();
    registry.Register<DrawCards>();
    registry.Register<UITemplateSlot>();
    registry.Register<engine::MeshRenderer>();
    registry.Register<engine::ParticleSystem>();
    registry.Register<engine::Camera>();
    // LoadCtrl and ChangeScene are registered under their own types; their shared base LoadingTips
    // has no entry, as it only supplies the tips.
    registry.Register<LoadCtrl>();
    registry.Register<Constant::UI::GameLoadorCtrl>();
    registry.Register<ChangeScene>();
    registry.Register<engine::audio::AudioSource>();
    registry.Register<engine::audio::AudioListener>();
    // AudioManager, EffectManager, TimeManager and GameManager are components whose ready flags
    // Global::IsLoadDone waits for. The other two flags belong to GameDataManager and
    // GameConfigManager, which are not registered in this list.
    registry.Register<AudioManager>();
    registry.Register<EffectManager>();
    registry.Register<CameraCtrl>();
    // No include above carries the name of PinchZoom, PinchCamera or DragCamera; they arrive
    // through another header. An include whose name does not appear in this function may therefore
    // still be needed.
    registry.Register<PinchZoom>();
    registry.Register<PinchCamera>();
    registry.Register<DragCamera>();
    registry.Register<TimeManager>();
    registry.Register<Managers::NetworkManager>();
    registry.Register<Managers::AdManager>();
    registry.Register<AdsManager>();
    registry.Register<AdsCar>();
    registry.Register<AdsSchoolMaster>();
    registry.Register<AdsHelicopter>();
    registry.Register<AD>();
    registry.Register<engine::anim::ParamAnimator>();
    registry.Register<engine::BoxCollider>();
    registry.Register<GameManager>();
    // LoadCtrl waits for the Spawner's own ready flag besides the six manager flags, so the
    // start-up screen stays until it is set.
    registry.Register<Spawner>();
    registry.Register<Objects::Building>();
    registry.Register<Objects::Room>();
    registry.Register<Objects::Item>();
    registry.Register<Objects::ItemPoint>();
    registry.Register<Objects::TapObject>();
    registry.Register<Managers::AdManager>();
    registry.Register<Managers::DoubleIncomeTimer>();
    registry.Register<Dialog>();
    registry.Register<Task>();
    registry.Register<Map>();
    registry.Register<OfflineProfit>();
    registry.Register<DoubleIncome>();
    registry.Register<UITopUICtrl>();
    registry.Register<UIMainUICtrl>();
    registry.Register<ZhaoMuYuanGong>();
    registry.Register<ZhaoMuItem>();
    registry.Register<Setting>();
    registry.Register<Toast>();
    registry.Register<ObjectUIPanel>();
    registry.Register<ObjUIDisplay>();
    registry.Register<GuanLi>();
    registry.Register<Constant::UI::PopUp::DebugPanel>();
    registry.Register<NightToDay>();
    registry.Register<Schedule>();
    registry.Register<SevenDayLogin>();
    registry.Register<Objects::TapMoney>();
    registry.Register<CardBag>();
    registry.Register<CardItemMessage>();
    // The path components are registered by their own module, so a new one belongs there and not
    // in this list.
    Paths::RegisterPathComponents(registry);
}
