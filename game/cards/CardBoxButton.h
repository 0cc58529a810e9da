#pragma once
// The top bar's card button until the main screen has its own: opens "CardBox", shows a red point
// when the free box is ready and the countdown while one runs.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "foundation/FEvent.h"

class CardBoxButton : public engine::Component {
    ENGINE_COMPONENT(CardBoxButton)
public:
    void OnCardRedPointShow(const std::string& time);
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<IRelease>> listeners_;
};
