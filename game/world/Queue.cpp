/*
 * Lays out the standing places of a queue and keeps its roles in order. A role's place is simply
 * its index in the role list, and that index picks its slot, so removing anyone shifts all those
 * behind. Whoever shifts is woken and can ask for its slot again through StartQueue, which serves
 * both joining and asking again.
 */
#include "world/Queue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace Objects {

std::vector<QueuePoint> BuildQueueSlots(const std::vector<engine::Node*>& nodes,
                                        const std::string& ownerName) {
    std::vector<QueuePoint> slots;
    if (nodes.empty()) return slots;
    if (nodes.size() == 1) {
        engine::Log::Error("排队点不能只有一个点！！！ {}", ownerName);
        slots.push_back({nodes[0]->Position(), nodes[0]->Forward()});
        return slots;
    }
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const engine::Vec3 a = nodes[i]->Position();
        const engine::Vec3 b = nodes[i + 1]->Position();
        // Nodes 5 apart give floor(2.5) = 2 slots, at 0 and 2.5 along the segment. The end node is
        // left out so that the next segment doesn't place it twice. Below a length of 2 the count
        // is 0 and the loop with its division is skipped.
        const int c = static_cast<int>(std::floor(0.5f * (b - a).Length()));
        const engine::Vec3 dir = (a - b).Normalized();
        for (int j = 0; j < c; ++j)
            slots.push_back({engine::Vec3::Lerp(a, b, static_cast<float>(j) / static_cast<float>(c)), dir});
    }
    const engine::Vec3 last = nodes.back()->Position();
    slots.push_back({last, (nodes[nodes.size() - 2]->Position() - last).Normalized()});
    return slots;
}

void RoleQueue::Prune() {
    const auto gap = std::find_if(_queueRoles.begin(), _queueRoles.end(), [](const auto& r) { return !r; });
    if (gap == _queueRoles.end()) return;
    // Taken before the erase, which invalidates the iterator. Roles ahead of the first gap keep
    // their places and aren't woken.
    const size_t from = static_cast<size_t>(gap - _queueRoles.begin());
    std::erase_if(_queueRoles, [](const auto& r) { return !r; });
    WakeFrom(from);
}

void RoleQueue::WakeFrom(size_t from) {
    for (size_t i = from; i < _queueRoles.size(); ++i)
        if (_queueRoles[i]) _queueRoles[i]->WakeRole();
}

bool RoleQueue::StartQueue(Roles::RoleBase* role, QueuePoint& point) {
    // Gaps have to go first, or roles that no longer exist would push this one to a later slot.
    Prune();
    auto it = std::find(_queueRoles.begin(), _queueRoles.end(), role);
    // For a newcomer this is the old size, exactly the index it gets when appended. With 3 slots
    // and 3 roles waiting it is 3, so the newcomer is taken out again.
    size_t place = static_cast<size_t>(it - _queueRoles.begin());
    if (it == _queueRoles.end()) _queueRoles.emplace_back(role);
    if (place < _queuePoints.size()) {
        point = _queuePoints[place];
        return true;
    }
    RemoveQueue(role);
    point = {};
    return false;
}

void RoleQueue::RemoveQueue(Roles::RoleBase* role) {
    auto it = std::find(_queueRoles.begin(), _queueRoles.end(), role);
    if (it != _queueRoles.end()) {
        const size_t from = static_cast<size_t>(it - _queueRoles.begin());
        _queueRoles.erase(it);
        WakeFrom(from);
    }
    Prune();
}

bool RoleQueue::IsHead(const Roles::RoleBase* role) const {
    for (const auto& r : _queueRoles)
        if (r) return r.Get() == role;
    return false;
}

bool RoleQueue::Empty() const {
    return std::none_of(_queueRoles.begin(), _queueRoles.end(), [](const auto& r) { return bool(r); });
}

void RoleQueue::WakeHead() {
    for (const auto& r : _queueRoles)
        if (r) {
            r->WakeRole();
            return;
        }
}

std::vector<Roles::RoleBase*> RoleQueue::Waiting() const {
    std::vector<Roles::RoleBase*> out;
    for (const auto& r : _queueRoles)
        if (r) out.push_back(r.Get());
    return out;
}

}  // namespace Objects
