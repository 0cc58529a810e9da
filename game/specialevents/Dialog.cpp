/*
 * Fills the result dialog of a special event from a DialogInfoDomain and routes its two buttons to
 * SpecialEventManager. Deserialize reads the icon list, Awake turns it into a map by award type,
 * and Init looks the icon up there, so an Init before Awake shows none. The award text passes
 * through FillValue, then SplitImg when it has an image marker, and the resulting parts are
 * measured, shrunk if too wide and centred by Place.
 */
#include "specialevents/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "specialevents/SpecialEventManager.h"

namespace {

template <class T>
T* At(engine::Node* root, const char* path) {
    // A missing child and a missing component both give null, so callers need one check.
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

// Puts a part of the award line at x with the width, measured from the line's left edge.
void Place(engine::Node* n, float x, float width) {
    if (!n) return;
    if (auto* r = n->GetComponent<engine::ui::UIRect>()) {
        // With both x anchors at 0 the offsets count from the left edge: x 100 and width 50 span
        // 100 to 150.
        r->anchorMin.x = r->anchorMax.x = 0;
        r->offsetMin.x = x;
        r->offsetMax.x = x + width;
    }
}

// A stand-in for the text's natural width: the code points times a glyph width.
float TextWidth(const std::string& s) {
    float n = 0;
    // UTF-8 continuation bytes are skipped, so a multi-byte character counts once. ASCII counts
    // half: "ab" gives 24, and one Chinese character also gives 24.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += c < 0x80 ? 0.5f : 1.f;
    return n * Dialog::kCharWidth;
}

}  // namespace

void Dialog::Deserialize(const nlohmann::json& f) {
    icons.clear();
    for (const auto& e : f.value("icons", nlohmann::json::array()))
        icons.push_back({static_cast<Constant::SpecialAwardType>(e.value("type", 0)), e.value("sprite", "")});
}

void Dialog::Awake() {
    _sprites.clear();
    // When two entries share a type, the later sprite wins.
    for (const auto& icon : icons) _sprites[icon.type] = icon.sprite;
}

std::string Dialog::FillValue(const std::string& text, float value) {
    const size_t at = text.find("{value}");
    if (at == std::string::npos) return text;
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    const double r = std::nearbyint(static_cast<double>(value) * 10) / 10;
    std::string num = fmt::format("{:.1f}", r);
    if (num.ends_with(".0")) num.resize(num.size() - 2);
    // A small negative such as -0.04 rounds to negative zero, which would print with its sign.
    if (num == "-0") num = "0";
    std::string out = text;
    for (size_t p; (p = out.find("{value}")) != std::string::npos;) out.replace(p, 7, num);
    return out;
}

std::optional<std::pair<std::string, std::string>> Dialog::SplitImg(const std::string& text) {
    // The lower-case copy serves only the search. Lowering goes byte by byte and keeps the length,
    // so its offsets also fit the original text.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = lower.find("{img}", start)) != std::string::npos; start = at + 5)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    // "a{IMG}b" gives "a" and "b", and "{img}b" gives an empty first piece. No marker makes one
    // piece and two markers make three, which are both refused.
    if (pieces.size() != 2) return std::nullopt;
    return std::make_pair(pieces[0], pieces[1]);
}

void Dialog::Init(const DialogInfoDomain& domain) {
    info = domain;
    engine::Node* root = GetNode();
    if (auto* l = At<engine::ui::Label>(root, "title")) l->text = domain.title;
    if (auto* l = At<engine::ui::Label>(root, "des")) l->text = domain.des;
    if (auto* img = At<engine::ui::Image>(root, "banner"))
        img->sprite = fmt::format("Image/SpecialImage/banner_{}", domain.imageId);
    if (auto* l = At<engine::ui::Label>(root, "okBtn/Text")) l->text = domain.okBtnText;
    if (auto* l = At<engine::ui::Label>(root, "adBtn/Text")) l->text = domain.adBtnText;
    if (engine::Node* ad = root->Find("adBtn")) ad->SetActive(domain.adType != 0);
    auto* popup = root->GetComponent<engine::ui::Popup>();
    if (auto* b = At<engine::ui::Button>(root, "okBtn"))
        b->onClick = {[popup] { SpecialEventManager::instance().OkCallBack(popup); }};
    if (auto* b = At<engine::ui::Button>(root, "adBtn"))
        b->onClick = {[popup] { SpecialEventManager::instance().AdCallBack(popup); }};

    engine::Node* line = root->Find("award");
    if (!line) return;
    line->SetActive(!domain.awardDes.empty());
    if (domain.awardDes.empty()) return;
    engine::Node* text1 = line->Find("text1");
    engine::Node* img = line->Find("img");
    engine::Node* text2 = line->Find("text2");
    // The parts start hidden and are shown one by one when they have content; the layout below
    // relies on this to skip the rest.
    for (engine::Node* n : {text1, img, text2})
        if (n) n->SetActive(false);
    const std::string t = FillValue(domain.awardDes, domain.awardValue);
    auto label = [](engine::Node* n) { return n ? n->GetComponent<engine::ui::Label>() : nullptr; };
    std::string lower = t;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("{img}") != std::string::npos) {
        const auto pieces = SplitImg(t);
        if (!pieces) {
            engine::Log::Info("奖励dialog 字符串好像出现问题了：{}", t);
            return;
        }
        auto sprite = _sprites.find(domain.awardType);
        float w[3] = {0, 0, 0};
        // Without a sprite for the award type the icon keeps width 0, and the texts close the gap.
        if (img && sprite != _sprites.end() && !sprite->second.empty()) {
            img->SetActive(true);
            if (auto* image = img->GetComponent<engine::ui::Image>()) image->sprite = sprite->second;
            w[1] = kIconHeight;
        }
        if (!pieces->first.empty() && label(text1)) {
            text1->SetActive(true);
            label(text1)->text = pieces->first;
            w[0] = TextWidth(pieces->first);
        }
        if (!pieces->second.empty() && label(text2)) {
            text2->SetActive(true);
            label(text2)->text = pieces->second;
            w[2] = TextWidth(pieces->second);
        }
        const float W = w[0] + w[1] + w[2];
        // Widths 300, 50 and 250 make 600, so k is 0.75 and the parts fill the line from 0. A
        // total of 250 is not scaled and starts at 100.
        const float k = W > kMaxLineWidth ? kMaxLineWidth / W : 1.f;
        // Laid out left to right, centred in the line.
        float x = (kMaxLineWidth - W * k) / 2;
        engine::Node* parts[3] = {text1, img, text2};
        for (int p = 0; p < 3; ++p) {
            if (!parts[p] || !parts[p]->ActiveSelf()) continue;
            Place(parts[p], x, w[p] * k);
            x += w[p] * k;
        }
        return;
    }
    if (label(text1)) {
        text1->SetActive(true);
        label(text1)->text = t;
        // Text without a marker is a single part: its box is capped at the line width, and a width
        // of 250 starts at 100.
        const float w = std::min(TextWidth(t), kMaxLineWidth);
        Place(text1, (kMaxLineWidth - w) / 2, w);
    }
}
