#pragma once
// An item picture folded onto the item's box. Each item SVG draws the faces of a box side by side,
// each in a 100 x 100 square: `<g id="top">` (seen from above, the front edge at the bottom),
// `<g id="front">` (the side where the item is used), `<g id="side">` and optionally `<g id="back">`,
// each closed by `</g><!--/name-->`. The three faces the camera sees are mapped onto the box's
// projected faces, so one drawing fits every size and every quarter turn of the item.
#include <string>

#include "engine/core/Math.h"
#include "presentation/ViewProjection.h"

namespace desktop {

struct FaceSet {
    std::string top, front, side, back;
    bool ok = false;
};

// The face groups of an item picture; `ok` false when the file has none of them.
FaceSet SplitFaces(const std::string& svg);

// The SVG of the item's box (world min/max, turned by `quarter` quarter turns about y) as seen by
// `view`, in a w x h picture whose top left corner is the screen point `origin`.
std::string FoldFaces(const FaceSet& faces, engine::Vec3 min, engine::Vec3 max, int quarter,
                      const presentation::ViewProjection& view, engine::Vec2 origin, int w, int h);

}  // namespace desktop
