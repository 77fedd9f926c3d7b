// Feeds arbitrary text to the template parser with every component type of the game registered, and
// builds and removes an instance of whatever parses.

#include "characters/RagdollComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "levels/StageComponentTypes.h"
#include "ui/UiAnimationComponentTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One engine for the whole run: templates that name other templates load them from the content folder.
struct FuzzWorld {
    FuzzWorld() {
        engine::Log::SetConsole(false);
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        StageComponentTypes::Register();
        RagdollComponentTypes::Register();
        Ui::UiAnimationComponentTypes::Register();
    }
    engine::Engine engine;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    std::vector<std::string> errors;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const engine::Template> parsed =
        engine::Template::ParseText(text, "content/resources/Fuzz/Input.prefab", errors);
    if (parsed) {
        engine::GameObject& made = parsed->Instantiate();
        engine::GameObject::DestroyImmediate(made);
    }
    return 0;
}
