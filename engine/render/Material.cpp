/*
 * Gives materials their named properties and decides, for each mesh renderer, which material
 * objects are shared and which are private. Deserialize builds placeholder materials from the
 * names in a file; Awake then swaps them for the library's objects of the same names, unless a
 * colour was given. A later call to materials() replaces the shared objects with copies, so edits
 * made through it stay with one renderer.
 */
#include "engine/render/Material.h"

#include "engine/Engine.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

std::shared_ptr<Material> MaterialLibrary::Get(const std::string& name) {
    // Indexing inserts a null entry for an unknown name, which the next line fills. Find looks up
    // without inserting, so it leaves Count unchanged.
    auto& m = materials_[name];
    if (!m) m = std::make_shared<Material>(name);
    return m;
}

std::shared_ptr<Material> MaterialLibrary::Find(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> shared) {
    sharedMaterials = std::move(shared);
    ownsMaterials_ = false;
}

void MeshRenderer::Awake() {
    // The flag is cleared at once, so a second Awake does not replace materials set since the
    // first.
    if (!fromLibrary_) return;
    fromLibrary_ = false;
    auto& library = GetEngine().GetMaterials();
    for (auto& m : sharedMaterials)
        if (m) m = library.Get(m->name);
}

std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!ownsMaterials_) {
        // Null slots stay null, so indexes still match. The list is changed in place: afterwards
        // sharedMaterials holds the copies too.
        for (auto& m : sharedMaterials)
            if (m) m = std::make_shared<Material>(*m);
        ownsMaterials_ = true;
    }
    return sharedMaterials;
}

void MeshRenderer::Deserialize(const nlohmann::json& fields) {
    std::vector<std::string> names;
    if (auto it = fields.find("materials"); it != fields.end()) {
        if (!it->is_array()) throw std::runtime_error("\"materials\" must be a list of material names");
        for (const auto& n : *it) {
            if (!n.is_string()) throw std::runtime_error("\"materials\" must be a list of material names");
            names.push_back(n.get<std::string>());
        }
    }
    if (auto it = fields.find("material"); it != fields.end()) {
        if (!it->is_string()) throw std::runtime_error("\"material\" must be a material name");
        // The single material goes in front, where sharedMaterial() finds it: "Wood" with the list
        // ["Shadow"] gives Wood, Shadow.
        names.insert(names.begin(), it->get<std::string>());
    }
    Color color = Color::White();
    bool hasColor = false;
    if (auto it = fields.find("color"); it != fields.end()) {
        if (!it->is_array() || (it->size() != 3 && it->size() != 4))
            throw std::runtime_error("\"color\" must be [r, g, b] or [r, g, b, a]");
        for (const auto& v : *it)
            if (!v.is_number()) throw std::runtime_error("\"color\" must be [r, g, b] or [r, g, b, a]");
        color = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                 it->size() == 4 ? (*it)[3].get<float>() : 1.f};
        hasColor = true;
    }
    // Every field has been checked by now, so a malformed one throws with the renderer's old
    // materials still in place.
    sharedMaterials.clear();
    ownsMaterials_ = false;
    fromLibrary_ = !hasColor;
    for (auto& n : names) {
        auto m = std::make_shared<Material>(n);
        if (hasColor) m->SetColor("_Color", color);
        sharedMaterials.push_back(std::move(m));
    }
}

}  // namespace engine
