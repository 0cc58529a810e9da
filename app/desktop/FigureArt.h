#pragma once
// A figure picture composed from our figure templates ("figures/front", "figures/back",
// "figures/lying"): the template's stand-in colours (#0000f1 top, #0000f2 bottom, #0000f3 skin,
// #0000f4 hair, #0000f5 hat) take the outfit's, the limb groups' transforms ({LEGL}, {LEGR}, {ARML},
// {ARMR}, {BODY}) take the pose and the walk frame, and the optional parts kept in the template's
// <defs> (`hair-boy`, `hair-girl`, `hat`, `apron`, `carry-*`) are put in where they apply.
#include <string>

#include "presentation/ArtCatalog.h"
#include "presentation/CampusLook.h"

namespace desktop {

struct FigureLook {
    const presentation::Outfit* outfit = nullptr;
    std::string top;  // the top colour after the campus uniform
    bool girl = false;
    bool front = true;
    presentation::Pose pose = presentation::Pose::Stand;
    int frame = 0;
    std::string carry;  // "", "box", "parcel", "book", "case"
    bool mirror = false;  // drawn facing the other way (a flipped blit is slow on the software renderer)
    // Cache key of this look (without the size).
    std::string Key() const;
};

// The SVG text of a figure from its template's text.
std::string ComposeFigure(const std::string& templ, const FigureLook& look);

// What a carried object's name shows ("Dj_001_RHAND_FanHe" -> "box"); "" for nothing.
std::string CarryKind(const std::string& objectName);

}  // namespace desktop
