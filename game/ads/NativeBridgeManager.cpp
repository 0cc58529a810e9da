/*
 * Forwards each operation to the host bridge of the running game, using the bridge call that fits
 * its result: CallBool, CallInt, CallString, or Call where nothing comes back. The class keeps no
 * state, so an operation needs a current game whose engine has a host at the time it is called.
 */
#include "ads/NativeBridgeManager.h"

#include "engine/host/HostMethods.h"

using M = engine::host::HostMethods;

// The operations below use this reference within one statement and do not store it, so a swapped
// host takes effect on the next call.
engine::host::HostBridge& NativeBridgeManager::sNativeBridge() {
    // The engine owns the host object; asking it each time stays right if a test swaps the host.
    return Game::Current().Engine().GetHost();
}

bool NativeBridgeManager::IsReady() { return sNativeBridge().CallBool(M::IsReady); }
// The load and show operations return nothing, so a caller cannot read an advert's outcome from
// them.
void NativeBridgeManager::LoadRewardAd() { sNativeBridge().Call(M::LoadRewardAd); }
void NativeBridgeManager::LoadInterAd() { sNativeBridge().Call(M::LoadInterAd); }
void NativeBridgeManager::ShowRewardAd() { sNativeBridge().Call(M::ShowRewardAd); }
void NativeBridgeManager::ShowInterAd() { sNativeBridge().Call(M::ShowInterAd); }
int NativeBridgeManager::GetPLF() { return sNativeBridge().CallInt(M::GetPLF); }
// Asks for the position id, so this and GetPositionID return the same string.
std::string NativeBridgeManager::GetCodeId() { return sNativeBridge().CallString(M::GetPositionID); }
void NativeBridgeManager::SendUmengEvent(const std::string& eventName) {
    sNativeBridge().Call(M::SendUmengEvent, eventName);
}
std::string NativeBridgeManager::getChannel() { return sNativeBridge().CallString(M::GetChannel); }
std::string NativeBridgeManager::GetDeviceID() { return sNativeBridge().CallString(M::GetDeviceID); }
std::string NativeBridgeManager::GetImei() { return sNativeBridge().CallString(M::GetImei); }
std::string NativeBridgeManager::GetAndroidID() { return sNativeBridge().CallString(M::GetAndroidID); }
std::string NativeBridgeManager::GetOaid() { return sNativeBridge().CallString(M::GetOaid); }
std::string NativeBridgeManager::GetSign() { return sNativeBridge().CallString(M::GetSign); }
std::string NativeBridgeManager::GetUa() { return sNativeBridge().CallString(M::GetUa); }
std::string NativeBridgeManager::GetUrl() { return sNativeBridge().CallString(M::GetUrl); }
bool NativeBridgeManager::IsDebug() { return sNativeBridge().CallBool(M::IsDebug); }
