/*
 * Runs the game loop and owns the scenes and systems it drives. A new component waits in
 * `pendingStart`, is started by `RunPendingStarts`, and from there enters the update, fixed and
 * late lists that `Tick` and `RunDueFixedSteps` walk. Destruction requests are queued and carried
 * out near the end of the frame, after which the lists are compacted. The lists hold `Ref`s that
 * may resolve to null, so each pass checks before calling.
 */
#include "engine/core/Engine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

Engine::Engine() {
    if (current) {
        Log::Error("A second engine was created while one runs");
        std::abort();
    }
    // Set before the scene and systems are built, so code run by their constructors can already
    // reach the engine.
    current = this;
    Time::Reset();
    scenes.push_back(std::make_unique<Scene>("Main"));
    activeScene = scenes.front().get();
    AddSystem<RoutineScheduler>();
    AddSystem<TweenManager>();
}

Engine::~Engine() {
    // Objects first: their OnDestroy may still talk to the systems.
    while (!scenes.empty()) {
        scenes.back()->Clear();
        scenes.pop_back();
    }
    // Systems go in reverse order of addition, and `current` stays set until the last one is gone.
    while (!systems.empty()) {
        systems.pop_back();
    }
    current = nullptr;
}

// Scenes are held by pointer, so the returned reference survives growth of the list. The active
// scene does not change.
Scene& Engine::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name));
    return *scenes.back();
}

void Engine::UnloadScene(Scene& scene) {
    scene.Clear();
    // Looked up after `Clear`, so a change to the list during the clearing cannot leave a stale
    // iterator.
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes.end()) {
        return;
    }
    // Keeps the scene alive until the function returns, after the list and the active scene have
    // been repaired.
    std::unique_ptr<Scene> doomed = std::move(*it);
    scenes.erase(it);
    // A replacement is made so that `scenes.front()` below exists and there is still a scene to be
    // active.
    if (scenes.empty()) {
        scenes.push_back(std::make_unique<Scene>("Main"));
    }
    if (activeScene == doomed.get()) {
        activeScene = scenes.front().get();
    }
}

Scene* Engine::FindScene(const std::string& name) const {
    for (const auto& s : scenes) {
        if (s->Name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

void Engine::QueueStart(Component& c) {
    pendingStart.emplace_back(&c);
}

void Engine::AddToLoops(Component& c) {
    // A second entry would make the component run twice per frame.
    if (c.inLoop) {
        return;
    }
    c.inLoop = true;
    updateLoop.emplace_back(&c);
    fixedLoop.emplace_back(&c);
    lateLoop.emplace_back(&c);
}

void Engine::RunPendingStarts() {
    // Starts may create components that queue more starts; those run in this pass too.
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i].Get();
        if (!c) {
            continue;
        }
        // Cleared even if the start is skipped, because the entry is dropped at the end of the
        // pass either way.
        c->queued = false;
        if (c->started || !c->activeAndEnabled || c->destroying) {
            continue;
        }
        // Set before the call so that a duplicate entry in the list cannot start the component
        // again.
        c->started = true;
        c->Start();
        AddToLoops(*c);
    }
    pendingStart.clear();
}

// Runs as many whole steps as the accumulated scaled time covers and carries the rest over. With a
// step of 0.02 and a frame of 0.05, two steps run and 0.01 stays for the next frame.
void Engine::RunDueFixedSteps() {
    const double step = Time::fixedDeltaTime;
    Time::fixedAccumulator += Time::deltaTime;
    int steps = 0;
    // The small slack keeps 1/60 s frames from losing a step to rounding.
    while (Time::fixedAccumulator + 1e-7 >= step) {
        if (steps >= Time::maxStepsPerFrame) {
            // At the step limit the backlog is thrown away, so one slow frame does not burden the
            // frames after it.
            Time::fixedAccumulator = 0.0;
            break;
        }
        // Components created in the previous step get their `Start` before this step's
        // `FixedUpdate`.
        RunPendingStarts();
        Time::inFixedStep = true;
        // The count is fixed up front, so entries appended during the pass wait for the next one.
        const std::size_t n = fixedLoop.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedLoop[i].Get();
            if (c && c->activeAndEnabled && !c->skipFixedUpdate) {
                c->FixedUpdate();
            }
        }
        const float dt = Time::fixedDeltaTime;
        // Separate loops let every system finish one hook before any system begins the next.
        for (auto& s : systems) {
            s.system->OnFixedStep(dt);
        }
        for (auto& s : systems) {
            s.system->OnSimulate(dt);
        }
        for (auto& s : systems) {
            s.system->OnPostSimulate(dt);
        }
        Time::inFixedStep = false;
        Time::fixedAccumulator -= step;
        ++steps;
    }
    // The slack in the loop test can leave a tiny negative remainder, such as -0.00000005.
    if (Time::fixedAccumulator < 0.0) {
        Time::fixedAccumulator = 0.0;
    }
}

void Engine::Tick(float unscaledDt) {
    if (unscaledDt < 0.0f) {
        unscaledDt = 0.0f;
    }
    inFrame = true;
    Time::unscaledDeltaTime = unscaledDt;
    Time::deltaTime = unscaledDt * Time::timeScale;
    Time::unscaledTime += unscaledDt;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    for (auto& s : systems) {
        s.system->OnInput();
    }
    RunPendingStarts();
    RunDueFixedSteps();
    // Catches components created by the last physics step, and starts them before the update count
    // is read.
    RunPendingStarts();

    const std::size_t n = updateLoop.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateLoop[i].Get();
        if (c && c->activeAndEnabled && !c->skipUpdate) {
            c->Update();
        }
    }
    for (auto& s : systems) {
        s.system->OnRoutines();
    }
    for (auto& s : systems) {
        s.system->OnTweens(Time::deltaTime, Time::unscaledDeltaTime);
    }
    const std::size_t m = lateLoop.size();
    for (std::size_t i = 0; i < m; ++i) {
        Component* c = lateLoop[i].Get();
        if (c && c->activeAndEnabled && !c->skipLateUpdate) {
            c->LateUpdate();
        }
    }
    // An action may queue another one, which then runs in this frame too. Moving it out first
    // keeps it valid if the list reallocates.
    for (std::size_t i = 0; i < endOfFrame.size(); ++i) {
        auto action = std::move(endOfFrame[i]);
        action();
    }
    endOfFrame.clear();
    // Destruction comes before compaction so that entries for destroyed components leave the lists
    // in the same frame.
    RunDestruction();
    CompactLoops();
    // Cleared before drawing, so `InFrame()` is false inside `OnRender`.
    inFrame = false;

    for (auto& s : systems) {
        s.system->OnRender();
    }
}

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested; ++i) {
        Tick(dt);
    }
}

void Engine::RunPhysicsSteps(int steps) {
    RunFrames(steps, Time::FixedDeltaTime());
}

// The condition is tested before the first frame and again after the last. With a limit of 1 and
// dt of 0.25, at most four frames run. The limit needs a positive dt to take effect.
bool Engine::RunUntil(const std::function<bool()>& condition, float maxSeconds, float dt) {
    double waited = 0.0;
    while (!condition()) {
        if (waited >= maxSeconds) {
            return false;
        }
        Tick(dt);
        waited += dt;
    }
    return true;
}

void Engine::QueueDestroy(GameObject& object) {
    destroyObjects.emplace_back(&object);
}

void Engine::QueueDestroy(Component& component) {
    destroyComponents.emplace_back(&component);
}

void Engine::RunDestruction() {
    // Destruction callbacks may destroy more; keep going until nothing is left.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        // Taking the list away first lets callbacks queue more without disturbing this loop; the
        // outer loop picks those up. An entry that is already gone resolves to null and is
        // skipped.
        auto components = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                GameObject::DestroyImmediate(*c);
            }
        }
        auto objects = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& ref : objects) {
            if (GameObject* o = ref.Get()) {
                GameObject::DestroyImmediate(*o);
            }
        }
    }
}

// Must not run while a loop list is being walked by index, since erasing shifts the entries.
// Validity is tested before the skip flag is read through the `Ref`.
void Engine::CompactLoops() {
    std::erase_if(updateLoop, [](const Ref<Component>& r) { return !r.IsValid() || r->skipUpdate; });
    std::erase_if(fixedLoop, [](const Ref<Component>& r) { return !r.IsValid() || r->skipFixedUpdate; });
    std::erase_if(lateLoop, [](const Ref<Component>& r) { return !r.IsValid() || r->skipLateUpdate; });
}

}
