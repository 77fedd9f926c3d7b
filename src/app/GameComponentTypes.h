#pragma once

namespace app {

/// Makes every component type the game's templates name known to them: the stage's, the ragdoll's
/// and the UI animations' (each with the engine and shared types they build on). Safe to call more
/// than once; main thread, before the game's templates are loaded.
class GameComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};

}
