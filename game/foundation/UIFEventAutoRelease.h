#pragma once
// Base of the interface controllers that listen to events: hand every subscription handle to
// AutoRelease and the registrations end when the component is destroyed.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "foundation/FEvent.h"

class UIFEventAutoRelease : public engine::Component {
public:
    ~UIFEventAutoRelease() override;

    void AutoRelease(std::shared_ptr<IRelease> handle);
    // Releases every stored handle in the order stored; the handles are dropped afterwards, so a later
    // call (or the destroy step) does not release them again.
    void RemoveAllListener();

    // Final so that no subclass can forget to unregister; subclasses have no destroy step of their own.
    void OnDestroy() final;

    std::vector<std::shared_ptr<IRelease>> releaseIDList;
};
