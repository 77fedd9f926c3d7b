#include "characters/RigShowcase.h"

#include "characters/HumanoidControllers.h"
#include "characters/HumanoidRig.h"
#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"

using namespace engine;

std::vector<GameObject*> RigShowcase::Build(int count, const Vector3& centre, float spacing) {
    std::vector<GameObject*> rigs;
    const auto controller = HumanoidControllers::Showcase();
    for (int i = 0; i < count; ++i) {
        GameObject& rig = HumanoidRig::Build(RigPalette::Variant(i), "ShowcaseRig" + std::to_string(i));
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * spacing;
        rig.GetTransform().SetPosition(centre + Vector3(x, 0.0f, 0.0f));
        rigs.push_back(&rig);
        // The clips' events (dance ends, the kick) need a listener; the showcase has nothing to do
        // on them.
        rig.AddComponent<AnimationEventRelay>();
        auto& animator = rig.AddComponent<Animator>();
        animator.SetController(controller);
        // Stepped in frames so that every exit time along the way is taken.
        constexpr float STEP = 1.0f / 30.0f;
        const int frames = static_cast<int>(3.5f * static_cast<float>(i) / STEP);
        for (int f = 0; f < frames; ++f) {
            animator.Advance(STEP);
        }
    }
    return rigs;
}
