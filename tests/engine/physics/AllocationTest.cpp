/*
 * Checks that a settled physics world steps without touching the heap. The global operator new and
 * a hook for Bullet's allocator add to one counter while a flag is set. The test warms the world
 * up, switches counting on around the bare simulation steps, and reads the total afterwards.
 */
#include "PhysicsFixture.h"

#include "engine/core/Time.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
void* CountedMalloc(std::size_t size);
void CountedFree(void* p);
}

namespace {
void* CountedMalloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}
}

// Counts heap allocations while a test asks for it; otherwise the plain allocator.
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // operator new must return a usable pointer even for size zero, whereas malloc(0) may return
    // null.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsFixture;

namespace {
class AllocationTest : public PhysicsFixture {};
}

TEST_F(AllocationTest, SteadyStepsDoNotAllocate) {
    Ground();
    for (int i = 0; i < 6; ++i) {
        // A zero threshold is meant to keep bodies awake, so the measured steps do real contact
        // work.
        Box("box", Vector3(static_cast<float>(i) * 1.5f, 0.5f, 0), Vector3(1, 1, 1)).SetSleepThreshold(0.0f);
    }
    Rigidbody& rolling = Ball("rolling", Vector3(0, 0.5f, 4));
    rolling.SetVelocity(Vector3(3, 0, 0));
    rolling.SetAngularDrag(0.0f);
    rolling.SetSleepThreshold(0.0f);
    rolling.GetGameObject().AddComponent<ContactRecorder>();
    GameObject& trigger = GameObject::Create("trigger");
    trigger.AddComponent<SphereCollider>().SetIsTrigger(true);
    // Buffers that grow while contacts first form do so here, before counting begins.
    engine.RunPhysicsSteps(100);

    const float dt = Time::FixedDeltaTime();
    // Bullet allocates through its own hook, so both allocators are watched.
    btAlignedAllocSetCustom(&CountedMalloc, &CountedFree);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 50; ++i) {
        world.OnSimulate(dt);
    }
    // Counting stops before the assertion, whose own allocations must not be included.
    g_counting = false;
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(g_allocations.load(), 0);
}
