// The people of a field stage drawn alone, the way a kick sees them (the kicker close in front of
// the camera, twelve defenders in walls at 9, 18 and 28 m, a keeper on the goal line), finished on
// this machine's GL driver (Mesa's software renderer where there is no GPU) at 720 x 1280 with the
// game's detail cuts. Each person is drawn both ways in the same run, alternated: as eleven parts
// with a renderer each at full detail (how bodies were drawn before they became one skinned mesh)
// and as the one skinned body with its detail levels, and the pitch alone. Counters "parts_ms",
// "body_ms", "pitch_ms", "ratio" (body over parts), "people_ratio" (the same with the pitch's own
// cost taken off both), and the draws and triangles of each.

#include "OffscreenGame.h"
#include "characters/HumanoidRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

namespace {

struct Person {
    engine::SkinnedMeshRenderer* body = nullptr;
    std::vector<engine::MeshRenderer*> parts;
};

// A person at `position` facing the camera (or away from it, for the kicker), drawable both ways.
Person Place(const RigPalette& palette, const engine::Vector3& position, float yaw) {
    engine::GameObject& rig = HumanoidRig::Build(palette);
    rig.GetTransform().SetPosition(position);
    rig.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    Person person;
    person.body = HumanoidRig::BodyRenderer(rig);
    auto material = std::make_shared<engine::Material>(*person.body->SharedMaterial());
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        const auto bone = static_cast<HumanoidBone>(i);
        engine::Transform* part = HumanoidRig::FindBone(rig, bone);
        auto mesh = std::make_shared<engine::Mesh>(HumanoidRig::PartMesh(bone, palette, 0));
        auto& renderer = part->Owner().AddComponent<engine::MeshRenderer>(mesh, material);
        if (bone == HumanoidBone::Pelvis) {
            renderer.SetBlobShadowRadius(0.38f);
        }
        person.parts.push_back(&renderer);
    }
    return person;
}

void BM_FieldFigures(benchmark::State& state) {
    bench_gfx::OffscreenGame game(false);
    if (!game.Ready()) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    engine::RenderSettings::Current() = engine::RenderSettings{};
    engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFieldOfView(52.0f);
    camera.SetPixelSize(720, 1280);
    cameraObject.GetTransform().SetPosition({0.0f, 2.4f, -3.4f});
    cameraObject.GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::Primitives::Plane(30.0f, 60.0f)),
        std::make_shared<engine::Material>(engine::ColorFromHex(0x4CAF50)));
    ground.GetTransform().SetPosition({0.0f, 0.0f, 25.0f});

    std::vector<Person> people;
    people.push_back(Place(RigPalette::Home(), {-0.7f, 0.0f, -0.6f}, 20.0f));
    for (float z : {9.0f, 18.0f, 28.0f}) {
        for (int i = 0; i < 4; ++i) {
            people.push_back(
                Place(RigPalette::Away(), {-1.8f + 1.2f * float(i) + z * 0.05f, 0.0f, z}, 180.0f));
        }
    }
    people.push_back(Place(RigPalette::Away(), {0.3f, 0.0f, 33.0f}, 180.0f));

    // 0: the parts, 1: the body, 2: nobody (the pitch alone).
    const auto show = [&](int way) {
        for (Person& p : people) {
            p.body->SetVisible(way == 1);
            for (engine::MeshRenderer* r : p.parts) {
                r->SetVisible(way == 0);
            }
        }
    };
    engine::gfx::Renderer& renderer = *game.gfx->GetRenderer();
    engine::DrawList list;
    using Clock = std::chrono::steady_clock;
    double seconds[3] = {0.0, 0.0, 0.0};
    int draws[3] = {0, 0, 0};
    std::size_t triangles[3] = {0, 0, 0};
    int frames = 0;
    for (auto _ : state) {
        for (int way : {0, 1, 2}) {
            show(way);
            const Clock::time_point start = Clock::now();
            list.Prepare(camera);
            renderer.Render(list, engine::RenderSettings::Current(), 720, 1280);
            glFinish();
            seconds[way] += std::chrono::duration<double>(Clock::now() - start).count();
            draws[way] = renderer.DrawCount();
            triangles[way] = renderer.TriangleCount();
        }
        ++frames;
    }
    if (frames > 0) {
        state.counters["parts_ms"] = seconds[0] / frames * 1e3;
        state.counters["body_ms"] = seconds[1] / frames * 1e3;
        state.counters["pitch_ms"] = seconds[2] / frames * 1e3;
        state.counters["ratio"] = seconds[0] > 0.0 ? seconds[1] / seconds[0] : 0.0;
        // The people's own share: each way's frame less the pitch drawn alone.
        const double partsOwn = seconds[0] - seconds[2];
        state.counters["people_ratio"] = partsOwn > 0.0 ? (seconds[1] - seconds[2]) / partsOwn : 0.0;
        state.counters["parts_draws"] = draws[0];
        state.counters["body_draws"] = draws[1];
        state.counters["parts_triangles"] = double(triangles[0]);
        state.counters["body_triangles"] = double(triangles[1]);
        state.counters["people"] = double(people.size());
    }
}

}

BENCHMARK(BM_FieldFigures)->Unit(benchmark::kMillisecond)->MinTime(2.0);
