/*
 * Writes a card's values as signed text, picks its pictures and fills the parts of a card face.
 * MainType reads the number that selects the form in ValueText, and ChangeText joins two such
 * texts for a level-up. An unreadable type becomes -1 and ends as empty text instead of an error.
 * FillFace takes its colours by Rarity and its shard cost from CardSystem, so the face shows the
 * same cost that levelling charges.
 */
#include "cards/CardTexts.h"

#include <algorithm>
#include <charconv>

#include "ui/UIFormat.h"

namespace CardTexts {

using Main = CardSystem::CardMainType;

int MainType(const Ondo::Data::CardConfig& card) {
    const std::string& s = card.attributeType;
    const size_t end = std::min(s.find(','), s.size());
    int v = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + end, v);
    // The whole part before the comma must be a number: "1,3" gives 1, while "1x", ",2" and an
    // empty text give -1.
    return ec == std::errc() && p == s.data() + end ? v : -1;
}

std::string Percent(float value) {
    // Multiplied as double, so the product is not rounded to float before it is rounded to a whole
    // number.
    return UIFormat::Whole(static_cast<double>(value) * 100) + "%";
}

// Expects the raw value from GetAttributeCurLv, not the factor from GetCardAddValue: 0.1 on income
// reads "+10%", but 1.1 would read "+110%". Time values are in seconds, so 300 is shown as 5
// minutes.
std::string ValueText(int mainType, float value) {
    switch (static_cast<Main>(mainType)) {
        case Main::Property:
            return "+" + UIFormat::OneDecimal(value);
        case Main::Cost:
            return "-" + Percent(value);
        case Main::Time:
            return "+" + UIFormat::OneDecimal(value / 60) + "分钟";
        case Main::Income:
        case Main::Speed:
            return "+" + Percent(value);
    }
    return {};
}

std::string ChangeText(int mainType, float from, float to, bool isNew) {
    const std::string after = ValueText(mainType, to);
    if (after.empty()) return {};
    std::string before;
    if (!isNew) {
        before = ValueText(mainType, from);
    } else {
        // A new card has no earlier value, so `from` is ignored and a bare zero with the type's
        // sign stands in: "-0  -  -3%" for a cost.
        before = static_cast<Main>(mainType) == Main::Cost ? "-0" : "+0";
    }
    return before + "  -  " + after;
}

int Rarity(const Ondo::Data::CardConfig& card) {
    // The colour tables hold three entries for owned cards, so a type outside 0 to 2 is pulled to
    // the nearest one instead of indexing past them.
    return std::clamp(card.type, 0, 2);
}

std::string SecondLine(const std::string& des) {
    const size_t nl = des.find('\n');
    // Everything after the first break is kept, further breaks included; a text without a break
    // gives an empty result.
    return nl == std::string::npos ? std::string{} : des.substr(nl + 1);
}

std::string Wrap(const std::string& text, size_t perLine) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the character takes, so a break never splits one. A
        // stray continuation byte counts as one character, and append stops at the end of a text
        // that is cut short.
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A break already in the text restarts the count, so "ab\ncd" at 2 per line gets no second
        // break. New breaks go in just before the character that would not fit, so a full last
        // line has none after it. With perLine 0 nothing is added.
        if (text[i] == '\n')
            count = 0;
        else if (perLine > 0 && count == perLine) {
            out += '\n';
            count = 0;
        }
        out.append(text, i, len);
        if (text[i] != '\n') ++count;
        i += len;
    }
    return out;
}

std::string FacePicture(int rarity) {
    static const char* const pictures[] = {"ui/card_common", "ui/card_rare", "ui/card_epic"};
    return pictures[std::clamp(rarity, 0, 2)];
}

}  // namespace CardTexts

#include <fmt/format.h>

#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "ui/UIFind.h"

namespace CardTexts {

std::string IconPicture(const Ondo::Data::CardConfig& card) {
    const std::string& a = card.attributeIcon;
    if (a == "income" || a == "cost") return "ui/money";
    if (a == "time") return "ui/clock";
    if (a == "speed" || a == "study") return "ui/mission";
    if (a == "satiety" || a == "clean" || a == "health") return "ui/bed";
    return "ui/star";
}

// lv and chip matter only for an owned card; otherwise the face shows level 0.
void FillFace(engine::Node* face, const Ondo::Data::CardConfig& card, bool owned, int lv, int chip) {
    namespace ui = engine::ui;
    if (!face) return;
    const int rarity = Rarity(card);
    const ui::Color grey = ui::HexColor(CardSystem::GrayColor);
    // A missing card is drawn in greys (the grey material of the face's images).
    if (auto* bg = UIFind::Get<ui::Image>(face, "Image_Bg")) {
        bg->sprite.clear();
        bg->color = ui::HexColor(owned ? CardSystem::ColorBgStrings[rarity] : "#5a5a5a");
    }
    if (auto* icon = UIFind::Get<ui::Image>(face, "Image_Bg/Image_Icon")) {
        icon->sprite = IconPicture(card);
        icon->color = owned ? ui::Color{} : grey;
    }
    // Puts the face in its face-up state whatever it showed before: DrawCards, for one, hides the
    // name and shows the back.
    UIFind::Active(face, "Image_Bg/Text_CardName", true);
    UIFind::Active(face, "Image_Bg/Image_LvBg", true);
    UIFind::Active(face, "Image_Bg/Image_ChipBg", true);
    UIFind::Active(face, "Image_Bg/Slider", true);
    UIFind::Active(face, "Image_Back", false);
    UIFind::Active(face, "EffectPrefab/Line", false);
    if (auto* lvBg = UIFind::Get<ui::Image>(face, "Image_Bg/Image_LvBg"))
        lvBg->color = ui::HexColor(owned ? CardSystem::ColorLvBgStrings[rarity] : "#3a3a3a");
    auto* bar = UIFind::Get<ui::ProgressBar>(face, "Image_Bg/Slider");
    if (owned) {
        // At level 3 with factor 10 the need is 30, so 4 shards read "4 / 30" and fill about 13%
        // of the bar.
        const int need = CardSystem::GetCurLvTotalChip(lv, card.chipFactor);
        UIFind::Text(face, "Image_Bg/Image_LvBg/Text_LV", fmt::format("<color=#2AE23B>{0}</color>", lv));
        UIFind::Text(
            face, "Image_Bg/Text_CardName",
            "<color=" + std::string(CardSystem::ColorNameStrings[rarity]) + ">" + card.name + "</color>");
        UIFind::Text(face, "Image_Bg/Image_ChipBg/Text_ChipCount",
                     fmt::format("<color=#2AE23B>{0}</color><color=white> / {1}</color>", chip, need));
        if (bar) bar->SetValue(need > 0 ? static_cast<float>(chip) / static_cast<float>(need) : 0);
    } else {
        UIFind::Text(face, "Image_Bg/Image_LvBg/Text_LV",
                     "<color=" + std::string(CardSystem::GrayColor) + ">0</color>");
        UIFind::Text(face, "Image_Bg/Text_CardName",
                     "<color=" + std::string(CardSystem::GrayColor) + ">" + card.name + "</color>");
        // The 1 is the cost of leaving level 0, as in GetCurLvTotalChip.
        UIFind::Text(face, "Image_Bg/Image_ChipBg/Text_ChipCount",
                     fmt::format("<color={0}>0 / {1}</color>", CardSystem::GrayColor, 1));
        if (bar) bar->SetValue(0);
    }
}

}  // namespace CardTexts
