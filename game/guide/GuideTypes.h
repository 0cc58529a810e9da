#pragma once
// The tutorial's vocabulary: step kinds and the names the guide table uses in its data strings.
// Each enumeration has a name table (Constant::Name / FromName), so rows parse by exact name.
#include <charconv>
#include <optional>
#include <string_view>

#include "foundation/Constant.h"

// Declares an enumeration of namespace Guide with its name table.
// clang-format off
#define GUIDE_ENUM(Enum, LIST)                                                 \
    namespace Guide { enum class Enum : int32_t { LIST(CONSTANT_ENUM_MEMBER) }; } \
    namespace Constant {                                                       \
    template <>                                                                \
    struct EnumTraits<Guide::Enum> {                                           \
        using E = Guide::Enum;                                                 \
        static constexpr std::array entries{LIST(CONSTANT_ENUM_ENTRY)};        \
    };                                                                         \
    }

#define GUIDE_GUIDE_TYPE(X) X(Defalut, 0) X(Dialog, 1) X(Flow, 2) X(Touch, 3)
GUIDE_ENUM(GuideType, GUIDE_GUIDE_TYPE)
#define GUIDE_FOLLOW_TARGET_TYPE(X) X(Default, 0) X(Student, 1) X(Room, 2)
GUIDE_ENUM(FollowTargetType, GUIDE_FOLLOW_TARGET_TYPE)
#define GUIDE_TOUCH_TARGET_TYPE(X) X(Default, 0) X(Room, 1) X(UI, 2)
GUIDE_ENUM(TouchTargetType, GUIDE_TOUCH_TARGET_TYPE)
#define GUIDE_UI_PATH_TYPE(X) X(Default, 0) X(Dynamic, 1) X(Static, 2)
GUIDE_ENUM(UIPathType, GUIDE_UI_PATH_TYPE)
#define GUIDE_UI_COMMENT_TYPE(X) X(Default, 0) X(UIToggle, 1) X(UIButton, 2) X(UILvUpPanelCtrl, 3)
GUIDE_ENUM(UICommentType, GUIDE_UI_COMMENT_TYPE)
// What a student follow step waits for: arrival, registration, entering the dormitory.
#define GUIDE_STUDENT_TARGET(X) X(Null, 0) X(BaoDao, 1) X(ZhuCe, 2) X(JinRuSuShe, 3)
GUIDE_ENUM(StudentTarget, GUIDE_STUDENT_TARGET)
// The ids of the three guides.
#define GUIDE_GUIDE_ID(X) X(Default, 0) X(BaoDao, 1) X(ZhaoMu, 2) X(XiuJian, 3)
GUIDE_ENUM(GuideId, GUIDE_GUIDE_ID)
// clang-format on

namespace Guide {

// A name of the enumeration, letter case included, or the number of one of its members.
template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    if (auto e = Constant::FromName<E>(text)) return e;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || p != end || text.empty()) return std::nullopt;
    return Constant::FromInt<E>(value);
}

}  // namespace Guide
