/*
 * Owns the advert vehicles and starts their rounds. Init prepares the content node, loads and
 * initialises the car and the school master, and subscribes to the popup's closing; Start then
 * launches CheckAds, which waits for loading and the tutorial before starting both delays. After
 * that the vehicles time their own returns, and the manager steps in when a popup closes, to call
 * PlayOut. The accessors share one Load, so a vehicle is made once and then reused from its slot.
 */
#include "ads/AdsManager.h"

#include "ads/AdsCar.h"
#include "ads/AdsHelicopter.h"
#include "ads/AdsHooks.h"
#include "ads/AdsSchoolMaster.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "guide/GuideManager.h"

using engine::Log;

// The slot is filled only on success, so after a failure the next accessor call tries the template
// again and logs again.
template <class T>
T* AdsManager::Load(engine::Ref<T>& slot, const char* path) {
    if (slot) return slot.Get();
    auto& engine = GetEngine();
    engine::Node* root = nullptr;
    try {
        root = engine.InstantiatePrefab(path, adsVehicleContent);
    } catch (const engine::ContentError& e) {
        Log::Error("广告载具加载失败 {}: {}", path, e.what());
        return nullptr;
    }
    // The behaviour sits on the template's first child.
    T* vehicle = nullptr;
    if (root && !root->Children().empty()) vehicle = root->Children().front()->GetComponent<T>();
    if (!vehicle) {
        Log::Error("广告载具 {} 的第一个子节点没有 {}", path, T::kTypeName);
        // Without this the useless copy would stay under adsVehicleContent, and each new try would
        // add another.
        if (root) engine.Destroy(root);
        return nullptr;
    }
    slot = vehicle;
    return vehicle;
}

AdsCar* AdsManager::adsCar() { return Load(car_, AdsCar::ResPath); }
AdsHelicopter* AdsManager::adsHelicopter() { return Load(helicopter_, AdsHelicopter::ResPath); }
AdsSchoolMaster* AdsManager::adsSchoolMaster() { return Load(schoolMaster_, AdsSchoolMaster::ResPath); }

// Reads the slots rather than the accessors, so listing the vehicles never loads a template.
std::vector<AdsBehaviourBase*> AdsManager::Vehicles() const {
    std::vector<AdsBehaviourBase*> out;
    if (car_) out.push_back(car_.Get());
    if (helicopter_) out.push_back(helicopter_.Get());
    if (schoolMaster_) out.push_back(schoolMaster_.Get());
    return out;
}

void AdsManager::Init() {
    auto& engine = GetEngine();
    if (!adsVehicleContent) adsVehicleContent = engine.FindNode(kContentName);
    if (!adsVehicleContent) adsVehicleContent = engine.CreateNode(kContentName);
    engine.DontDestroyOnLoad(adsVehicleContent);
    if (AdsCar* car = adsCar()) car->Init(adsVehicleContent);
    if (AdsSchoolMaster* master = adsSchoolMaster()) master->Init(adsVehicleContent);
    handlers_ = {EventManager::Get().OnAdsClose.Subscribe(this, &AdsManager::OnAdsClose)};
}

// The subscription was made with this object as its target, so it is released along with the
// manager.
void AdsManager::OnRelease() {
    for (auto& h : handlers_) h->Release();
    handlers_.clear();
}

void AdsManager::Start() {
    StartCoroutine(CheckAds());
}

engine::Routine AdsManager::CheckAds() {
    // Until the tutorial has decided, a guide about to start would not yet count as running.
    while (!Global::IsLoadDone() || !GuideManager::IsStart()) co_await engine::WaitForSeconds{0.5f};
    // Each pass waits half a second and then reads the step. At step 3 the school master phones
    // and the loop ends, even if the guide is still running; if no guide runs, the loop is skipped
    // and he gets no early call.
    while (GuideManager::IsRunning()) {
        co_await engine::WaitForSeconds{0.5f};
        if (AdsHooks::GuideStepId() == kGuideStep) {
            PlayAd(AdsBehaviourTypeEnum::Schoolmaster);
            break;
        }
    }
    // Reached on both ways out of the loop, so the regular delays start even when the school
    // master has just been sent in.
    if (AdsCar* car = adsCar()) car->StartDelay();
    if (AdsSchoolMaster* master = adsSchoolMaster()) master->StartDelay();
}

// Acts on the school master and the car; other kinds are ignored. The accessor may load the
// vehicle here if its slot is empty.
void AdsManager::PlayAd(AdsBehaviourTypeEnum kind) {
    if (kind == AdsBehaviourTypeEnum::Schoolmaster) {
        if (auto* v = adsSchoolMaster()) v->PlayIn();
    } else if (kind == AdsBehaviourTypeEnum::Car) {
        if (auto* v = adsCar()) v->PlayIn();
    }
}

void AdsManager::OnAdsClose(AdsBehaviourTypeEnum kind) {
    if (kind == AdsBehaviourTypeEnum::Schoolmaster) {
        if (auto* v = adsSchoolMaster()) v->PlayOut();
    } else if (kind == AdsBehaviourTypeEnum::Car) {
        if (auto* v = adsCar()) v->PlayOut();
    }
}

// Each vehicle looks up its own rest spot and stays where it is when there is none.
void AdsManager::ResetPosition() {
    if (auto* v = adsCar()) v->ResetPosition();
    if (auto* v = adsSchoolMaster()) v->ResetPosition();
}
