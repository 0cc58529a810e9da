#pragma once
// Packed uids of the campus tree, a few list and geometry helpers, and the process-wide state of a
// game context (current campus, scene state, first-person debug camera).
//
// uid layout: bits 31-24 BuildingID, 23-20 building index + 1, 19-12 room index + 1,
// 11-4 item index + 1, 3-0 point index + 1. A zero field means that level is absent; 0 is "none".
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/Constant.h"
#include "foundation/Game.h"

namespace engine {
class Node;
}

namespace Objects::Roles {
class Role;
}

// A UI rectangle in UI units (1/100 of a world unit); pivot in 0..1 of the size.
struct UIRect {
    engine::Vec2 position;
    engine::Vec2 pivot;
    float width = 0;
    float height = 0;
};

class Global {
public:
    // Prefix masks: keep a uid down to and including one level.
    static constexpr uint32_t PointMask = 0xFFFFFFFFu;
    static constexpr uint32_t ItemMask = 0xFFFFFFF0u;
    static constexpr uint32_t RoomMask = 0xFFFFF000u;
    static constexpr uint32_t BuildingIdxMask = 0xFFF00000u;
    static constexpr uint32_t BuildingIdMask = 0xFF000000u;
    // Field masks: one field alone.
    static constexpr uint32_t PointMaskMe = 0x0000000Fu;
    static constexpr uint32_t ItemMaskMe = 0x00000FF0u;
    static constexpr uint32_t RoomMaskMe = 0x000FF000u;
    static constexpr uint32_t BuildingIdxMaskMe = 0x00F00000u;
    static constexpr uint32_t BuildingIdMaskMe = 0xFF000000u;

    // Packing. Indices are not range-checked: buildings and points 0-14, rooms and items 0-254.
    static constexpr uint32_t GetBuildingUid(Constant::BuildingID bId, int bIdx) {
        return static_cast<uint32_t>(bId) << Shift(Constant::BitShift::BuildingID) |
               static_cast<uint32_t>(bIdx + 1) << Shift(Constant::BitShift::BuildingIdx);
    }
    static constexpr uint32_t GetBuildingUid(uint32_t uid) { return uid & BuildingIdxMask; }
    static constexpr uint32_t GetRoomUid(uint32_t bUid, int rIdx) {
        const uint32_t room = static_cast<uint32_t>(rIdx + 1) << Shift(Constant::BitShift::RoomIdx);
        return (bUid & BuildingIdxMask) | room;
    }
    static constexpr uint32_t GetRoomUid(Constant::BuildingID bId, int bIdx, int rIdx) {
        return GetRoomUid(GetBuildingUid(bId, bIdx), rIdx);
    }
    static constexpr uint32_t GetRoomUid(uint32_t uid) { return uid & RoomMask; }
    static constexpr uint32_t GetItemUid(uint32_t rUid, int iIdx) {
        return (rUid & RoomMask) | static_cast<uint32_t>(iIdx + 1) << Shift(Constant::BitShift::ItemIdx);
    }
    static constexpr uint32_t GetItemUid(uint32_t uid) { return uid & ItemMask; }
    static constexpr uint32_t GetPointUid(uint32_t iUid, int pIdx) {
        return (iUid & ItemMask) | static_cast<uint32_t>(pIdx + 1);
    }

    // Unpacking. An absent level gives 0 - 1 = 0xFFFFFFFF (-1 when stored in a signed int).
    static constexpr Constant::BuildingID GetBuildingID(uint32_t uid) {
        return static_cast<Constant::BuildingID>(uid >> Shift(Constant::BitShift::BuildingID));
    }
    static constexpr uint32_t GetBuildingIdx(uint32_t uid) {
        return ((uid >> Shift(Constant::BitShift::BuildingIdx)) & 0xFu) - 1u;
    }
    static constexpr uint32_t GetRoomIdx(uint32_t uid) {
        return ((uid >> Shift(Constant::BitShift::RoomIdx)) & 0xFFu) - 1u;
    }
    static constexpr uint32_t GetItemIdx(uint32_t uid) {
        return ((uid >> Shift(Constant::BitShift::ItemIdx)) & 0xFFu) - 1u;
    }
    static constexpr uint32_t GetPointIdx(uint32_t uid) { return (uid & PointMaskMe) - 1u; }
    // All five fields at once; the indices as signed ints, so an absent level reads -1.
    static constexpr bool GetIDs(uint32_t uid, Constant::BuildingID& bId, int& bIdx, int& rIdx, int& iIdx,
                                 int& pIdx) {
        bId = GetBuildingID(uid);
        bIdx = static_cast<int>(GetBuildingIdx(uid));
        rIdx = static_cast<int>(GetRoomIdx(uid));
        iIdx = static_cast<int>(GetItemIdx(uid));
        pIdx = static_cast<int>(GetPointIdx(uid));
        return true;
    }

    // Kind tests: a deeper uid also counts as each level above it.
    static constexpr bool IsRoom(uint32_t uid) { return (uid & RoomMaskMe) != 0; }
    static constexpr bool IsItem(uint32_t uid) { return (uid & ItemMaskMe) != 0; }
    static constexpr bool IsPoint(uint32_t uid) { return (uid & PointMaskMe) != 0; }

    // Room types whose rooms only serve students while their building has hired staff.
    static constexpr bool IsNeedWorker(Constant::RoomType roomType) {
        using enum Constant::RoomType;
        switch (roomType) {
            case ShiTang:
            case Shop:
            case KuaiDiZhan:
            case YiWuShi:
            case BanGongShi:
            case TuShuGuan:
                return true;
            default:
                return false;
        }
    }

    // Draws the kind of the next special event: Good below 40 of 100, Bad below 80, else Nothing.
    static Constant::SpecialEventType GetSpecialEventType();
    // Seconds until the next special-event attempt, uniform in [120, 300].
    static float SpecialEventInterval();

    // In-place Fisher-Yates shuffle. Draws from the context's seeded generator rather than a freshly
    // seeded one, so a seeded run repeats and successive calls do not repeat the same permutation.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        auto& random = Game::Current().Engine().GetRandom();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = random.Range(0, n);
            --n;
            std::iter_swap(list.begin() + k, list.begin() + n);
        }
    }

    // Destroys (at the end of the frame) the nodes at startIdx .. startIdx + count - 1 that still
    // exist, then erases that range. The list must not hold nodes that were already freed.
    // A start past the end logs an error and changes nothing; a range running past the end stops there.
    static void Remove(std::vector<engine::Node*>& list, int startIdx, int count);

    // The text with rich-text tags ("<...>") removed.
    static std::string GetExcludeRichString(std::string_view str);

    // Distance of a and b on the ground plane (x, z), rounded to 2 decimals, ties to even.
    static float GetDistanceOnYPlane(engine::Vec3 a, engine::Vec3 b);
    // GetDistanceOnYPlane(a, b) <= limit, without the rounding for points plainly farther apart
    // (asked for every walking role every frame).
    static bool IsWithinOnYPlane(engine::Vec3 a, engine::Vec3 b, float limit) {
        // Rounding to hundredths moves a distance by at most 0.005: one past limit + 0.01 stays past.
        // Inline, as walkers ask it every frame and are mostly plainly far.
        const float dx = a.x - b.x, dz = a.z - b.z, far = limit + 0.01f;
        if (limit >= 0 && dx * dx + dz * dz > far * far) return false;
        return GetDistanceOnYPlane(a, b) <= limit;
    }

    // World size of the node's mesh bounds (zero without a mesh); logs the bounds and local size.
    static engine::Vec3 GetObjectSize(engine::Node* obj);
    // pos minus the centre of the node's mesh bounds (pos itself without a mesh).
    static engine::Vec3 GetCenterPos(engine::Node* obj, engine::Vec3 pos);
    // Centre of a UI rectangle in world units.
    static engine::Vec2 GetCenterPos(const UIRect& rect);

    static void InitSingleManager() {}

    // Start-up readiness; defined with the loading sequence.
    static bool IsLoadDone();
    static float LoadProgress(float div);

    // Process-wide state of the game context.
    static Constant::MapID& curMapID() { return State().curMapID; }
    static Constant::ActivitySceneState& CurSceneState() { return State().CurSceneState; }
    static bool& FirstRoleSwitch() { return State().FirstRoleSwitch; }
    static bool& IsFirstRole() { return State().IsFirstRole; }
    // The role followed in first person. Not owning; whoever destroys roles clears it.
    static Objects::Roles::Role*& FocusRole() { return State().FocusRole; }
    static float& FisrtRoleTimer() { return State().FisrtRoleTimer; }

private:
    static constexpr int Shift(Constant::BitShift s) { return static_cast<int>(s); }

    struct StateData {
        StateData();  // reads the stored campus
        Constant::MapID curMapID = Constant::MapID::QingBei;
        Constant::ActivitySceneState CurSceneState = Constant::ActivitySceneState::Loading;
        bool FirstRoleSwitch = false;
        bool IsFirstRole = false;
        Objects::Roles::Role* FocusRole = nullptr;
        float FisrtRoleTimer = 0;
    };
    static StateData& State() { return GameStatic<StateData>(); }
};
