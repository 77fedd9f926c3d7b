#pragma once

#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}

namespace app {

/// A small field stage to look at: a striped pitch (one combined ground mesh) with white lines, a
/// goal with white posts and crossbar and a see-through net, stands with a block crowd on both
/// sides, a ball on its start spot and the game camera behind and above it. Sets the field look
/// (sky, sun, fog). Everything lives under one root in the active scene. Main thread only.
class PitchScene {
public:
    /// Length of the stage along +z, in metres.
    static constexpr float STAGE_LENGTH = 32.0f;
    /// Half the pitch's width between the side lines.
    static constexpr float HALF_WIDTH = 10.0f;
    /// Where the goal line lies along z.
    static constexpr float GOAL_LINE_Z = 30.0f;
    /// Goal mouth: width between the posts, height to the crossbar.
    static constexpr float GOAL_WIDTH = 5.0f;
    static constexpr float GOAL_HEIGHT = 2.0f;
    static constexpr float BALL_RADIUS = 0.22f;
    /// The ball's start spot on the ground.
    static constexpr float BALL_START_Z = 8.0f;

    /// Builds the scene in the running engine's active scene.
    PitchScene();
    /// Sets the field look: sky, sun and fog.
    static void ApplyFieldLook();
    PitchScene(const PitchScene&) = delete;
    PitchScene& operator=(const PitchScene&) = delete;
    /// Destroys what it built.
    ~PitchScene();

    engine::GameObject* Root() const { return root.Get(); }
    engine::GameObject* Ball() const { return ball.Get(); }
    /// The main camera (tagged "MainCamera").
    engine::Camera* GetCamera() const { return camera.Get(); }

private:
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> ball;
    engine::Ref<engine::Camera> camera;
};

}
