#pragma once
// A tappable object of a special event: tapping it counts as the player's success.
#include "engine/scene/Component.h"

namespace Objects {

class TapObject : public engine::Component {
    ENGINE_COMPONENT(TapObject)
public:
    void OnTap();
};

}  // namespace Objects
