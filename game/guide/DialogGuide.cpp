/*
 * Runs a guide step that types a dialog text out character by character, then waits for a tap or a
 * timeout. StartUp resets the view and the typing state, Tick advances the visible prefix, and
 * Wait polls that state before moving the guide on. Typing ends through CompleteTyping, whether by
 * time, by a tap or because nothing is visible to type. Finish stops the typing and hides the
 * dialog objects.
 */
#include "guide/DialogGuide.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/Global.h"
#include "guide/GuideManager.h"

namespace Guide {

namespace {
// Reads the UTF-8 sequence length from the lead byte: 0xE4 gives 3. A stray continuation byte
// counts as 1, so loops stepping by the result always move on.
size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

void SetShown(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

// Tags are copied whole and cost nothing, and are handled before the limit is tested, so a closing
// tag right after the last visible character is kept: "<b>Hi</b>" gives "<b>H" for 1 and the full
// text for 2. A "<" without a later ">" counts as an ordinary character.
std::string TypedPrefix(std::string_view text, size_t visible) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                out.append(text.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
        }
        if (shown == visible) break;
        const size_t n = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.append(text.substr(i, n));
        i += n;
        ++shown;
    }
    return out;
}

size_t VisibleLength(std::string_view text) {
    const std::string plain = Global::GetExcludeRichString(text);
    size_t count = 0;
    for (size_t i = 0; i < plain.size(); i += CodePointLength(static_cast<unsigned char>(plain[i]))) ++count;
    return count;
}

void DialogGuide::Parse(const std::vector<std::string>& data) {
    _text = data.empty() ? std::string() : data[0];
}

void DialogGuide::ShowText(const std::string& text) {
    auto* gm = GuideManager::GetInstance();
    if (!gm->DialogText) return;
    if (auto* label = gm->DialogText->GetComponent<engine::ui::Label>()) label->text = text;
}

engine::Routine DialogGuide::StartUp() {
    // A new number per start lets a Wait left over from an earlier start notice that it is
    // outdated.
    ++_run;
    auto* gm = GuideManager::GetInstance();
    SetShown(gm->Model, true);
    SetShown(gm->Dialog, true);
    SetShown(gm->Continue, false);
    ShowText("");
    _textTween = {true, 0, kTypeSecondsPerChar * static_cast<float>(VisibleLength(_text))};
    IsActive = true;
    // An empty or tags-only text has duration 0 and is completed here, before Wait looks at the
    // running flag.
    if (_textTween.duration <= 0) CompleteTyping();
    co_await Wait();
}

void DialogGuide::Tick(float dt) {
    if (!_textTween.running) return;
    _textTween.elapsed += dt;
    if (_textTween.elapsed >= _textTween.duration) {
        CompleteTyping();
        return;
    }
    ShowText(TypedPrefix(_text, static_cast<size_t>(std::floor(_textTween.elapsed / kTypeSecondsPerChar))));
}

void DialogGuide::CompleteTyping() {
    _textTween.running = false;
    ShowText(_text);
    SetShown(GuideManager::GetInstance()->Continue, true);
}

engine::Routine DialogGuide::Wait() {
    const int run = _run;
    while (_textTween.running && StillRunning(run)) co_await engine::WaitForSeconds{0.1f};
    if (!StillRunning(run)) co_return;
    co_await engine::WaitForSeconds{kDialogAutoAdvanceSeconds};
    // Checked again after the pause, because a tap may have moved the guide on meanwhile and the
    // timeout must not skip another step.
    if (StillRunning(run)) GuideManager::GetInstance()->nextStep();
}

// The first tap during typing only reveals the whole text; the next one advances.
void DialogGuide::Input(engine::Vec2) {
    if (_textTween.running)
        CompleteTyping();
    else
        GuideManager::GetInstance()->nextStep();
}

void DialogGuide::Finish() {
    IsActive = false;
    _textTween.running = false;
    auto* gm = GuideManager::GetInstance();
    SetShown(gm->Model, false);
    SetShown(gm->Dialog, false);
    SetShown(gm->Continue, false);
}

std::optional<engine::Vec2> DialogGuide::WantedTap() const {
    if (!IsActive || !GuideManager::HasInstance()) return std::nullopt;
    // Anywhere does; the box itself is where a player taps.
    auto* gm = GuideManager::GetInstance();
    if (gm->Dialog) return engine::ui::UIRoot::Of(gm->GetEngine()).RectOf(gm->Dialog).Center();
    return engine::Vec2{0, 0};
}

}  // namespace Guide
