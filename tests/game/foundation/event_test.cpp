/*
 * Pins down how FEvent registers, runs and removes handlers, and how EventManager lays out its
 * events. Handlers run in the order they were added, and removal looks for an entry equal in owner
 * and operation, not for one particular registration. Most of the tests have handlers append
 * letters to a shared log, so a single string comparison shows who ran, how often and in what
 * order. The later tests cover release handles, including one that outlives its event, and the
 * automatic release when a controller is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/FEvent.h"
#include "foundation/Game.h"
#include "foundation/UIFEventAutoRelease.h"

namespace {

using Handler = FHandler<>;

// Listeners that write their letter to a shared log.
struct Recorder {
    std::string* log;
    char letter;
    void Run() { *log += letter; }
    // Adding 32 turns an ASCII capital into its small letter, 'A' (65) into 'a' (97), so the log
    // shows which of the two methods ran.
    void Other() { *log += char(letter + 32); }
};

void FreeA() {}
void FreeB() {}

TEST(EventHandler, EqualityIsOwnerAndOperation) {
    std::string log;
    Recorder r1{&log, 'A'}, r2{&log, 'B'};
    auto lambda = [] {};
    // A handler from Make is compared by owner and key and its callable is ignored, so two
    // different lambdas under one key are equal. A keyed handler never equals the bound one here,
    // even though its key "Run" spells the method's name.
    struct Case {
        const char* name;
        Handler a, b;
        bool equal;
    } cases[] = {
        {"same owner and method", Handler::Bind(&r1, &Recorder::Run), Handler::Bind(&r1, &Recorder::Run),
         true},
        {"other owner", Handler::Bind(&r1, &Recorder::Run), Handler::Bind(&r2, &Recorder::Run), false},
        {"other method", Handler::Bind(&r1, &Recorder::Run), Handler::Bind(&r1, &Recorder::Other), false},
        {"same free function", Handler::Bind(&FreeA), Handler::Bind(&FreeA), true},
        {"other free function", Handler::Bind(&FreeA), Handler::Bind(&FreeB), false},
        {"same key, other lambda", Handler::Make(&r1, "k", lambda), Handler::Make(&r1, "k", [] {}), true},
        {"other key", Handler::Make(&r1, "k", lambda), Handler::Make(&r1, "j", lambda), false},
        {"keyed vs bound", Handler::Make(&r1, "Run", lambda), Handler::Bind(&r1, &Recorder::Run), false},
    };
    for (auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;
}

// What handler A does during the first broadcast of A, B, C.
enum class Action { RemoveC, AddD, NestedBroadcast, BThrows };

TEST(EventBroadcast, ChangesDuringABroadcastApplyToLaterOnes) {
    // The strings are the logs of the first and the second broadcast. A removed C still runs in
    // the broadcast under way and an added D waits for the next one. In the nested case A starts
    // an inner run that logs "ABC" before the outer one goes on with B and C, which gives
    // "AABCBC".
    struct Case {
        Action action;
        const char* first;
        const char* second;
    } cases[] = {
        {Action::RemoveC, "ABC", "AB"},
        {Action::AddD, "ABC", "ABCD"},
        {Action::NestedBroadcast, "AABCBC", "ABC"},
        {Action::BThrows, "AB", "ABC"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        FEvent<> ev;
        std::string log;
        Recorder c_{&log, 'C'}, d{&log, 'D'};
        bool acted = false;
        ev.AddEventHandler(Handler::Make(nullptr, "A", [&] {
            log += 'A';
            // The flag lets A act only once. Without it the nested broadcast would call A again
            // without end, and D would be added a second time in the second broadcast.
            if (std::exchange(acted, true)) return;
            if (c.action == Action::RemoveC) ev.RemoveEventHandler(&c_, &Recorder::Run);
            if (c.action == Action::AddD) ev.AddEventHandler(&d, &Recorder::Run);
            if (c.action == Action::NestedBroadcast) ev.BroadCastEvent();
        }));
        bool thrown = false;
        ev.AddEventHandler(Handler::Make(nullptr, "B", [&] {
            log += 'B';
            // B writes its letter before it throws, and it throws only once, so the second
            // broadcast can run to its end.
            if (c.action == Action::BThrows && !std::exchange(thrown, true)) throw std::runtime_error("B");
        }));
        ev.AddEventHandler(&c_, &Recorder::Run);

        // The exception reaches the caller and C is skipped, hence "AB". The full "ABC" afterwards
        // shows that the event still works after a broadcast was cut short.
        if (c.action == Action::BThrows)
            EXPECT_THROW(ev.BroadCastEvent(), std::runtime_error);
        else
            ev.BroadCastEvent();
        EXPECT_EQ(log, c.first);
        log.clear();
        ev.BroadCastEvent();
        EXPECT_EQ(log, c.second);
    }
}

TEST(EventRegistration, DuplicatesRunTwiceAndRemovalTakesTheLastEqualEntry) {
    FEvent<int> ev;
    std::string log;
    struct Adder {
        std::string* log;
        char letter;
        // The argument sets how often the letter is written, so the log also shows that the
        // broadcast value reached each handler.
        void On(int n) { log->append(n, letter); }
    } a{&log, 'a'}, b{&log, 'b'};
    ev.AddEventHandler(&a, &Adder::On);
    ev.AddEventHandler(&b, &Adder::On);
    ev.AddEventHandler(&a, &Adder::On);
    ev.BroadCastEvent(1);
    EXPECT_EQ(log, "aba");

    // A freshly made handler for the same owner and method removes the later of the two.
    log.clear();
    ev.RemoveEventHandler(FHandler<int>::Bind(&a, &Adder::On));
    ev.BroadCastEvent(2);
    // The order tells which entry went: removing the first a would have left b in front and given
    // "bbaa".
    EXPECT_EQ(log, "aabb");

    log.clear();
    ev.RemoveEventHandler(&a, &Adder::On);
    ev.RemoveEventHandler(&a, &Adder::On);  // not registered any more: nothing happens
    ev.BroadCastEvent(1);
    EXPECT_EQ(log, "b");
}

// Calling Release twice on one handle is not the same as calling it once. With two registrations
// of A the first call leaves one, giving "AB", and the second call takes the one added through
// AddEventHandler, giving "B". With a single registration the second call finds nothing to remove.
TEST(EventRelease, EachReleaseRemovesOneEqualEntry) {
    struct Case {
        int registrations;
        const char* afterFirst;
        const char* afterSecond;
    } cases[] = {{1, "B", "B"}, {2, "AB", "B"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.registrations);
        FEvent<> ev;
        std::string log;
        Recorder a{&log, 'A'}, b{&log, 'B'};
        auto handle = ev.Subscribe(&a, &Recorder::Run);
        for (int i = 1; i < c.registrations; ++i) ev.AddEventHandler(&a, &Recorder::Run);
        ev.AddEventHandler(&b, &Recorder::Run);

        handle->Release();
        ev.BroadCastEvent();
        EXPECT_EQ(log, c.afterFirst);
        log.clear();
        handle->Release();
        ev.BroadCastEvent();
        EXPECT_EQ(log, c.afterSecond);
    }
}

TEST(EventRelease, HandleOutlivingItsEventDoesNothing) {
    std::string log;
    Recorder a{&log, 'A'};
    // A new event built where the old one was: the old handle must not reach it.
    alignas(FEvent<>) unsigned char storage[sizeof(FEvent<>)];
    // Placement new puts both events at the same address. The array does not run their
    // destructors, so each is called by hand.
    auto* first = new (storage) FEvent<>();
    auto handle = first->Subscribe(&a, &Recorder::Run);
    first->~FEvent();
    auto* second = new (storage) FEvent<>();
    second->AddEventHandler(&a, &Recorder::Run);
    // A handle that knew its event by address alone would remove the equal handler from the second
    // event here, and the log would stay empty.
    handle->Release();
    second->BroadCastEvent();
    EXPECT_EQ(log, "A");
    second->~FEvent();
}

// A controller that counts the money changes it hears.
struct MoneyListener : UIFEventAutoRelease {
    ENGINE_COMPONENT(MoneyListener)
public:
    int* heard = nullptr;
    // The counter is kept as a bare pointer, so it has to outlive every broadcast this component
    // hears. Both subscriptions go to AutoRelease, which is what removes them when the node is
    // destroyed.
    void Listen(int* counter) {
        heard = counter;
        AutoRelease(EventManager::Get().OnMoneyChanged.Subscribe(this, &MoneyListener::OnMoneyChanged));
        AutoRelease(EventManager::Get().OnPopUI.Subscribe(this, &MoneyListener::OnPopUI));
    }
    void OnMoneyChanged() { ++*heard; }
    void OnPopUI(const std::string&) {}
};

TEST(EventAutoRelease, DestroyedControllerNoLongerListens) {
    Game game;
    auto& events = EventManager::Get();
    int heard = 0;
    engine::Node* node = game.Engine().CreateNode("Controller");
    node->AddComponent<MoneyListener>()->Listen(&heard);
    events.OnMoneyChanged.BroadCastEvent();
    EXPECT_EQ(heard, 1);

    // The node goes at once and not at the end of a frame, so the next broadcast already has to
    // find no listener. The handler counts then show that both subscriptions were removed, not
    // just the one that counts.
    game.Engine().DestroyImmediate(node);
    events.OnMoneyChanged.BroadCastEvent();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(events.OnMoneyChanged.HandlerCount(), 0u);
    EXPECT_EQ(events.OnPopUI.HandlerCount(), 0u);
}

// All events have the same size, so this counts them.
static_assert(sizeof(EventManager) == 48 * sizeof(FEvent<>));
// These checks fix the parameter lists at compile time, so changing an event's signature breaks
// the build here.
static_assert(
    std::is_same_v<decltype(EventManager::OnItemLevelUp), FEvent<Constant::BuildingID, int, int, int>>);
static_assert(std::is_same_v<decltype(EventManager::OnJieGu), FEvent<const std::vector<int>&, int>>);

TEST(EventManager, HoldsTheEventsInOrderAndNeverRaisedOnesStillBroadcast) {
    Game game;
    auto& em = EventManager::Get();
    // Positions are measured in bytes from the start of the manager. Multiples of 9 and 47 stand
    // for the tenth event and the last of the 48, so inserting or moving an event shifts them and
    // fails the test.
    auto* base = reinterpret_cast<const char*>(&em);
    EXPECT_EQ(reinterpret_cast<const char*>(&em.OnMoneyChanged), base);
    EXPECT_EQ(reinterpret_cast<const char*>(&em.OnHourLater), base + 9 * sizeof(FEvent<>));
    EXPECT_EQ(reinterpret_cast<const char*>(&em.OnShowDoubleIncomeTime), base + 47 * sizeof(FEvent<>));

    std::string log;
    em.OnHourLater.AddEventHandler(FHandler<>::Make(nullptr, "t", [&] { log += "h"; }));
    em.OnItemShowNextLv.AddEventHandler(
        FHandler<int>::Make(nullptr, "t", [&](int n) { log += std::to_string(n); }));
    em.OnShowToast.AddEventHandler(FHandler<const std::string&, const std::string&>::Make(
        nullptr, "t", [&](const std::string& ui, const std::string& text) { log += ui + text; }));
    em.OnHourLater.BroadCastEvent();
    em.OnItemShowNextLv.BroadCastEvent(7);
    em.OnItemHideNextLv.BroadCastEvent(8);  // nobody listens: nothing happens
    em.OnShowToast.BroadCastEvent("Toast", "!");
    EXPECT_EQ(log, "h7Toast!");
}

}  // namespace
