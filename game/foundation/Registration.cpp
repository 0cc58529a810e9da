/*
 * Fills the registry with one Register call per component class: the engine's widgets and mesh
 * renderer first, then the game's loading, manager, spawning and world classes. Scene and prefab
 * data can name a component only if its class has a line here, so a new class needs its header
 * included above and its own call before such data is loaded.
 */
#include "foundation/Registration.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/ui/Widgets.h"
#include "foundation/ChangeScene.h"
#include "foundation/GameLoadorCtrl.h"
#include "foundation/LoadCtrl.h"
#include "net/NetworkManager.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "roles/Spawner.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"
#include "world/WorldObjects.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<engine::ui::Label>();
    registry.Register<engine::ui::Image>();
    registry.Register<engine::ui::ProgressBar>();
    registry.Register<engine::MeshRenderer>();
    registry.Register<LoadCtrl>();
    registry.Register<Constant::UI::GameLoadorCtrl>();
    registry.Register<ChangeScene>();
    registry.Register<AudioManager>();
    registry.Register<EffectManager>();
    registry.Register<TimeManager>();
    registry.Register<Managers::NetworkManager>();
    registry.Register<GameManager>();
    registry.Register<Spawner>();
    registry.Register<Objects::Building>();
    registry.Register<Objects::Room>();
    registry.Register<Objects::Item>();
    registry.Register<Objects::ItemPoint>();
    registry.Register<Objects::TapObject>();
}
