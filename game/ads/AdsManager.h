#pragma once
// Creates the advert vehicles, sends the first ones in once loading is done and the tutorial allows,
// and sends a vehicle away when its popup closes.
#include <memory>
#include <vector>

#include "ads/AdsBehaviourTypeEnum.h"
#include "foundation/FEvent.h"
#include "foundation/Singleton.h"

class AdsBehaviourBase;
class AdsCar;
class AdsHelicopter;
class AdsSchoolMaster;

class AdsManager : public PersistentSingleton<AdsManager> {
    ENGINE_COMPONENT(AdsManager)
public:
    static constexpr const char* kContentName = "adsVehicleContent";
    // The tutorial step at which the school master first phones.
    static constexpr int kGuideStep = 3;

    engine::Node* adsVehicleContent = nullptr;

    // Loaded from its template on first use; nullptr (logged) when the template is broken.
    AdsCar* adsCar();
    AdsHelicopter* adsHelicopter();
    AdsSchoolMaster* adsSchoolMaster();

    void Init() override;
    void Start() override;
    void OnRelease() override;

    void PlayAd(AdsBehaviourTypeEnum kind);
    void OnAdsClose(AdsBehaviourTypeEnum kind);
    void ResetPosition();

    // The vehicles made so far, for drawing and tapping.
    std::vector<AdsBehaviourBase*> Vehicles() const;

private:
    template <class T>
    T* Load(engine::Ref<T>& slot, const char* path);
    engine::Routine CheckAds();
    engine::Ref<AdsCar> car_;
    engine::Ref<AdsHelicopter> helicopter_;
    engine::Ref<AdsSchoolMaster> schoolMaster_;
    std::vector<std::shared_ptr<IRelease>> handlers_;
};
