/*
 * Builds scenes from builders stored by index, either at once through LoadScene or from a queue
 * that LoadSceneAsync fills and OnInput empties. Both ways end in Build, which creates the scene,
 * makes it active and then runs the builder. A queued operation completes after its builder has
 * returned.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    builders[buildIndex] = Entry{std::move(name), std::move(builder)};
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, int framesBetween) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index {} is not registered", buildIndex);
        operation->Complete("unknown scene " + std::to_string(buildIndex));
        return operation;
    }
    // Called in frame 10, a framesBetween of 0 gives frame 11 and 3 gives frame 14; a negative
    // value counts as 0.
    pending.push_back({buildIndex, operation,
                       Time::FrameCount() + 1 + std::uint64_t(framesBetween > 0 ? framesBetween : 0)});
    return operation;
}

Scene* SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index {} is not registered", buildIndex);
        return nullptr;
    }
    return Build(buildIndex);
}

Scene* SceneManager::Build(int buildIndex) {
    Engine* engine = Engine::Current();
    const Entry& entry = builders.at(buildIndex);
    Scene& scene = engine->CreateScene(entry.name);
    // Objects made by the builder belong to the new scene, which stays active afterwards.
    engine->SetActiveScene(scene);
    entry.builder(scene);
    return &scene;
}

void SceneManager::OnInput() {
    if (pending.empty()) {
        return;
    }
    // Loads asked for in this frame wait for the next one, as a background load would.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : pending) {
        (p.dueFrame <= Time::FrameCount() ? due : later).push_back(std::move(p));
    }
    // The queue is replaced before a builder runs, so a load requested inside one lands in pending
    // without disturbing the loop over due.
    pending = std::move(later);
    for (auto& p : due) {
        Build(p.buildIndex);
        p.operation->Complete();
    }
}

}
