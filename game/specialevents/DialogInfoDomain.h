#pragma once
// What the result dialog of a special event shows.
#include <string>

#include "foundation/Constant.h"

struct DialogInfoDomain {
    std::string title;
    std::string des;
    std::string okBtnText;
    std::string adBtnText;
    int adType = 0;  // 0 hides the advert button
    Constant::SpecialAwardType awardType = Constant::SpecialAwardType::Default;
    float awardValue = 0;
    std::string awardDes;
    int imageId = 0;
};
