#pragma once

/// Makes the shared components known to templates: "PoolObject" and "EffectHandler" (fields as each
/// type's `ReadFields` lists), with the engine's mesh renderer, particle system and trail renderer
/// that effects are built from. Safe to call more than once; main thread, before templates that
/// name them are loaded.
class CommonComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};
