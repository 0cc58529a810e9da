#pragma once
// Placeholder until analytics lands: the start report and the server clock are hooks that do nothing.
#include <functional>

#include "foundation/Singleton.h"

namespace Managers {

class NetworkManager : public PersistentSingleton<NetworkManager> {
    ENGINE_COMPONENT(NetworkManager)
public:
    void PostStart() {}
    // The callback runs once the server time is known; the placeholder never learns it.
    void GetServerTime(std::function<void()> callback) {}
};

}  // namespace Managers
