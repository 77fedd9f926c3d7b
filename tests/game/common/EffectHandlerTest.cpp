/*
 * Pops a pooled effect made of two particle systems and a trail, then plays, stops and clears it.
 * The pool supplies the copy, the handler passes each command to its systems and trails, and a
 * positive lifetime sends the object back to the pool. Only the outer particle system is listed in
 * the template, so the nested one shows whether commands reach children.
 */
#include "common/EffectHandler.h"

#include "common/CommonComponentTypes.h"
#include "common/PoolManager.h"
#include "common/PoolObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

class EffectHandlerTest : public ::testing::Test {
protected:
    // Component types must be registered before the template is parsed, because the JSON names
    // them as strings.
    EffectHandlerTest() {
        CommonComponentTypes::Register();
        pool = &GameObject::Create("Pool").AddComponent<PoolManager>();
        std::vector<std::string> errors;
        // `playOnAwake` is off so that emission can come only from the handler's calls. The
        // particles live for 2 seconds, long enough to outlast a stop. "burst" is the key under
        // which the pool counts returned copies.
        burst = engine::Template::ParseText(R"({"name": "Burst",
            "components": [{"type": "PoolObject", "Name": "burst"},
                           {"type": "EffectHandler",
                            "particleSystems": [{"ref": "Sparks", "component": "ParticleSystem"}],
                            "trailsRenderer": [{"ref": "Streak", "component": "TrailRenderer"}]}],
            "children": [
              {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false, "rate": 50,
                                                 "lifetime": [2, 2], "looping": true}],
               "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                                                              "rate": 20, "lifetime": [2, 2]}]}]},
              {"name": "Streak", "components": [{"type": "TrailRenderer", "time": 1}]}
            ]})",
                                            "burst.prefab", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    }

    EffectHandler& Pop() { return *pool->Pop<EffectHandler>(*burst, Vector3(0.0f), nullptr); }
    // Index 0 holds as long as the list is the one written in the template, with Sparks as its
    // single entry.
    static engine::ParticleSystem& Sparks(EffectHandler& e) { return *e.ParticleSystemsList()[0]; }
    static engine::ParticleSystem& Smoke(EffectHandler& e) {
        return *e.GetTransform().Find("Sparks/Smoke")->Owner().GetComponent<engine::ParticleSystem>();
    }

    engine::Engine engine;
    PoolManager* pool = nullptr;
    std::shared_ptr<const engine::Template> burst;
};

}

TEST_F(EffectHandlerTest, PlayedEffectGoesBackToThePoolAfterItsLifetime) {
    EffectHandler& effect = Pop();
    effect.PlayEffect(0.5f);
    EXPECT_TRUE(Sparks(effect).IsEmitting());
    EXPECT_TRUE(Smoke(effect).IsEmitting()) << "child systems play too";
    // The 0.5 s lifetime ends between the two checks: after 24 frames the effect is still active,
    // after 36 it is back in the pool.
    engine.RunFrames(24);
    EXPECT_TRUE(effect.GetGameObject().ActiveSelf());
    engine.RunFrames(12);
    EXPECT_FALSE(effect.GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->PooledCount("burst"), 1u);

    EffectHandler& kept = Pop();
    EXPECT_EQ(&kept, &effect);
    // Reuses the same object, so this also shows that nothing left from the first play returns it
    // early.
    kept.PlayEffect(0.0f);
    engine.RunFrames(120);
    EXPECT_TRUE(kept.GetGameObject().ActiveSelf()) << "a lifetime of 0 keeps the effect";
}

TEST_F(EffectHandlerTest, LoopingStopAndClear) {
    EffectHandler& effect = Pop();
    effect.PlayLoopingEffect(false);
    // The template has Sparks looping, so turning it off first proves that the argument is written
    // to the system.
    EXPECT_FALSE(Sparks(effect).Settings().looping);
    effect.PlayLoopingEffect(true);
    EXPECT_TRUE(Sparks(effect).Settings().looping);
    engine.RunFrames(10);
    // A trail lays points as it moves, so the object is shifted before points are expected.
    effect.GetTransform().SetPosition(Vector3(0, 0, 1));
    engine.RunFrames(2);
    engine::TrailRenderer& streak = *effect.TrailsRenderer()[0];
    // Without live particles and trail points here, the zeros after `Clear` would prove nothing.
    ASSERT_GT(Sparks(effect).ParticleCount(), 0);
    ASSERT_GT(streak.PointCount(), 0u);

    effect.StopEffect();
    EXPECT_FALSE(Sparks(effect).IsEmitting());
    EXPECT_FALSE(Smoke(effect).IsEmitting());
    EXPECT_GT(Sparks(effect).ParticleCount(), 0) << "emitted particles live on";
    EXPECT_FALSE(streak.Enabled());

    effect.Clear();
    EXPECT_EQ(Sparks(effect).ParticleCount(), 0);
    EXPECT_EQ(Smoke(effect).ParticleCount(), 0);
    EXPECT_EQ(streak.PointCount(), 0u);
}

TEST_F(EffectHandlerTest, FillFindsEverySystemAndTrailBelowTheObject) {
    EffectHandler& effect = Pop();
    // Switched off so that the search has to include inactive children.
    effect.GetTransform().Find("Streak")->Owner().SetActive(false);
    effect.FillParticleSystemsAndTrailsRendererDEBUG();
    // Sparks and the nested Smoke, where the template listed only Sparks.
    EXPECT_EQ(effect.ParticleSystemsList().size(), 2u);
    EXPECT_EQ(effect.TrailsRenderer().size(), 1u);
}
