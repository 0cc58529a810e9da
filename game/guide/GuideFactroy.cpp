/*
 * Picks the step class from the row's type and, for follow and touch rows, from the first data
 * string, then hands the whole data to its constructor to parse. GuideManager::BuildGuides leaves
 * out rows that give nullptr, so the guide runs on without them.
 */
#include "guide/GuideFactroy.h"

#include "guide/DialogGuide.h"
#include "guide/FollowGuide.h"
#include "guide/TouchGuide.h"
#include "guide/UITouchGuide.h"

namespace Guide {

std::unique_ptr<GuideBase> GuideFactroy::CreateGuide(std::string_view guideType,
                                                     const std::vector<std::string>& data) const {
    const auto kind = ParseEnum<GuideType>(guideType);
    if (!kind) return nullptr;
    const std::string first = data.empty() ? std::string() : data[0];
    std::unique_ptr<GuideBase> step;
    switch (*kind) {
        case GuideType::Dialog:
            step = std::make_unique<DialogGuide>(data);
            break;
        // Unlike a touch row, an unknown target still yields a step: a plain FollowGuide, whose
        // inherited Wait never calls nextStep.
        case GuideType::Flow: {
            const auto target = ParseEnum<FollowTargetType>(first);
            if (target == FollowTargetType::Room)
                step = std::make_unique<RoomFollowGuide>(data);
            else if (target == FollowTargetType::Student)
                step = std::make_unique<StudentFollowGuide>(data);
            else
                step = std::make_unique<FollowGuide>();
            break;
        }
        case GuideType::Touch: {
            const auto target = ParseEnum<TouchTargetType>(first);
            if (target == TouchTargetType::UI)
                step = std::make_unique<UITouchGuide>(data);
            else if (target == TouchTargetType::Room)
                step = std::make_unique<RoomTouchGuide>(data);
            else
                return nullptr;
            break;
        }
        default:
            return nullptr;
    }
    // The constructors get only the data, so the type is set here for every kind.
    step->type = *kind;
    return step;
}

}  // namespace Guide
