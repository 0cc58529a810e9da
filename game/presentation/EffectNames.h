/*
 * Lists the names and numbers once in macros and expands each list twice, into the enum and into
 * the EnumTraits entries used for lookups, so the two cannot drift apart.
 */
#pragma once
// The effects and material kinds the game names.
#include "foundation/Constant.h"

namespace EffectNames {

// clang-format off
#define EFFECT_PARTICLE_NAME(X)                                                                            \
    X(QieHuan, 0) X(UIMoney, 1) X(ObjectMoney, 2) X(PaiQiu, 3) X(TouLan, 4) X(YanWu, 5) X(UIDiamond, 6)     \
    X(UICard, 7)
// The numbers are part of the data format: the materials table gives its Type as one of them, so
// renumbering changes what existing tables mean.
#define EFFECT_MATERIAL_TYPE(X) X(LvUpItem, 0) X(Hard, 1) X(HalfHard, 2)
// clang-format on

enum class ParticleName : int32_t { EFFECT_PARTICLE_NAME(CONSTANT_ENUM_MEMBER) };
enum class MaterialType : int32_t { EFFECT_MATERIAL_TYPE(CONSTANT_ENUM_MEMBER) };

}  // namespace EffectNames

namespace Constant {
template <>
struct EnumTraits<EffectNames::ParticleName> {
    using E = EffectNames::ParticleName;
    static constexpr std::array entries{EFFECT_PARTICLE_NAME(CONSTANT_ENUM_ENTRY)};
};
template <>
struct EnumTraits<EffectNames::MaterialType> {
    using E = EffectNames::MaterialType;
    static constexpr std::array entries{EFFECT_MATERIAL_TYPE(CONSTANT_ENUM_ENTRY)};
};
}  // namespace Constant
