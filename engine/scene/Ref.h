#pragma once
// Weak reference to a node or component: answers null once the object is destroyed.
#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    // Asks the memory for the token and the object's first two lines ahead of a Get in a long walk (a
    // prefetch of a gone object's address touches nothing).
    void Prefetch() const {
        __builtin_prefetch(token_.get());
        __builtin_prefetch(ptr_);
        __builtin_prefetch(reinterpret_cast<const char*>(ptr_) + 64);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
