#pragma once
// The result dialog of a special event ("Dialog"): title, story, banner, the award line with its
// icon, the OK button and (for a success or a failure) the advert button.
//
// Template children: "title", "des", "award" (with "text1", "img", "text2"), "banner" (image),
// "okBtn" and "adBtn" (buttons, each with a label "Text").
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "specialevents/DialogInfoDomain.h"
#include "ui/PopUpManager.h"

class Dialog : public engine::Component, public PopUpData::IDialogPopup {
    ENGINE_COMPONENT(Dialog)
public:
    using DialogInfoDomain = ::DialogInfoDomain;
    struct AwardIcon {
        Constant::SpecialAwardType type = Constant::SpecialAwardType::Default;
        std::string sprite;
    };
    // Natural sizes of the award line's parts.
    static constexpr float kMaxLineWidth = 450;
    static constexpr float kIconHeightCap = 60;
    static constexpr float kIconHeight = 50;
    static constexpr float kCharWidth = 24;

    std::vector<AwardIcon> icons;
    std::map<Constant::SpecialAwardType, std::string> _sprites;
    DialogInfoDomain info;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void Init(const DialogInfoDomain& domain) override;

    // The award text with "{value}" filled in: one decimal, a half to the even digit, no trailing zeros.
    static std::string FillValue(const std::string& text, float value);
    // The pieces around "{img}" (letter case ignored); nothing unless there are exactly two.
    static std::optional<std::pair<std::string, std::string>> SplitImg(const std::string& text);
};
