/*
 * Writes an ad report's arguments to the log; it builds no record, sends no request and leaves
 * Config alone.
 */
#include "engine/core/Log.h"
#include "net/NetworkManager.h"

namespace Managers {

void NetworkManager::PostAD(int loc, int type, int opt, int errorCode, int plf, const std::string& codeId) {
    engine::Log::Info("广告上报 loc:{} type:{} opt:{} errorCode:{} plf:{} codeId:{}", loc, type, opt, errorCode,
                      plf, codeId);
}

}  // namespace Managers
