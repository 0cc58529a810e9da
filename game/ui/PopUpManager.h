#pragma once
// Opens every popup: features broadcast an event with the popup's name or data; the manager finds
// the popup (building it from its template on first request), hands it the data and shows it.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"
#include "foundation/Singleton.h"

namespace Ondo::Data {
struct CardConfig;
}
struct CardItemStruct;
struct DialogInfoDomain;

// What the data popups implement (on a component of the popup's object) to receive their data.
namespace PopUpData {
// "NewBuilding": build a building or a room. False when there is nothing to build there (built, not
// next, unknown): the popup then stays shut.
struct IBuildPopup {
    virtual ~IBuildPopup() = default;
    virtual bool ShowBuilding(Constant::BuildingID bId, int bIdx) = 0;
    virtual bool ShowRoom(Constant::BuildingID bId, int bIdx, int rIdx) = 0;
};
// "GuanLi" (its _curTopPage) and "AD" (its page).
struct IPagePopup {
    virtual ~IPagePopup() = default;
    virtual void SetPage(int page) = 0;
};
struct ICardItemPopup {
    virtual ~ICardItemPopup() = default;
    virtual void ShowCardMessage(const std::vector<CardItemStruct>& list) = 0;
};
struct IDrawCardsPopup {
    virtual ~IDrawCardsPopup() = default;
    virtual void OnShow(const std::vector<Ondo::Data::CardConfig>& list) = 0;
};
struct IDialogPopup {
    virtual ~IDialogPopup() = default;
    virtual void Init(const DialogInfoDomain& info) = 0;
};
struct IToastPopup {
    virtual ~IToastPopup() = default;
    virtual void OnShow(const std::string& text) = 0;
};
}  // namespace PopUpData

class PopUpManager : public PersistentSingleton<PopUpManager> {
    ENGINE_COMPONENT(PopUpManager)
public:
    using Popup = engine::ui::Popup;

    // True once every popup of the preload list has been requested.
    GAME_STATIC(bool, IsInit, false)
    // The preload list, in its order ("DebugPanel" is left out).
    static const std::vector<std::string>& PreloadNames();

    std::map<std::string, engine::Ref<Popup>> _popups;

    // The popup of that name, created once from its template; nullptr when no template exists.
    Popup* GETPopUI(const std::string& name);
    // Shows the popup (queued or instant as it is set up) in front of the world (z = -100).
    void showUI(Popup* popup);
    // Fills the property icons of the build popup: slots 0..n-1 show the ids, the rest hide; n outside
    // 1..3 changes nothing.
    void SetUI(const std::vector<int>& properties, Popup* popup);
    static std::string GetPropertyName(int index);

    // The handlers.
    void OnShowBuildingUI(Constant::BuildingID bId, int bIdx);
    void OnShowRoomUI(Constant::BuildingID bId, int bIdx, int rIdx);
    void OnPopUI(const std::string& name);
    void OnShowGuanLiUI(int page);
    void OnShowADUI(int page);
    void OnShowChangeScene(Constant::MapID mapId);
    void OnShowCardItemUI(const std::string& name, const std::vector<CardItemStruct>& list);
    void OnShowDrawCardsUI(const std::string& name, const std::vector<Ondo::Data::CardConfig>& list);
    void OnShowDialog(const DialogInfoDomain& info);
    void OnShowToastUI(const std::string& name, const std::string& text);

    void Init() override;
    void OnRelease() override;

private:
    engine::Routine Preload();
    // Connects the popup's notifications to the controllers that want them.
    void BindNotifications(Popup* popup);
    template <class I>
    static I* Receiver(Popup* popup);
    std::vector<std::shared_ptr<IRelease>> handlers_;
};
