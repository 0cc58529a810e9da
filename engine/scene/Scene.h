/*
 * Owns the root nodes in order and hands out read-only access to the list; Engine and Node, as
 * friends, can change it directly, as Node::SetSiblingIndex does when it reorders roots.
 */
#pragma once
// A loaded scene: its root nodes in order.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    Node* FindRoot(const std::string& name) const;

private:
    friend class Engine;
    friend class Node;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace engine
