#pragma once
// A fresh game context per test, on the real assets, with an in-memory store, stepped at 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/Game.h"

class GameFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;
    void SetUp() override { game = std::make_unique<Game>(); }
    void TearDown() override { game.reset(); }
    engine::Engine& Engine() { return game->Engine(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->Engine().Step(kDt);
    }
    // Steps until `done` holds; false after `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        return game->Engine().RunUntil(done, kDt, seconds);
    }
    void RunFor(double seconds) {
        double end = game->Engine().GetTime().time + seconds;
        while (game->Engine().GetTime().time < end) Step();
    }
    std::unique_ptr<Game> game;
};
