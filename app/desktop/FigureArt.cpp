/*
 * Builds a finished figure as SVG text by substituting text in a template: colours first, then the
 * limb and body transforms, then the optional parts, and last the mirroring. The parts are cut
 * from the untouched template, so they get their own colour pass before they go in at the extras
 * marker. No state is kept between calls.
 */
#include "desktop/FigureArt.h"

#include <cstdio>
#include <cstdlib>

namespace desktop {

using presentation::Pose;

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string Part(const std::string& templ, const std::string& name) {
    // The opening tag is matched without its closing bracket, so the group may carry more
    // attributes.
    const std::string open = "<g id=\"" + name + "\"";
    size_t at = templ.find(open);
    if (at == std::string::npos) return {};
    // The named comment after the closing tag marks the end, so groups nested inside the part do
    // not end it early. The + 4 keeps the "</g>" and drops the comment. A part that is not found
    // comes back empty and adds nothing.
    size_t end = templ.find("</g><!--/" + name + "-->", at);
    if (end == std::string::npos) return {};
    return templ.substr(at, end + 4 - at);
}

std::string Rotate(float degrees, float cx, float cy) {
    char b[64];
    std::snprintf(b, sizeof b, "rotate(%.1f %.1f %.1f)", degrees, cx, cy);
    return b;
}

}  // namespace

std::string FigureLook::Key() const {
    char b[160];
    // The three flags stand side by side: a girl seen from the front and not mirrored gives "110".
    std::snprintf(b, sizeof b, "fig:%s/%s/%s/%d%d%d/%d/%d/%s", top.c_str(), outfit ? outfit->bottom.c_str() : "",
                  outfit ? outfit->hat.c_str() : "", girl, front, mirror, static_cast<int>(pose), frame, carry.c_str());
    return b;
}

std::string CarryKind(const std::string& n) {
    // The first match wins, and a name that matches nothing still shows as a box. ComposeFigure
    // appends the result to "carry-" to find the part, so these words must equal the template's
    // group names.
    if (n.empty() || n.find("Dj_000") != std::string::npos) return {};
    if (n.find("FanHe") != std::string::npos) return "box";
    if (n.find("Shu") != std::string::npos) return "book";
    if (n.find("XIANG") != std::string::npos || n.find("Xiang") != std::string::npos) return "case";
    if (n.find("KuaiDi") != std::string::npos) return "parcel";
    return "box";
}

std::string ComposeFigure(const std::string& templ, const FigureLook& look) {
    std::string svg = templ;
    // Stands in for a missing outfit, so the code below reads `o` without null checks and empty
    // colours fall back to the defaults.
    const presentation::Outfit plain{};
    const auto& o = look.outfit ? *look.outfit : plain;
    ReplaceAll(svg, "#0000f1", look.top.empty() ? "#7f8794" : look.top);
    ReplaceAll(svg, "#0000f2", o.bottom.empty() ? "#3f4450" : o.bottom);
    ReplaceAll(svg, "#0000f3", "#f3c9a4");
    ReplaceAll(svg, "#0000f4", look.girl ? "#5a3422" : "#2d2320");
    ReplaceAll(svg, "#0000f5", o.hat.empty() ? "#ffffff" : o.hat);

    // Limbs: a walk swings legs and arms against each other; work lifts the arms forward; sitting
    // folds the legs (the body drops).
    float leg = 0, arm = 0, armLift = 0, drop = 0;
    if (look.pose == Pose::Walk) {
        // Frame 0 gives leg 16 and arm -16: left leg and right arm turn by 16, right leg and left
        // arm by -16. Frame 2 is the opposite, frames 1 and 3 are upright. The frame must not be
        // negative.
        static const float swing[4] = {16, 0, -16, 0};
        leg = swing[look.frame % 4];
        arm = -leg;
    } else if (look.pose == Pose::Work) {
        static const float bob[4] = {40, 52, 40, 30};
        armLift = bob[look.frame % 4];
    } else if (look.pose == Pose::Sit) {
        drop = 14;
    }
    const bool sit = look.pose == Pose::Sit;
    // SVG applies the rightmost transform first. A hip at y 60 goes to 109, shrinks to about 60
    // and moves down to about 74, so the legs shorten from the hip and follow the body's drop of
    // 14.
    ReplaceAll(svg, "{LEGL}", sit ? "translate(0 14) scale(1 0.55) translate(0 49)" : Rotate(leg, 16, 60));
    ReplaceAll(svg, "{LEGR}", sit ? "translate(0 14) scale(1 0.55) translate(0 49)" : Rotate(-leg, 24, 60));
    // Working hands meet in front of the body.
    ReplaceAll(svg, "{ARML}", Rotate(arm - armLift, 9, 36));
    ReplaceAll(svg, "{ARMR}", Rotate(-arm + armLift, 31, 36));
    char body[48];
    std::snprintf(body, sizeof body, "translate(0 %.1f)", drop);
    ReplaceAll(svg, "{BODY}", body);

    std::string extras;
    extras += Part(templ, look.girl ? "hair-girl" : "hair-boy");
    if (!o.hat.empty()) extras += Part(templ, "hat");
    if (o.apron) extras += Part(templ, "apron");
    if (!look.carry.empty()) extras += Part(templ, "carry-" + look.carry);
    // Colours of the parts as above.
    ReplaceAll(extras, "#0000f1", look.top.empty() ? "#7f8794" : look.top);
    ReplaceAll(extras, "#0000f4", look.girl ? "#5a3422" : "#2d2320");
    ReplaceAll(extras, "#0000f5", o.hat.empty() ? "#ffffff" : o.hat);
    // The parts get the body's transform too, so hair, hat and load come down with a sitting
    // figure.
    std::string wrapped = "<g transform=\"" + std::string(body) + "\">" + extras + "</g>";
    ReplaceAll(svg, "<!--{EXTRAS}-->", wrapped);
    if (look.mirror) {
        // Flip inside the picture: from the root's width, mirror everything after the root tag.
        size_t root = svg.find("<svg");
        size_t open = root == std::string::npos ? root : svg.find('>', root);
        size_t close = svg.rfind("</svg>");
        // The width counts only when it stands inside the root tag; a child's width would put the
        // mirror axis in the wrong place.
        size_t wAt = svg.find("width=\"", root);
        if (open != std::string::npos && close != std::string::npos && wAt != std::string::npos && wAt < open) {
            int width = std::atoi(svg.c_str() + wAt + 7);
            // The closing tag goes in first: inserting at the front would shift `close`. The flip
            // maps x to width - x, so at width 40 a point at 9 lands on 31.
            svg.insert(close, "</g>");
            svg.insert(open + 1, "<g transform=\"translate(" + std::to_string(width) + " 0) scale(-1 1)\">");
        }
    }
    return svg;
}

}  // namespace desktop
