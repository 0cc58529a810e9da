#pragma once
// What a feature that offers a rewarded advert implements: the advert manager calls one of the two
// after the advert closes.
#include <string>

namespace Managers {

class IRewardAdCallBack {
public:
    virtual ~IRewardAdCallBack() = default;
    virtual void WatchSuccess(const std::string& plf, const std::string& codeId, int type) = 0;
    virtual void WatchFailed(int opt, int errorCode, const std::string& plf, const std::string& codeId) = 0;
};

}  // namespace Managers
