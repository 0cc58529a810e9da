#pragma once
// Every component type that scene and prefab files may name.
namespace engine {
class ComponentRegistry;
}
void RegisterGameComponents(engine::ComponentRegistry& registry);
