/*
 * Checks the dotted aiming line drawn from the ball along a Bezier curve. UpdateAim replaces the
 * dots with new ones, spaced by the curve's horizontal length, and DisableAim removes them. The
 * dots are children of the aim's object; the list changes at once, while the old objects disappear
 * on the next engine tick. The fixture sets the settings and prefab by hand, one test uses the
 * shipped ones, and the last covers the parsing of bad settings.
 */
#include "ball/Aim.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponentTypes.h"
#include "support/SettingsMutations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

class AimTest : public ::testing::Test {
protected:
    AimTest() {
        // Must precede ParseText, which has to know the MeshRenderer type named in the prefab.
        engine::RenderComponentTypes::Register();
        std::vector<std::string> errors;
        dot = engine::Template::ParseText(
            R"({"name": "Dot", "components": [{"type": "MeshRenderer", "mesh": "Disc", "radius": 0.5}]})",
            "dot.prefab", errors);
        EXPECT_TRUE(errors.empty());
        ball = &GameObject::Create("ball");
        ball->GetTransform().SetPosition(BALL);
        aim = &MakeAim();
    }

    Aim& MakeAim() {
        GameObject& go = GameObject::Create("Aim");
        // The object stays inactive until the settings and the prefab are set, so that activation
        // finds both in place.
        go.SetActive(false);
        Aim& a = go.AddComponent<Aim>();
        a.SetSettings(Settings());
        a.SetCirclePrefab(dot);
        go.SetActive(true);
        a.SetBallTransform(ball->GetTransform());
        return a;
    }

    static AimSettings Settings() {
        AimSettings s;
        s.beginScale = 0.2f;
        s.countByDistance = 1.3f;
        // The name is not needed here because MakeAim hands over the parsed prefab directly.
        s.circlePrefab = "unused";
        s.materialColor = Vector3(0.2f, 0.4f, 0.6f);
        s.transparentCurve = engine::AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f);
        return s;
    }

    // Both offsets are relative to the ball. The height is separate: it is the rise the dots reach
    // at the end of the curve.
    static BezieCurve Curve(const Vector3& second, const Vector3& third, float height) {
        BezieCurve c;
        c.offsetForSecond = second;
        c.offsetForThird = third;
        c.yOffsetEnd = height;
        return c;
    }

    // No coordinate is zero, so a dot placed without the ball's offset would show up in the
    // comparisons.
    static constexpr Vector3 BALL{1.0f, 0.5f, -2.0f};
    engine::Engine engine;
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    std::shared_ptr<const engine::Template> dot;
    GameObject* ball = nullptr;
    Aim* aim = nullptr;
};

TEST_F(AimTest, DotsLieOnTheCurveSpacedByHorizontalLengthRisingAndFading) {
    // The second point's height of 4 is a decoy: the dots must rise evenly to 2 regardless of it.
    const BezieCurve curve = Curve(Vector3(3.0f, 4.0f, 5.0f), Vector3(-1.0f, 0.0f, 10.0f), 2.0f);
    aim->UpdateAim(curve);

    // The horizontal length of this bend, sampled every physics step, worked out independently.
    float length = 0.0f;
    Vector3 last = curve.PointAt(BALL, 0.0f);
    // Sums the flat distance between samples, leaving y out, because the spacing ignores height.
    for (float t = engine::Time::FixedDeltaTime(); t <= 1.0f; t += engine::Time::FixedDeltaTime()) {
        const Vector3 p = curve.PointAt(BALL, t);
        length += glm::length(glm::vec2(p.x - last.x, p.z - last.z));
        last = p;
    }
    // Converts the spacing of 1.3 units into a step of the curve parameter. The dots are thus even
    // in t, not in distance along a bend.
    const float step = 1.3f / length;
    std::vector<float> ts;
    for (float t = 0.0f; t <= 1.0f; t += step) {
        ts.push_back(t);
    }
    ASSERT_GT(ts.size(), 5u);
    ASSERT_EQ(aim->ExistedCircles().size(), ts.size());

    const engine::Material* previous = nullptr;
    for (std::size_t i = 0; i < ts.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* circle = aim->ExistedCircles()[i].Get();
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->GetTransform().Parent(), &aim->GetTransform());
        const Vector3 q = curve.PointAt(BALL, ts[i]);
        const Vector3 at = circle->GetTransform().Position();
        EXPECT_NEAR(at.x, q.x, 1e-4f);
        EXPECT_NEAR(at.z, q.z, 1e-4f);
        // Height grows linearly with t: at t = 0.5 a dot is 1 above the ball.
        EXPECT_NEAR(at.y, BALL.y + 2.0f * ts[i], 1e-4f);
        EXPECT_NEAR(circle->GetTransform().LocalScale().x, 0.2f, 1e-6f);
        auto* renderer = circle->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Material& material = *renderer->SharedMaterial();
        EXPECT_NE(&material, previous) << "every dot owns its material";
        previous = &material;
        EXPECT_TRUE(material.Transparent());
        EXPECT_NEAR(material.GetColor().x, 0.2f, 1e-6f);
        EXPECT_NEAR(material.GetColor().z, 0.6f, 1e-6f);
        // The curve holds transparency, so alpha is its complement: 0.9 at t = 0 and 0.1 at t = 1.
        EXPECT_NEAR(material.Alpha(), 1.0f - (0.1f + 0.8f * ts[i]), 1e-4f);
    }
    const Vector3 first = aim->ExistedCircles().front()->GetTransform().Position();
    EXPECT_NEAR(glm::length(first - BALL), 0.0f, 1e-5f) << "the first dot sits on the ball";
}

TEST_F(AimTest, ACurveWithNoHorizontalLengthShowsOneDotOnTheBall) {
    // Both offsets are flat, so the length is 0 and 1.3 divided by it gives no finite step; the
    // dot at t = 0 must still appear.
    aim->UpdateAim(Curve(Vector3(0.0f, 3.0f, 0.0f), Vector3(0.0f), 1.0f));
    ASSERT_EQ(aim->ExistedCircles().size(), 1u);
    EXPECT_NEAR(glm::length(aim->ExistedCircles()[0]->GetTransform().Position() - BALL), 0.0f, 1e-5f);
}

TEST_F(AimTest, RedrawAndDisableDestroyTheOldDots) {
    aim->UpdateAim(Curve(Vector3(0.0f, 0.0f, 3.0f), Vector3(0.0f, 0.0f, 6.0f), 0.0f));
    // A copy of the references, since the redraw replaces the aim's own list.
    std::vector<engine::Ref<GameObject>> old = aim->ExistedCircles();
    // The flat length is about 6, so the step is about 0.217 and dots fall at t = 0, 0.217, 0.433,
    // 0.65 and 0.867; the next would pass 1.
    ASSERT_EQ(old.size(), 5u);

    aim->UpdateAim(Curve(Vector3(0.0f, 0.0f, 1.5f), Vector3(0.0f, 0.0f, 3.0f), 0.0f));
    // Half the length doubles the step to about 0.433, which leaves t = 0, 0.433 and 0.867.
    EXPECT_EQ(aim->ExistedCircles().size(), 3u);
    // Destruction takes effect during a tick, so the old references and the child count are
    // checked after it.
    engine.Tick(0.02f);
    for (const auto& circle : old) {
        EXPECT_FALSE(circle.IsValid());
    }
    EXPECT_EQ(aim->GetTransform().ChildCount(), 3u);

    aim->DisableAim();
    EXPECT_TRUE(aim->ExistedCircles().empty());
    engine.Tick(0.02f);
    EXPECT_EQ(aim->GetTransform().ChildCount(), 0u);
}

TEST_F(AimTest, AGoneBallDrawsNothingAndSaysSo) {
    std::vector<std::string> lines;
    // SetObserver returns the previous observer, kept here to be put back.
    auto before =
        engine::Log::SetObserver([&](engine::Log::Kind, const std::string& line) { lines.push_back(line); });
    // Destroyed at once, without waiting for a tick, so the aim already finds its ball gone in the
    // next call.
    GameObject::DestroyImmediate(*ball);
    aim->UpdateAim(Curve(Vector3(0.0f, 0.0f, 3.0f), Vector3(0.0f, 0.0f, 6.0f), 0.0f));
    // The second call fails in the same way, yet one line is expected in total: the missing ball
    // is reported once, not on every update.
    aim->UpdateAim(Curve(Vector3(0.0f, 0.0f, 3.0f), Vector3(0.0f, 0.0f, 6.0f), 0.0f));
    // Restored before the assertions, because a failing ASSERT returns early and would leave an
    // observer that refers to the dead local lines.
    engine::Log::SetObserver(before);
    EXPECT_TRUE(aim->ExistedCircles().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no ball"), std::string::npos);
}

TEST_F(AimTest, TheShippedDotAndSettingsLoad) {
    std::optional<AimSettings> settings = AimSettings::Load();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(resources.Load(settings->circlePrefab));

    GameObject& go = GameObject::Create("Aim");
    // Neither settings nor a prefab are passed in, so the dots can come only from what the
    // component loads for itself.
    Aim& shipped = go.AddComponent<Aim>();
    shipped.SetBallTransform(ball->GetTransform());
    shipped.UpdateAim(Curve(Vector3(0.0f, 0.0f, 6.0f), Vector3(0.0f, 0.0f, 12.0f), 1.2f));
    EXPECT_GT(shipped.ExistedCircles().size(), 2u);
}

TEST(AimSettingsTest, BadValuesAreNamedWithTheirField) {
    const nlohmann::json good = R"({"beginScale": 0.1, "countByDistance": 0.5, "circlePrefab": "Aim/Dot",
        "aimMaterial": {"color": [1, 1, 1], "lit": false},
        "transparentCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})"_json;
    // Each entry gives the path to change in the good document, the bad value, and the text
    // expected in the error. The color fails on its 2, and the last entry removes the field
    // instead of replacing it.
    test_support::ExpectEachMutationRefused(
        good, "camera.json",
        {
            {"/countByDistance", 0, "aim.countByDistance"},
            {"/beginScale", -1, "aim.beginScale"},
            {"/circlePrefab", "", "aim.circlePrefab"},
            {"/aimMaterial/color", nlohmann::json::array({1, 2, 0}), "aim.aimMaterial.color"},
            {"/aimMaterial/lit", "no", "aim.aimMaterial.lit"},
            {"/transparentCurve", nlohmann::json::array(), "aim.transparentCurve"},
            {"/countByDistance", test_support::SettingsMutation::Removed(), "countByDistance"},
        },
        [](const nlohmann::json& document, std::vector<std::string>& errors) {
            return AimSettings::Parse(document, "camera.json", errors).has_value();
        });
}

}
