#pragma once
// Typed, synchronous events. A broadcast runs every registered handler in registration order.
//
// Handlers compare equal by owner and operation, so a listener can unregister by building a fresh
// handler for the same owner and method. The listener list is never edited in place: every change
// stores a new list, so a running broadcast keeps the list it started with. That is what makes adding
// and removing handlers from inside a handler safe.
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class... Args>
class FHandler {
public:
    // A method of `owner`. The owner must outlive the registration.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, Args...>
    static FHandler Bind(C* owner, M method) {
        static_assert(sizeof(M) <= kOpSize, "member function pointer too wide");
        FHandler h(Tag<C, M>(), static_cast<const void*>(owner));
        std::memcpy(h.op_.data(), &method, sizeof(M));
        h.invoke_ = [](const FHandler& self, Args... args) {
            M m;
            std::memcpy(&m, self.op_.data(), sizeof(M));
            std::invoke(m, static_cast<C*>(const_cast<void*>(self.owner_)), std::forward<Args>(args)...);
        };
        return h;
    }

    // A static or free function: no owner.
    static FHandler Bind(void (*fn)(Args...)) {
        using Fn = void (*)(Args...);
        FHandler h(Tag<void, Fn>(), nullptr);
        std::memcpy(h.op_.data(), &fn, sizeof(Fn));
        h.invoke_ = [](const FHandler& self, Args... args) {
            Fn f;
            std::memcpy(&f, self.op_.data(), sizeof(Fn));
            f(std::forward<Args>(args)...);
        };
        return h;
    }

    // Any callable, identified by `owner` (may be null) and `key` rather than by the callable itself.
    template <class F>
    requires std::is_invocable_v<F&, Args...>
    static FHandler Make(const void* owner, std::string key, F fn) {
        using Stored = std::decay_t<F>;
        // One tag for every keyed handler: equality does not depend on the callable's type.
        FHandler h(KeyedTag(), owner);
        h.key_ = std::move(key);
        h.callable_ = std::make_shared<Stored>(std::move(fn));
        h.invoke_ = [](const FHandler& self, Args... args) {
            (*static_cast<Stored*>(self.callable_.get()))(std::forward<Args>(args)...);
        };
        return h;
    }

    void operator()(Args... args) const { invoke_(*this, std::forward<Args>(args)...); }

    friend bool operator==(const FHandler& a, const FHandler& b) {
        return a.kind_ == b.kind_ && a.owner_ == b.owner_ && a.op_ == b.op_ && a.key_ == b.key_;
    }

private:
    static constexpr size_t kOpSize = 2 * sizeof(void*);
    using Invoker = void (*)(const FHandler&, Args...);

    FHandler(const void* kind, const void* owner) : kind_(kind), owner_(owner) {}

    // One address per (class, operation type), so equal bytes of unrelated operations never match.
    template <class C, class M>
    static const void* Tag() {
        static const char tag = 0;
        return &tag;
    }
    static const void* KeyedTag() {
        static const char tag = 0;
        return &tag;
    }

    const void* kind_;
    const void* owner_;
    std::array<unsigned char, kOpSize> op_{};
    std::string key_;
    std::shared_ptr<void> callable_;
    Invoker invoke_ = nullptr;
};

// One undoable registration.
class IRelease {
public:
    virtual ~IRelease() = default;
    virtual void Release() = 0;
};

template <class... Args>
class FEventRegisterBase {
public:
    using Handler = FHandler<Args...>;
    using HandlerList = std::vector<Handler>;

    class HandlerRemover : public IRelease {
    public:
        // Removes one entry equal to the handler; a second call removes one more if any is left.
        void Release() override {
            if (!_alive.expired()) _soruce->_RemoveEventHandler(_value);
        }

    private:
        friend class FEventRegisterBase;
        HandlerRemover(FEventRegisterBase* source, Handler value)
            : _soruce(source), _value(std::move(value)), _alive(source->alive_) {}

        FEventRegisterBase* _soruce;
        Handler _value;
        // A handle may outlive its event when the owning context shuts down; it then does nothing.
        std::weak_ptr<const char> _alive;
    };

    FEventRegisterBase() = default;
    FEventRegisterBase(const FEventRegisterBase&) = delete;
    FEventRegisterBase& operator=(const FEventRegisterBase&) = delete;

    size_t HandlerCount() const { return _delegate ? _delegate->size() : 0; }

protected:
    void _AddEventHandler(Handler d) {
        auto next = std::make_shared<HandlerList>();
        if (_delegate) {
            next->reserve(_delegate->size() + 1);
            next->assign(_delegate->begin(), _delegate->end());
        }
        next->push_back(std::move(d));
        _delegate = std::move(next);
    }

    // Removes the last entry equal to `d`; nothing when there is none.
    void _RemoveEventHandler(const Handler& d) {
        if (!_delegate) return;
        const HandlerList& cur = *_delegate;
        for (size_t i = cur.size(); i-- > 0;) {
            if (!(cur[i] == d)) continue;
            if (cur.size() == 1) {
                _delegate.reset();
                return;
            }
            auto next = std::make_shared<HandlerList>();
            next->reserve(cur.size() - 1);
            next->insert(next->end(), cur.begin(), cur.begin() + i);
            next->insert(next->end(), cur.begin() + i + 1, cur.end());
            _delegate = std::move(next);
            return;
        }
    }

    std::shared_ptr<HandlerRemover> _Subscribe(Handler cb) {
        _AddEventHandler(cb);
        return std::shared_ptr<HandlerRemover>(new HandlerRemover(this, std::move(cb)));
    }

    // Null while empty; never modified in place.
    std::shared_ptr<const HandlerList> _delegate;

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

// The face of an event that listeners see.
template <class... Args>
class FEventRegister : public FEventRegisterBase<Args...> {
    static_assert(sizeof...(Args) <= 6, "events take at most six arguments");

public:
    using Handler = FHandler<Args...>;

    void AddEventHandler(Handler cb) { this->_AddEventHandler(std::move(cb)); }
    void RemoveEventHandler(const Handler& cb) { this->_RemoveEventHandler(cb); }
    std::shared_ptr<IRelease> Subscribe(Handler cb) { return this->_Subscribe(std::move(cb)); }

    // Shorthands for a method of `owner`.
    template <class C, class M>
    void AddEventHandler(C* owner, M method) {
        AddEventHandler(Handler::Bind(owner, method));
    }
    template <class C, class M>
    void RemoveEventHandler(C* owner, M method) {
        RemoveEventHandler(Handler::Bind(owner, method));
    }
    template <class C, class M>
    std::shared_ptr<IRelease> Subscribe(C* owner, M method) {
        return Subscribe(Handler::Bind(owner, method));
    }

protected:
    void _BroadCastEvent(Args... args) {
        // Read once: changes made by the handlers apply to later broadcasts only.
        std::shared_ptr<const typename FEventRegisterBase<Args...>::HandlerList> list = this->_delegate;
        if (!list) return;
        for (const Handler& h : *list) h(args...);
    }
};

template <class... Args>
class FEvent : public FEventRegister<Args...> {
public:
    void BroadCastEvent(Args... args) { this->_BroadCastEvent(args...); }
};
