/*
 * Lays one real stage per theme, places a camera behind the ball and checks the captured frame at
 * a few projected world points: crossbar, defender's chest and open ground. The fixture prepares
 * services, human content and an in-memory store, and afterwards resets the global state that a
 * stage changes, so that one theme can't colour the next. A stage file is picked from the content
 * folder by searching its text for a defender, and a theme without one is skipped. A colour test
 * per theme serves twice: the ground must satisfy it and the defender's chest must not.
 */
#include "characters/Enemy.h"
#include "characters/HumanContent.h"
#include "characters/HumanInfo.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "levels/FootballGoal.h"
#include "levels/LevelInstantiation.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "levels/ThemeLooks.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/StatisticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"
#include "support/OffscreenGlTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct ThemeCase {
    StageType type;
    // Folder of the theme's stages under resources/Stages.
    const char* folder;
    // What the theme's ground looks like under the noon-to-dusk lights of the theme.
    std::function<bool(const test_support::Rgb&)> isGround;
    // Only worded for failure messages; no check depends on it.
    const char* ground;
};

// Found by GoogleTest through the type's namespace, so a failing case is reported by its folder
// and not as raw bytes.
void PrintTo(const ThemeCase& theme, std::ostream* out) {
    *out << theme.folder;
}

// Widening one of these ranges makes the ground check easier but the chest check stricter, since a
// defender's body must fall outside the same range. They may overlap: 100, 150, 80 counts as
// ground for both Field and Forest, which is harmless because a case uses only its own test.
const ThemeCase CASES[] = {
    {StageType::Field, "Field", [](const test_support::Rgb& c) { return c.g > c.r + 30 && c.g > c.b + 30; },
     "grass green"},
    {StageType::Forest, "Forest",
     [](const test_support::Rgb& c) { return c.g > c.r + 10 && c.g > c.b + 20 && c.g < 190; }, "mossy green"},
    {StageType::Beach, "Beach",
     [](const test_support::Rgb& c) { return c.r > 170 && c.g > 130 && c.r > c.b + 40; }, "warm sand"},
    {StageType::City, "City",
     [](const test_support::Rgb& c) {
         // Nearly equal channels of middling brightness: 100, 105, 110 passes, while a white road
         // marking at 240 is too bright.
         return std::abs(c.r - c.g) < 30 && std::abs(c.g - c.b) < 35 && c.r < 150 && c.r > 40;
     },
     "asphalt grey"},
    {StageType::Winter, "Winter",
     [](const test_support::Rgb& c) { return c.r > 190 && c.g > 200 && c.b > 210; }, "snow white"},
};

/// One stage laid by the level's instantiation the way a level is (combined ground, stands, the
/// theme's sky and light), with the people built from the shipped skins, looked at from where the
/// camera stands behind the ball.
class StageLookTest : public test_support::OffscreenGlTest, public ::testing::WithParamInterface<ThemeCase> {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        // A skip in the base class returns only from the base method, so it has to be asked for
        // here before the engine is used.
        if (IsSkipped()) {
            return;
        }
        // Copied before the store is replaced, so that TearDown can put the original services
        // back.
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        // The stage's component types have to be known before the test instantiates a level from
        // its files.
        StageComponentTypes::Register();
        engine.AddSystem<PhysicsWorld>();
        engine.AddSystem<Resources>();
        GameObject::Create("Services").AddComponent<ServiceLocator>(GameServices::Registration());
        GameObject::Create("DataModel").AddComponent<Managers::DataModelManager>();
        GameObject::Create("Statistics").AddComponent<Managers::StatisticsManager>();
        GameObject::Create("Pool").AddComponent<PoolManager>();
        humans = HumanContent::Load(Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath()));
        ASSERT_NE(humans, nullptr);
        // Hands out a plain pointer while the fixture keeps the ownership, which is why TearDown
        // clears it before `humans` is destroyed.
        HumanContent::SetCurrent(humans.get());
    }
    void TearDown() override {
        HumanContent::SetCurrent(nullptr);
        // Laying a stage sets the current stage type and the sky and light, all of them global;
        // without these resets the next theme would start from this one's values.
        HumanContent::SetCurrentStagesType(StageType::Field);
        RenderSettings::Current() = RenderSettings{};
        platform::PlatformServices::Current() = previous;
    }

    // A member and not a local, because the global services point at it from SetUp until TearDown.
    platform::MemoryKeyValueStore store;
    platform::PlatformServices previous;
    std::unique_ptr<HumanContent> humans;
};

// The theme's first medium stage (by name) that places a defender, else its first stage that does;
// empty when it has none yet.
std::string StageWithADefender(const std::string& folder) {
    const fs::path stages = fs::path(Paths::ContentFolder()) / "resources/Stages" / folder;
    // A theme without a folder gives an empty path, which the test turns into a skip instead of an
    // error.
    if (!fs::is_directory(stages)) {
        return {};
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(stages)) {
        files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. When just one of the
    // two is medium it goes first, otherwise the path decides: A_Easy_1, B_Medium_2, B_Medium_1
    // becomes B_Medium_1, B_Medium_2, A_Easy_1.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const bool aMedium = a.filename().string().find("_Medium_") != std::string::npos;
        const bool bMedium = b.filename().string().find("_Medium_") != std::string::npos;
        return aMedium != bMedium ? aMedium : a < b;
    });
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A plain text search without parsing; the closing quote keeps longer names that merely
        // begin with this one from matching.
        if (text.find("\"Characters/Defender\"") != std::string::npos) {
            // The result is the asset path that the level loader is given, not the path on disk
            // that was just read.
            return "Assets/Resources/Stages/" + folder + "/" + file.filename().string();
        }
    }
    return {};
}

// Needs a main camera, so it can be called only after the test has created and tagged one.
Vector3 Screen(const Vector3& world) {
    return Camera::Main()->WorldToScreenPoint(world);
}

}

TEST_P(StageLookTest, ShowsTheGoalADefenderAndTheThemesGround) {
    const ThemeCase& theme = GetParam();
    const std::string path = StageWithADefender(theme.folder);
    if (path.empty()) {
        GTEST_SKIP() << "no " << theme.folder << " stage with a defender in the content yet";
    }
    auto& level = GameObject::Create("Generator")
                      .AddComponent<LevelInstantiation>("Assets/Resources/Stands/FieldTribune.prefab",
                                                        "Assets/Resources/Stands/LastFieldTribune.prefab");
    // One path in the list has to give exactly one stage. The ground mesh is made afterwards, when
    // the stage it is built from is there.
    level.InstantiateLevel({path});
    level.CreateGroundMesh();
    ASSERT_EQ(level.Stages().size(), 1u);
    Stage& stage = *level.Stages().front().Get();
    EXPECT_EQ(stage.Type(), theme.type);
    EXPECT_EQ(HumanContent::CurrentStagesType(), theme.type) << "the people dress for the theme";

    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(52.0f);
    camera.SetClipPlanes(0.1f, 300.0f);
    const Vector3 ball = stage.BallPosition();
    // Placed relative to the ball, 2.6 above and 3.8 behind it, so the framing holds wherever a
    // stage puts its ball.
    cam.GetTransform().SetPosition(ball + Vector3(0.0f, 2.6f, -3.8f));
    cam.GetTransform().SetEulerAngles({16.0f, 0.0f, 0.0f});
    // Long enough for the people to be built and the winter snow to drift into view.
    engine.RunFrames(45);

    const gfx::Image frame = gfx->CapturedFrame();
    ASSERT_GT(frame.width, 0);
    const std::string shot = std::string("stage_look_") + StageTypeName(theme.type) + ".png";
    gfx::WritePng(frame, (fs::current_path() / shot).string());
    KeepScreenshot(frame, shot);

    // The sky is the theme's own, not the engine's default.
    const Color top = RenderSettings::Current().skyTop;
    // Read afresh from the looks file, so the expected colour doesn't come from the settings that
    // the stage itself has written.
    const Color expectedTop = ThemeLooks::Load(Paths::ContentFile(ThemeLooks::FILE))->Look(theme.type).skyTop;
    EXPECT_NEAR(top.x, expectedTop.x, 1e-4f);
    EXPECT_NEAR(top.z, expectedTop.z, 1e-4f);

    // The goal's white crossbar, above the heads of the defenders in front of it.
    const FootballGoal& goal = *stage.FootballGoals().front();
    // Given in the goal's own space and then transformed, so the point follows the goal's place
    // and rotation in the stage.
    const Vector3 post = goal.GetTransform().TransformPoint({-1.0f, 2.2f, 0.0f});
    const test_support::Rgb postPixel = test_support::PixelAt(frame, Screen(post));
    // A sum above 600 means an average above 200 per channel: 220, 210, 190 makes 620 and passes.
    EXPECT_GT(postPixel.r + postPixel.g + postPixel.b, 3 * 200) << "the goal's crossbar";

    // A defender's body stands out from the ground behind him.
    const Enemy* defender = nullptr;
    for (Enemy* enemy : stage.GetGameObject().GetComponentsInChildren<Enemy>()) {
        // Enemies whose human has not been built yet have no body to look at, so the first one
        // that has it is taken.
        if (enemy->CurrentHumanInfo()) {
            defender = enemy;
            break;
        }
    }
    ASSERT_NE(defender, nullptr) << "a defender with his human built";
    const Vector3 chest = defender->GetTransform().Position() + Vector3(0.0f, 1.2f, 0.0f);
    const test_support::Rgb body = test_support::PixelAt(frame, Screen(chest));
    EXPECT_FALSE(theme.isGround(body)) << "the defender's chest, not " << theme.ground;

    // Open ground between the ball and the first defender, off the path and the lines.
    const Vector3 open = ball + Vector3(-3.5f, -ball.y, 3.0f);
    const test_support::Rgb ground = test_support::PixelAt(frame, Screen(open));
    EXPECT_TRUE(theme.isGround(ground))
        << theme.ground << " expected, got " << ground.r << ", " << ground.g << ", " << ground.b;
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, StageLookTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ThemeCase>& param) {
                             // The theme's name becomes the suffix of the test's name, so it has
                             // to be unique among the cases and made of characters that GoogleTest
                             // accepts there.
                             return StageTypeName(param.param.type);
                         });
