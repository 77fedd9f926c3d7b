#pragma once

/// Makes the human components known to templates: "HumanInfo", "SkinAttachment", "Enemy", "Player",
/// "AnimatorSwitch" and the animations "EnemyAnimation", "EnemyAnimationEvent", "GoalKeeperAnimation",
/// "NpcAnimation", "RandomDanceAnimation" (fields as each type's `ReadFields` lists), with the ragdoll,
/// physics and render components skins use. Safe to call more than once; main thread, before skins are
/// loaded.
class HumanComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};
