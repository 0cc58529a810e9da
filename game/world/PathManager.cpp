/*
 * Routes roles between positions, doors and item spots. Precompute runs once: it resolves the
 * scene nodes, builds the graph and only then registers a flood for each door spot. A flood query
 * matches its target to a flood by origin, traces it, and falls back to a graph search when the
 * trace gives nothing usable. The role queries turn a role's TargetUid into a room or item point
 * through GameManager, pick a spot there and hand the two positions to the flood, search or
 * straight-line query.
 */
#include "world/PathManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Ref.h"
#include "foundation/Global.h"
#include "world/GameManager.h"
#include "world/ItemPoint.h"
#include "world/Room.h"
#include "world/SceneFields.h"
#include "world/paths/CampusGraph.h"

namespace {
// A target this close to a flood's origin on the ground plane is that flood's door.
constexpr float kFloodMatchDistance = 0.5f;
}  // namespace

void PathManager::Deserialize(const nlohmann::json& f) {
    gatePath_ = Objects::SceneFields::ReadPath(f, "Gate");
    areasPath_ = Objects::SceneFields::ReadPath(f, "areas");
    if (auto it = f.find("cellSize"); it != f.end()) {
        if (!it->is_number() || it->get<float>() <= 0)
            throw std::runtime_error("\"cellSize\" must be a positive number");
        cellSize = it->get<float>();
    }
}

void PathManager::Init() {
    // A node not found here is no error yet, since Precompute looks again and reports a gate that
    // is still absent.
    ResolveNodes(false);
}

void PathManager::ResolveNodes(bool report) {
    auto& engine = GetEngine();
    // Only pointers that are still null are looked up, so the second call keeps what the first one
    // found.
    if (!Gate && !gatePath_.empty()) {
        Gate = engine.FindNode(gatePath_);
        if (!Gate && report) engine::Log::Error("PathManager: no gate \"{}\"", gatePath_);
    }
    if (!areas) areas = engine.FindNode(areasPath_.empty() ? std::string("NavAreas") : areasPath_);
}

void PathManager::Start() {
    Precompute();
}

void PathManager::Precompute() {
    // Set before the work begins, so a later call neither rebuilds the graph nor registers the
    // doors twice, even if the first one stopped for lack of a GameManager.
    if (precomputed_) return;
    precomputed_ = true;
    IsCalculated = false;
    floodPathSum = 0;
    m_FloodPaths.clear();

    // Nodes later in the scene than this one may not have existed when it woke.
    ResolveNodes(true);
    // Without authored areas the current graph is used as it is.
    if (areas) Paths::BuildCampusGraph(areas, cellSize);

    GameManager* gm = GameManager::GetInstance();
    if (!gm) {
        engine::Log::Error("PathManager: no GameManager, no flood paths");
        return;
    }
    auto& nav = GetEngine().GetNav();
    engine::Ref<PathManager> self(this);
    for (Objects::Room* room : gm->GetRooms()) {
        for (engine::Node* spot : room->inPoints) {
            if (!spot) continue;
            // Each flood works out its directions when a role first heads for its door (a search
            // answers until then): a load floods nothing, and only the doors in use cost memory.
            m_FloodPaths.push_back(nav.StartFlood(
                spot->Position(),
                [self](engine::nav::FloodPath& flood) {
                    // The scene may have gone away while the flood was queued.
                    if (self) self->OnPathDelegate(flood);
                },
                engine::nav::NavWorld::FloodStart::OnFirstUse));
        }
    }
}

void PathManager::OnPathDelegate(engine::nav::FloodPath&) {
    ++floodPathSum;
    // Compared with the number of floods registered: with 6 door spots, the sixth report sets the
    // flag. As floods wait for their first use, a door that no role heads for keeps it false.
    if (floodPathSum == static_cast<int>(m_FloodPaths.size())) {
        engine::Log::Info("{}个路径计算完毕", floodPathSum);
        IsCalculated = true;
    }
}

namespace {
// The by-value form of a query that writes into a buffer.
template <class Query>
PathManager::Path ByValue(Query&& query) {
    PathManager::Path path;
    path.status = query(path.points);
    return path;
}
}  // namespace

PathManager::Status PathManager::GetFloodPath(engine::Vec3 from, engine::Vec3 to, Corners& out) const {
    for (const auto& flood : m_FloodPaths) {
        // The limit itself is outside: an origin 0.3 away matches, one exactly 0.5 away doesn't.
        // The first match in registration order is taken, even if a later origin is nearer.
        if (Global::GetDistanceOnYPlane(flood->Origin(), to) >= kFloodMatchDistance) continue;
        const Status status = flood->Trace(from, out);
        // A complete status without corners gives a role nothing to walk along, so it counts as a
        // failed trace.
        if (status == Status::Complete && !out.empty()) return status;
        // Not computed yet (it is from now on), or cut by an item built since: a search still finds
        // the way.
        if (status == Status::FloodNotReady) GetEngine().GetNav().Demand(flood);
        // Returning from inside the loop means no other flood is tried once one has matched the
        // target.
        return GetABPath(from, to, out);
    }
    // Reached only when no flood starts near the target, which includes having no floods at all.
    engine::Log::Warning("没有找到FLood路径");
    return GetABPath(from, to, out);
}

PathManager::Path PathManager::GetFloodPath(engine::Vec3 from, engine::Vec3 to) const {
    return ByValue([&](Corners& out) { return GetFloodPath(from, to, out); });
}

PathManager::Path PathManager::GetFloodPath(const engine::Node* from, const engine::Node* to) const {
    if (!from || !to) return {};
    return GetFloodPath(from->Position(), to->Position());
}

PathManager::Status PathManager::GetABPath(engine::Vec3 from, engine::Vec3 to, Corners& out) const {
    return GetEngine().GetNav().FindPath(from, to, out);
}

PathManager::Path PathManager::GetABPath(engine::Vec3 from, engine::Vec3 to) const {
    return GetEngine().GetNav().FindPath(from, to);
}

PathManager::Path PathManager::GetABPath(const engine::Node* from, const engine::Node* to) const {
    if (!from || !to) return {};
    return GetABPath(from->Position(), to->Position());
}

PathManager::Status PathManager::GetFakePath(engine::Vec3 from, engine::Vec3 to, Corners& out) const {
    // Replaces whatever the buffer held. The result has two corners and counts as complete even
    // when both positions are the same.
    out.assign({from, to});
    return Status::Complete;
}

PathManager::Path PathManager::GetFakePath(engine::Vec3 from, engine::Vec3 to) const {
    return Path::Straight(from, to);
}

PathManager::Path PathManager::GetFakePath(const engine::Node* from, const engine::Node* to) const {
    if (!from || !to) return {};
    return GetFakePath(from->Position(), to->Position());
}

engine::Node* PathManager::GetNearPoint(engine::Vec3 from, const std::vector<engine::Node*>& points) {
    engine::Node* best = nullptr;
    float bestDistance = 0;
    for (engine::Node* p : points) {
        if (!p) continue;
        const float d = Global::GetDistanceOnYPlane(from, p->Position());
        // The 0 that bestDistance starts with is never compared, because the first non-null point
        // is taken through the !best test.
        if (!best || d < bestDistance) {  // strictly nearer: a tie keeps the earlier
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

engine::Node* PathManager::GetNearPoint(const engine::Node* from, const std::vector<engine::Node*>& points) {
    return from ? GetNearPoint(from->Position(), points) : nullptr;
}

engine::Node* PathManager::GetRoleItemPoint(const Role* role, SeekDir dir) const {
    if (!role) return nullptr;
    // Checked before the fallback below, so an unsupported direction gives null and not the role's
    // own node.
    if (dir != SeekDir::ToOut && dir != SeekDir::ToIn) return nullptr;
    engine::Node* spot = nullptr;
    if (GameManager* gm = GameManager::GetInstance())
        if (Objects::ItemPoint* point = gm->GetPoint(role->TargetUid))
            spot = dir == SeekDir::ToOut ? point->actPoint : point->walkPoint;
    return spot ? spot : role->GetNode();
}

PathManager::Status PathManager::GetRoleRoomPath(Role* role, SeekDir dir, int fixedIdx, Corners& out) const {
    // Emptied before the first early return, so a failed query can't leave the corners of an
    // earlier path in a reused buffer.
    out.clear();
    if (!role) return Status::NoGraph;
    GameManager* gm = GameManager::GetInstance();
    Objects::Room* room = gm ? gm->GetRoom(role->TargetUid) : nullptr;
    if (!room) {
        engine::Log::Warning("{}: target {} is in no room", role->GetNode()->Path(), role->TargetUid);
        return Status::NoGraph;
    }
    // Both directions that end on the campus side use inPoints, the same spots the floods start
    // from, so a ToIn target lies at a flood's origin. The other two end at outPoints.
    const bool campusSide = dir == SeekDir::ToIn || dir == SeekDir::OutToIn;
    const auto& spots = campusSide ? room->inPoints : room->outPoints;
    const engine::Vec3 start = role->GetNode()->Position();
    engine::Node* spot = nullptr;
    // With 2 spots, 0 and 1 are taken as given, 2 is logged and replaced by the nearest, and -1
    // takes the nearest silently. A valid index whose entry is null isn't replaced: it ends in
    // NoGraph below.
    if (fixedIdx >= 0 && fixedIdx < static_cast<int>(spots.size())) {
        spot = spots[fixedIdx];
    } else {
        if (fixedIdx >= 0)
            engine::Log::Warning("{}: no door {}, taking the nearest", room->GetNode()->Path(), fixedIdx);
        spot = GetNearPoint(start, spots);
    }
    if (!spot) {
        engine::Log::Warning("{}: no door spot", room->GetNode()->Path());
        return Status::NoGraph;
    }
    auto* agent = role->GetNode()->GetComponent<engine::nav::NavAgent>();
    auto constrain = [agent](bool on) {
        if (agent) agent->constrainInsideGraph = on;
    };
    // The straight legs lead off the graph, so the agent has to be released before it walks one,
    // and the next graph leg binds it again. The failures above return earlier and leave the
    // agent's setting as it was.
    switch (dir) {
        case SeekDir::ToIn:
            constrain(true);
            return GetFloodPath(start, spot->Position(), out);
        case SeekDir::InToOut:
        case SeekDir::OutToIn:
            constrain(false);
            return GetFakePath(start, spot->Position(), out);
        case SeekDir::ToOut:
            constrain(true);
            return GetABPath(start, spot->Position(), out);
    }
    return Status::NoGraph;
}

PathManager::Path PathManager::GetRoleRoomPath(Role* role, SeekDir dir, int fixedIdx) const {
    return ByValue([&](Corners& out) { return GetRoleRoomPath(role, dir, fixedIdx, out); });
}
