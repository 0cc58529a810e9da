#pragma once
// The tunes and sounds the game asks for by name. Sound names are also what the action table's
// `sound` column holds.
#include "foundation/Constant.h"

namespace AudioNames {

// clang-format off
#define AUDIO_MUSIC_NAME(X) X(BaiTian1, 0) X(BaiTian2, 1) X(HeiYe, 2)
#define AUDIO_SOUND_NAME(X)                                                                                \
    X(QieCai, 0) X(ShuaYa, 1) X(HuaXue, 2) X(ChiFan, 3) X(ChangGe, 4) X(TanGangQin, 5) X(QiaoJianPan, 6)   \
    X(YouZha, 7) X(XiShou, 8) X(XiZao, 9) X(XiYiJi, 10) X(ChaoCai, 11) X(HuaHua, 12) X(ShuiJiao, 13)       \
    X(FanShu, 14) X(DunCeSuo, 15) X(ChuanQi, 16) X(DianHua, 17) X(PaiQiu, 18) X(JinQiu, 19) X(YongLi, 20)  \
    X(ZhiShengJi, 21) X(ChaoPaoQiBu, 22) X(PiaoYiShaChe, 23) X(LingQuJiangLi, 24) X(ShouYiHao, 25)         \
    X(ShouYiCha, 26)
// clang-format on

enum class MusicName : int32_t { AUDIO_MUSIC_NAME(CONSTANT_ENUM_MEMBER) };
enum class SoundName : int32_t { AUDIO_SOUND_NAME(CONSTANT_ENUM_MEMBER) };

}  // namespace AudioNames

namespace Constant {
template <>
struct EnumTraits<AudioNames::MusicName> {
    using E = AudioNames::MusicName;
    static constexpr std::array entries{AUDIO_MUSIC_NAME(CONSTANT_ENUM_ENTRY)};
};
template <>
struct EnumTraits<AudioNames::SoundName> {
    using E = AudioNames::SoundName;
    static constexpr std::array entries{AUDIO_SOUND_NAME(CONSTANT_ENUM_ENTRY)};
};
}  // namespace Constant
