#include "world/RoleBase.h"

#include "world/GameManager.h"

namespace Objects::Roles {

// However a role goes away, the roster must not keep a dangling entry.
RoleBase::~RoleBase() {
    if (Game::HasCurrent() && GameManager::HasInstance()) GameManager::GetInstance()->ForgetRole(this);
}

}  // namespace Objects::Roles
