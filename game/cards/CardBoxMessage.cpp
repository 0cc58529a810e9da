/*
 * Passes on an advert's outcome: a watched one runs the action, if set, before it is reported,
 * while a failed one is just reported.
 */
#include "cards/CardBoxMessage.h"

#include "net/NetworkManager.h"

void CardBoxMessage::WatchSuccess(int plf, const std::string& codeId, int type) {
    if (action) action();
    Managers::NetworkManager::GetInstance()->PostAD(static_cast<int>(adType), type, 1, 0, plf, codeId);
}

void CardBoxMessage::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    Managers::NetworkManager::GetInstance()->PostAD(static_cast<int>(adType), 1, opt, errorCode, plf, codeId);
}
