#pragma once
// Turns the guide table's step rows into step objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "guide/GuideBase.h"

namespace Guide {

class GuideFactroy : public SingletonBase<GuideFactroy> {
public:
    // The step of a row, or nullptr when its type or target does not parse into one: a type that is
    // no GuideType name (or number), Defalut, or a touch target other than Room and UI.
    std::unique_ptr<GuideBase> CreateGuide(std::string_view guideType, const std::vector<std::string>& data) const;
};

}  // namespace Guide
