#pragma once
// What a feature that offers a rewarded advert implements. The advert manager keeps only a weak
// token of its caller, so a caller destroyed before the answer is skipped, not called.
#include <memory>
#include <string>

namespace Managers {

class IRewardAdCallBack {
public:
    IRewardAdCallBack() = default;
    // A copy is another caller: it gets its own token.
    IRewardAdCallBack(const IRewardAdCallBack&) {}
    IRewardAdCallBack& operator=(const IRewardAdCallBack&) { return *this; }
    virtual ~IRewardAdCallBack() = default;

    // type: Config::AdType::reward (1) or ::inter (4).
    virtual void WatchSuccess(int plf, const std::string& codeId, int type) = 0;
    virtual void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) = 0;

    std::weak_ptr<const void> AliveToken() const { return token_; }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

// Forwards the answer to a callback that the advert manager does not own (a popup, a manager), only
// while `alive` says it still exists.
template <class T, class Alive>
class ForwardAdCallBack : public IRewardAdCallBack {
public:
    ForwardAdCallBack(T* target, Alive alive) : target_(target), alive_(std::move(alive)) {}
    void WatchSuccess(const std::string& plf, const std::string& codeId, int type) override {
        if (alive_()) target_->WatchSuccess(plf, codeId, type);
    }
    void WatchFailed(int opt, int errorCode, const std::string& plf, const std::string& codeId) override {
        if (alive_()) target_->WatchFailed(opt, errorCode, plf, codeId);
    }

private:
    T* target_;
    Alive alive_;
};

template <class T, class Alive>
std::shared_ptr<IRewardAdCallBack> Forward(T* target, Alive alive) {
    return std::make_shared<ForwardAdCallBack<T, Alive>>(target, std::move(alive));
}

}  // namespace Managers
