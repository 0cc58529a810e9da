/*
 * Reads a template name from the component's fields, then instantiates that template below its
 * node on Awake; an empty name builds nothing.
 */
#include "ui/UITemplateSlot.h"

#include "engine/Engine.h"
#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

void UITemplateSlot::Deserialize(const nlohmann::json& fields) {
    templateName = fields.value("template", "");
}

void UITemplateSlot::Awake() {
    if (!templateName.empty()) engine::ui::UIRoot::Of(GetEngine()).InstantiateTemplate(templateName, GetNode());
}
