#pragma once
// Materials as named float and colour properties, and the mesh renderer that carries them on a node
// (the node's `mesh` bounds are the mesh). Effects change the properties; the desktop front end reads
// them when it draws.
//
// In scene and prefab files: {"type": "MeshRenderer", "materials": ["Wood", "Shadow"]}, or
// {"type": "MeshRenderer", "material": "Wood", "color": [1, 1, 1, 1]}.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
};

class Material {
public:
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }

    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    Color GetColor(const std::string& property, Color fallback = Color::White()) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

// The engine's materials by name, shared by every renderer that names them without a colour of its
// own, so that changing one (the night tint) changes them all.
class MaterialLibrary {
public:
    // The material of this name, made on first use.
    std::shared_ptr<Material> Get(const std::string& name);
    // The material of this name, or null when none was made.
    std::shared_ptr<Material> Find(const std::string& name) const;
    size_t Count() const { return materials_.size(); }

private:
    std::map<std::string, std::shared_ptr<Material>> materials_;
};

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    // Materials possibly shared with other renderers.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first shared material; null when there is none.
    Material* sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
    }
    // This renderer's own materials: the shared ones are copied on first use, so that changing them
    // leaves other renderers alone.
    std::vector<std::shared_ptr<Material>>& materials();
    // Shows these (shared) materials; the next materials() copies them again.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> shared);

    void Deserialize(const nlohmann::json& fields) override;
    // Materials named in a file come from the engine's library (unless the file gave a colour).
    void Awake() override;

private:
    bool ownsMaterials_ = false;
    bool fromLibrary_ = false;
};

}  // namespace engine
