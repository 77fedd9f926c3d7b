#pragma once

/// Makes the ragdoll components known to templates: "Bone", "Ragdoll", "Equipment", "PhysicsPart" and
/// "RagdollCopypaster" (fields as each type's `ReadFields` lists), with the engine's physics
/// components. Safe to call more than once; main thread, before templates that name them are loaded.
class RagdollComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};
