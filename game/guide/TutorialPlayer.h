#pragma once
// Plays the tutorial without a person: whenever the current step takes a tap, taps where it asks,
// through the same entry the window's pointer uses (GuideManager::OnTap). Headless runs on a new save
// so reach a running school.
namespace Guide {

class TutorialPlayer {
public:
    // Game seconds between two taps: about a player's pace, and long enough for a line to show.
    static constexpr double kTapInterval = 0.4;

    // Call once a frame with the game time.
    void Advance(double now);
    int Taps() const { return _taps; }

private:
    double _lastTap = -1e9;
    int _taps = 0;
};

}  // namespace Guide
