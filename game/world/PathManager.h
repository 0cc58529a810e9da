#pragma once
// Hands out the paths roles walk on a campus. When it first runs it builds the walkable graph from the
// scene's walkable areas, lets built items cut their floor, and starts one flood from every room's
// campus-side door spot, so a role anywhere can be routed to a door without a search. A flood works out
// its directions when a role first heads for its door; until then that door's paths are searched. It answers the
// door and item spots of a role's target, and builds the straight paths that carry a role through a
// doorway, off the graph.
//
// Scene fields: {"type": "PathManager", "Gate"?: "Spawner/Points/Gate", "areas"?: "NavAreas",
// "cellSize"?: 0.5}. Paths are looked up from the scene root.
//
// A path is an engine::nav::NavPath; "no path" is a default NavPath (no points, status NoGraph).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavPath.h"
#include "foundation/Singleton.h"

namespace Objects::Roles {
class RoleBase;
}

class PathManager : public SceneSingleton<PathManager> {
    ENGINE_COMPONENT(PathManager)
public:
    using Path = engine::nav::NavPath;
    using Role = Objects::Roles::RoleBase;

    enum class SeekDir { ToIn = 0, InToOut = 1, OutToIn = 2, ToOut = 3 };

    // One per door spot, in the order they were started.
    std::vector<std::shared_ptr<engine::nav::FloodPath>> m_FloodPaths;
    // Every flood path is ready to be asked for.
    bool IsCalculated = false;
    // Flood paths ready so far.
    int floodPathSum = 0;
    // The school gate: where a role entering the school heads for.
    engine::Node* Gate = nullptr;
    // The node holding the walkable and blocked areas ("NavAreas" when not set).
    engine::Node* areas = nullptr;
    float cellSize = 0.5f;

    void Deserialize(const nlohmann::json& fields) override;
    void Init() override;
    void Start() override;

    // Builds the campus graph (when the scene has areas), refreshes the item cuts and starts the floods.
    void Precompute();
    // One flood path is done.
    void OnPathDelegate(engine::nav::FloodPath& path);

    // Each query also has a form that writes the corners into the caller's buffer (emptied first) and
    // answers the status: an agent's kept buffer then takes a new path without allocating.
    using Corners = std::vector<engine::Vec3>;
    using Status = engine::nav::PathStatus;

    // Traced along the flood whose origin lies within 0.5 of `to`; otherwise a searched path (logged).
    Status GetFloodPath(engine::Vec3 from, engine::Vec3 to, Corners& out) const;
    Path GetFloodPath(engine::Vec3 from, engine::Vec3 to) const;
    Path GetFloodPath(const engine::Node* from, const engine::Node* to) const;
    // Searched on the graph from one position to the other.
    Status GetABPath(engine::Vec3 from, engine::Vec3 to, Corners& out) const;
    Path GetABPath(engine::Vec3 from, engine::Vec3 to) const;
    Path GetABPath(const engine::Node* from, const engine::Node* to) const;
    // Exactly the two positions, no search.
    Status GetFakePath(engine::Vec3 from, engine::Vec3 to, Corners& out) const;
    Path GetFakePath(engine::Vec3 from, engine::Vec3 to) const;
    Path GetFakePath(const engine::Node* from, const engine::Node* to) const;

    // The point nearest to `from` on the ground plane; the earlier on a tie; null for an empty list.
    static engine::Node* GetNearPoint(engine::Vec3 from, const std::vector<engine::Node*>& points);
    static engine::Node* GetNearPoint(const engine::Node* from, const std::vector<engine::Node*>& points);
    // For the item point of the role's TargetUid: ToOut its act spot, ToIn its walk spot, other
    // directions null; the role's own node when that spot (or the point) is missing.
    engine::Node* GetRoleItemPoint(const Role* role, SeekDir dir) const;
    // The path to or through a door of the room of the role's TargetUid, from the role's position:
    // fixedIdx -1 picks the nearest door. Sets the role's agent's constrainInsideGraph when it has one.
    Status GetRoleRoomPath(Role* role, SeekDir dir, int fixedIdx, Corners& out) const;
    Path GetRoleRoomPath(Role* role, SeekDir dir, int fixedIdx = -1) const;

    // Floods started (door spots seen).
    int FloodPathCount() const { return static_cast<int>(m_FloodPaths.size()); }

private:
    void ResolveNodes(bool report);
    std::string gatePath_, areasPath_;
    bool precomputed_ = false;
};
