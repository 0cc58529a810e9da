#pragma once
// A line of the principal's: typed into the dialogue box at a fixed pace, rich text kept. A tap while
// it types shows the whole line; a tap on the whole line, or two seconds of waiting, moves on.
#include <string>
#include <vector>

#include "guide/GuideBase.h"

namespace Guide {

// Typing pace: seconds per visible character.
inline constexpr float kTypeSecondsPerChar = 0.0625f;
// A fully shown line moves on by itself after this long.
inline constexpr float kDialogAutoAdvanceSeconds = 2;

// The first `visible` characters of a rich text with every tag before and among them kept.
std::string TypedPrefix(std::string_view richText, size_t visible);
// Characters (code points) of the text without its tags.
size_t VisibleLength(std::string_view richText);

class DialogGuide : public GuideBase {
public:
    std::string _text;
    // The running typewriter effect.
    struct TextTween {
        bool running = false;
        float elapsed = 0;
        float duration = 0;
    } _textTween;

    explicit DialogGuide(const std::vector<std::string>& data) { Parse(data); }
    void Parse(const std::vector<std::string>& data);

    engine::Routine StartUp() override;
    engine::Routine Wait() override;
    void Input(engine::Vec2 touchPosition) override;
    void Finish() override;
    void Tick(float dt) override;
    std::optional<engine::Vec2> WantedTap() const override;

private:
    void CompleteTyping();
    void ShowText(const std::string& text);
};

}  // namespace Guide
