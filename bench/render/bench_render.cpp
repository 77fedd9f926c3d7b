#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// A stage-like scene: 300 objects of 12 mesh kinds (crowd blocks, coins, dots, trees, goal parts...)
// spread along 60 m in front of a game camera, a few behind it, each with its own colour, and a
// run of semi-transparent aiming dots.
void BM_FramePrepare_300Objects(benchmark::State& state) {
    Engine engine;
    Random::InitState(42);
    const std::vector<std::shared_ptr<Mesh>> meshes = {
        std::make_shared<Mesh>(Primitives::Box({1, 1, 1})),
        std::make_shared<Mesh>(Primitives::RoundedBox({1, 1, 1}, 0.1f, 2)),
        std::make_shared<Mesh>(Primitives::Sphere(0.5f, 12, 8)),
        std::make_shared<Mesh>(Primitives::Capsule(0.3f, 1.6f)),
        std::make_shared<Mesh>(Primitives::Cylinder(0.1f, 2.4f)),
        std::make_shared<Mesh>(Primitives::Cone(0.8f, 1.5f)),
        std::make_shared<Mesh>(Primitives::Torus(0.4f, 0.1f)),
        std::make_shared<Mesh>(Primitives::Plane(10, 30)),
        std::make_shared<Mesh>(Primitives::Disc(0.2f)),
        std::make_shared<Mesh>(Primitives::Cylinder(0.4f, 0.08f, 16)),
        std::make_shared<Mesh>(
            Primitives::Extrusion({{0, 0}, {1, 0}, {1, 0.3f}, {0.3f, 0.3f}, {0.3f, 1}, {0, 1}}, 0.2f)),
        std::make_shared<Mesh>(Primitives::Box({0.2f, 0.2f, 3})),
    };
    std::vector<Transform*> moving;
    GameObject& cam = GameObject::Create("camera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetPixelSize(720, 1280);
    cam.GetTransform().SetPosition({0, 2.6f, -3.5f});
    cam.GetTransform().SetEulerAngles({15, 0, 0});

    for (int i = 0; i < 300; ++i) {
        const std::size_t kind = std::size_t(i) % meshes.size();
        GameObject& go = GameObject::Create("obj");
        go.GetTransform().SetPosition(
            {Random::Range(-12.0f, 12.0f), Random::Range(0.0f, 3.0f), Random::Range(-15.0f, 60.0f)});
        go.GetTransform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        auto material =
            std::make_shared<Material>(Color(Random::Value(), Random::Value(), Random::Value(), 1.0f));
        // The dots of the aiming line are semi-transparent, each with its own material copy.
        if (kind == 8) {
            material->SetAlpha(Random::Range(0.2f, 0.9f));
            material->SetTransparent(true);
            material->SetLit(false);
        }
        go.AddComponent<MeshRenderer>(meshes[kind], material);
        if (i % 10 == 0) {
            moving.push_back(&go.GetTransform());
        }
    }

    // A tenth of the objects (ball, people, moving obstacles) move every frame, so their bounds are
    // recomputed as in play.
    DrawList list;
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (Transform* m : moving) {
            m->Translate({0.0f, 0.0f, std::sin(t) * 0.01f});
        }
        list.Prepare(camera);
        benchmark::DoNotOptimize(list.Instances().data());
    }
    state.counters["draws"] = double(list.DrawCount());
    state.counters["culled"] = double(list.CulledCount());
    state.counters["triangles"] = double(list.TriangleCount());
}

}

BENCHMARK(BM_FramePrepare_300Objects)->Unit(benchmark::kMillisecond);
