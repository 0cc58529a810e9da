/*
 * Hides the toast by a timer that follows the popup's notifications: the end of showing starts the
 * wait, and the end of hiding cancels one still running. waiting_ holds the coroutine's id, 0 when
 * none is pending.
 */
#include "ui/Toast.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"

namespace ui = engine::ui;

void Toast::Awake() {
    _popup = GetNode()->GetComponent<ui::Popup>();
    mContent = GetNode();
    if (engine::Node* t = GetNode()->Find("Text")) mText = t->GetComponent<ui::Label>();
    if (!_popup) return;
    engine::Ref<Toast> self(this);
    _popup->onShowFinish.push_back([self] {
        if (!self) return;
        if (self->waiting_) self->StopCoroutine(self->waiting_);
        self->waiting_ = self->StartCoroutine(self->HideLater());
    });
    // A toast shown again at once gets its full second: the old wait ends with the hide.
    _popup->onHideFinish.push_back([self] {
        if (!self || !self->waiting_) return;
        self->StopCoroutine(self->waiting_);
        self->waiting_ = 0;
    });
}

void Toast::OnShow(const std::string& text) {
    engine::Log::Info("Show");
    if (mText) mText->text = text;
}

engine::Routine Toast::HideLater() {
    co_await engine::WaitForSeconds{1.f};
    // Cleared before Hide, so the hide callback does not try to stop this coroutine.
    waiting_ = 0;
    if (_popup) _popup->Hide();
}
