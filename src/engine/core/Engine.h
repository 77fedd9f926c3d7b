#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

/// A service of the main loop (physics, tweens, routines, input, drawing). The engine calls each
/// hook at its place in the frame, in the order systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Start of the frame: input and UI pointer events.
    virtual void OnInput() {}
    /// In each physics step, after every `FixedUpdate`: physics-step tweens and custom steps.
    virtual void OnFixedStep(float /*fixedDt*/) {}
    /// In each physics step, after `OnFixedStep`: the simulation and its contact callbacks.
    virtual void OnSimulate(float /*fixedDt*/) {}
    /// In each physics step, after the simulation.
    virtual void OnPostSimulate(float /*fixedDt*/) {}
    /// After every `Update`: waiting routines resume.
    virtual void OnRoutines() {}
    /// After routines: frame and unscaled tweens.
    virtual void OnTweens(float /*dt*/, float /*unscaledDt*/) {}
    /// After end-of-frame destruction: drawing.
    virtual void OnRender() {}
};

/// The main loop. One engine exists at a time; it owns the scenes and the systems, and its frame runs:
/// input; zero or more physics steps (FixedUpdate, fixed-step hooks, simulation, post-step hooks);
/// Start of new components; Update; routines; tweens; LateUpdate; end-of-frame destruction; drawing.
/// Physics steps accumulate scaled time, so a time scale of 0 runs none.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The running engine, or nullptr.
    static Engine* Current() { return current; }

    /// Runs one frame that lasted `unscaledDt` real seconds.
    void Tick(float unscaledDt);
    /// Runs `frames` frames of `dt` seconds each (1/60 s by default, the headless step).
    void RunFrames(int frames, float dt = 1.0f / 60.0f);
    /// Runs `steps` frames that each last one physics step (`Time::FixedDeltaTime()`): at a time scale of
    /// 1 every frame runs exactly one physics step, so tests and benchmarks step physics by hand.
    void RunPhysicsSteps(int steps);
    /// Runs frames until `condition` holds or `maxSeconds` of unscaled time pass; true when it held.
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds, float dt = 1.0f / 60.0f);
    /// True while a frame is being run.
    bool InFrame() const { return inFrame; }
    /// Ends the program's loop at the end of the frame (the app checks it).
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    /// The scene new objects go to.
    Scene& ActiveScene() { return *activeScene; }
    void SetActiveScene(Scene& scene) { activeScene = &scene; }
    /// Adds an empty scene (additively) and returns it.
    Scene& CreateScene(const std::string& name);
    /// Destroys a scene and all its objects at once; the first remaining scene becomes active.
    void UnloadScene(Scene& scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
    /// First scene named `name`, or nullptr.
    Scene* FindScene(const std::string& name) const;

    /// Adds a system; the engine owns it. Returns it.
    template <typename T, typename... A>
    T& AddSystem(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        systems.push_back({std::type_index(typeid(T)), std::move(owned)});
        return ref;
    }
    /// The system of type T, or nullptr.
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems) {
            if (s.type == std::type_index(typeid(T))) {
                return static_cast<T*>(s.system.get());
            }
        }
        return nullptr;
    }
    /// The system of type T of the running engine, or nullptr when none runs.
    template <typename T>
    static T* System() {
        return current ? current->GetSystem<T>() : nullptr;
    }

    /// Runs a callback at the end of the current frame, before destruction (or the next frame's).
    void AtEndOfFrame(std::function<void()> action) { endOfFrame.push_back(std::move(action)); }

private:
    friend class GameObject;
    friend class Component;

    void QueueStart(Component& c);
    void AddToLoops(Component& c);
    void RunPendingStarts();
    void RunDueFixedSteps();
    void RunDestruction();
    void CompactLoops();
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    static inline Engine* current = nullptr;
    std::vector<SystemEntry> systems;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<Component>> updateLoop;
    std::vector<Ref<Component>> fixedLoop;
    std::vector<Ref<Component>> lateLoop;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::vector<std::function<void()>> endOfFrame;
    bool inFrame = false;
    bool quitRequested = false;
};

}
