#include "foundation/UIFEventAutoRelease.h"

#include <utility>

// A component that never woke up gets no destroy step; it must still not leave handlers bound to it.
UIFEventAutoRelease::~UIFEventAutoRelease() {
    RemoveAllListener();
}

void UIFEventAutoRelease::AutoRelease(std::shared_ptr<IRelease> handle) {
    if (handle) releaseIDList.push_back(std::move(handle));
}

void UIFEventAutoRelease::RemoveAllListener() {
    auto handles = std::move(releaseIDList);
    releaseIDList.clear();
    for (auto& h : handles) h->Release();
}

void UIFEventAutoRelease::OnDestroy() {
    RemoveAllListener();
}
