/*
 * Pops objects from a pool and pushes them back, checking which are reused, copied or destroyed. A
 * pop takes a waiting object with the template's pool name or makes a copy, then places and
 * activates it; a push parks it under the pool, at once or after a delay. Objects without a pool
 * name are never kept. The tests compare addresses to tell a reused object from a new one.
 */
#include "common/PoolManager.h"

#include "common/CommonComponentTypes.h"
#include "common/PoolObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;
using test_support::ExpectNear;

namespace {

// An empty component that gives `Pop` a type to look for.
class Spark : public engine::Component {};

std::shared_ptr<const engine::Template> MakeTemplate(const std::string& text) {
    std::vector<std::string> errors;
    auto parsed = engine::Template::ParseText(text, "test.prefab", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return parsed;
}

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        CommonComponentTypes::Register();
        engine::ComponentRegistry::Instance().Register<Spark>("TestSpark");
        pool = &GameObject::Create("Pool").AddComponent<PoolManager>();
        // Moved off the world origin so that a local position of zero differs from a world
        // position of zero.
        pool->GetTransform().SetPosition(Vector3(100.0f, 0.0f, 0.0f));
        // The three templates cover a named pool object, one with no `PoolObject` at all, and one
        // whose `PoolObject` has no name.
        spark = MakeTemplate(R"({"name": "Spark", "transform": {"scale": [2, 2, 2]},
            "components": [{"type": "PoolObject", "Name": "spark"}, {"type": "TestSpark"}]})");
        plain = MakeTemplate(R"({"name": "Plain", "components": [{"type": "TestSpark"}]})");
        unnamed = MakeTemplate(
            R"({"name": "Unnamed", "components": [{"type": "PoolObject"}, {"type": "TestSpark"}]})");
    }

    GameObject& PopSpark(const engine::Template& prefab, const Vector3& at = Vector3(0.0f),
                         engine::Transform* parent = nullptr) {
        Spark* s = pool->Pop<Spark>(prefab, at, parent);
        EXPECT_NE(s, nullptr);
        return s->GetGameObject();
    }

    engine::Engine eng;
    PoolManager* pool = nullptr;
    std::shared_ptr<const engine::Template> spark;
    std::shared_ptr<const engine::Template> plain;
    std::shared_ptr<const engine::Template> unnamed;
};

TEST_F(PoolManagerTest, InstanceLivesWithThePool) {
    EXPECT_EQ(PoolManager::Instance(), pool);
    GameObject::DestroyImmediate(pool->GetGameObject());
    EXPECT_EQ(PoolManager::Instance(), nullptr);
}

TEST_F(PoolManagerTest, PoppingTwiceFromAPoolOfOneGivesThePooledObjectThenANewCopy) {
    GameObject& first = PopSpark(*spark);
    pool->Push(first);
    EXPECT_EQ(pool->PooledCount("spark"), 1u);

    GameObject& again = PopSpark(*spark);
    // The pool was emptied by the line before, so this pop has to make a copy.
    GameObject& fresh = PopSpark(*spark);
    EXPECT_EQ(&again, &first);
    EXPECT_NE(&fresh, &first);
    EXPECT_EQ(pool->PooledCount("spark"), 0u);
}

TEST_F(PoolManagerTest, TheLeastRecentlyReturnedObjectIsReusedFirst) {
    GameObject& a = PopSpark(*spark);
    GameObject& b = PopSpark(*spark);
    // Returned in the opposite order to their creation, so the result depends on return order: b
    // went in first and comes out first.
    pool->Push(b);
    pool->Push(a);
    EXPECT_EQ(&PopSpark(*spark), &b);
    EXPECT_EQ(&PopSpark(*spark), &a);
}

TEST_F(PoolManagerTest, PushedObjectWaitsInactiveAtThePoolsOrigin) {
    GameObject& a = PopSpark(*spark, Vector3(3.0f, 4.0f, 5.0f));
    pool->Push(a);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_EQ(a.GetTransform().Parent(), &pool->GetTransform());
    // Local zero under the pool, which is (100, 0, 0) in the world; the popped position is
    // discarded.
    ExpectNear(a.GetTransform().LocalPosition(), Vector3(0.0f));
}

TEST_F(PoolManagerTest, PoppedObjectIsActiveAtThePositionUnderTheParentWithTheTemplatesScale) {
    GameObject& holder = GameObject::Create("Holder");
    holder.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    // The parent's offset and scale expose mix-ups of local and world values: the position is
    // expected in world space, while the local scale stays the template's 2 despite the parent's
    // 3.
    holder.GetTransform().SetLocalScale(Vector3(3.0f));
    // The first round gets a new copy and the second the pushed one, which must be fully placed
    // again.
    for (int round = 0; round < 2; ++round) {
        GameObject& a = PopSpark(*spark, Vector3(1.0f, 2.0f, 3.0f), &holder.GetTransform());
        EXPECT_TRUE(a.ActiveInHierarchy());
        EXPECT_EQ(a.GetTransform().Parent(), &holder.GetTransform());
        ExpectNear(a.GetTransform().Position(), Vector3(1.0f, 2.0f, 3.0f));
        ExpectNear(a.GetTransform().LocalScale(), Vector3(2.0f));
        pool->Push(a);
    }
}

TEST_F(PoolManagerTest, ObjectsWithoutAPoolNameAreCopiedAfreshAndDestroyedOnReturn) {
    for (const auto* prefab : {plain.get(), unnamed.get()}) {
        GameObject& a = PopSpark(*prefab);
        engine::Ref<GameObject> ref(&a);
        pool->Push(a);
        // The object is only marked until the next frame. It still occupies its memory, so the
        // address comparison below cannot be fooled by reuse.
        EXPECT_TRUE(a.IsDestroying()) << prefab->Name();
        EXPECT_NE(&PopSpark(*prefab), &a);
        eng.RunFrames(1);
        EXPECT_FALSE(ref.IsValid()) << prefab->Name();
    }
}

TEST_F(PoolManagerTest, ReturningTheSameObjectTwiceKeepsItOnce) {
    GameObject& a = PopSpark(*spark);
    pool->Push(a);
    pool->Push(a);
    EXPECT_EQ(pool->PooledCount("spark"), 1u);
    // The first pop yields the object and the second must not, or two users would share it.
    EXPECT_EQ(&PopSpark(*spark), &a);
    EXPECT_NE(&PopSpark(*spark), &a);
}

TEST_F(PoolManagerTest, PoolFilledFromOutsideIsUsedByTheTemplateOfThatName) {
    // Made without the pool, so only the name in its `PoolObject` can link it to the template.
    GameObject& made = spark->Instantiate();
    pool->Push(made);
    EXPECT_EQ(&PopSpark(*spark), &made);
}

TEST_F(PoolManagerTest, MissingComponentTypeGivesNull) {
    // Silences the console just for the pop that is meant to fail.
    engine::Log::SetConsole(false);
    EXPECT_EQ(pool->Pop<PoolManager>(*spark, Vector3(0.0f), nullptr), nullptr);
    engine::Log::SetConsole(true);
}

TEST_F(PoolManagerTest, DelayedReturnWaitsForItsTime) {
    GameObject& a = PopSpark(*spark);
    pool->Push(a, 0.5f);
    // The return is due between the checks: 24 frames fall short of 0.5 s and 36 exceed it.
    eng.RunFrames(24);
    EXPECT_TRUE(a.ActiveSelf());
    eng.RunFrames(12);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_EQ(pool->PooledCount("spark"), 1u);
}

TEST_F(PoolManagerTest, DelayedReturnOfADestroyedObjectDoesNothing) {
    GameObject& a = PopSpark(*spark);
    pool->Push(a, 0.1f);
    GameObject::Destroy(a);
    // Runs well past the 0.1 s delay, so the pending return comes due with its object already
    // gone.
    eng.RunFrames(20);
    EXPECT_EQ(pool->PooledCount("spark"), 0u);
}

TEST_F(PoolManagerTest, DestroyingThePoolDropsPendingReturns) {
    GameObject& a = PopSpark(*spark);
    engine::Ref<GameObject> ref(&a);
    pool->Push(a, 0.1f);
    // The object was popped without a parent, so it is not destroyed along with the pool; it
    // simply stays active because nobody is left to carry out the return.
    GameObject::DestroyImmediate(pool->GetGameObject());
    eng.RunFrames(20);
    ASSERT_TRUE(ref.IsValid());
    EXPECT_TRUE(a.ActiveSelf());
}

}
