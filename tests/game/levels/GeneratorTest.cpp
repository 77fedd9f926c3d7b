/*
 * Checks which stages the Generator chooses for a level number, what it remembers between runs and
 * when it places a game key. The generator draws paths by theme and weight, hands them to an
 * ILevelInstantiation and prepares the next level in advance; here a fake records those calls and
 * an in-memory store stands for the saved game. Start() makes a new generator over the same store,
 * which is how a restart of the game is imitated. Tests end a level by raising levelComplete, and
 * the outcome decides whether a bonus level or a regular one follows.
 */
#include "levels/Generator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "levels/ILevelInstantiation.h"
#include "levels/Stage.h"
#include "platform/MemoryKeyValueStore.h"
#include "support/EventTestHook.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string P(const std::string& resource) {
    return "Assets/Resources/Stages/" + resource + ".prefab";
}

// The theme of a fixture path is its folder ("Forest/Easy1" is Forest); a path with "Key" in its
// name has a key anchor.
StageType ThemeOf(const std::string& path) {
    // For "Assets/Resources/Stages/Forest/Easy1.prefab" the search starts after the fixed prefix
    // and stops at the next slash, which leaves "Forest". A folder that is not a theme name falls
    // back to Winter.
    const std::size_t start = std::string("Assets/Resources/Stages/").size();
    const std::string folder = path.substr(start, path.find('/', start) - start);
    return StageTypeFromName(folder).value_or(StageType::Winter);
}

// Records what the generator asks for and builds no stages. A level is just its list of paths, and
// the answers about themes and key anchors are taken from the path text.
class FakeInstantiation : public ILevelInstantiation {
public:
    StageType TemplateStageType(const std::string& path) override { return ThemeOf(path); }
    void InstantiateLevel(const std::vector<std::string>& paths) override { Build(paths, false); }
    bool HasPreloadedLevel() const override { return !preloaded.empty(); }
    void InstantiatePreloadedLevel(const std::vector<std::string>& paths) override {
        // A preloaded level must be built from exactly the paths that were preloaded, so a
        // generator that changes its mind in between fails in whichever test is running.
        EXPECT_EQ(paths, preloaded);
        // Cleared first, so HasPreloadedLevel() is false until the next preload. The paths
        // argument must therefore not refer to preloaded itself.
        preloaded.clear();
        Build(paths, true);
    }
    void PreloadNextLevel(const std::vector<std::string>& paths, int, bool) override {
        preloaded = paths;
        ++preloadCalls;
    }
    void CreateGroundMesh() override { ++groundBuilds; }
    void UnloadUnusedAssets() override { ++unloads; }
    void ClearLoadedPrefabs() override { ++cacheClears; }
    void ResetGenerator() override { built.clear(); }
    Stage* ResetStage(std::size_t) override { return nullptr; }
    const std::vector<engine::Ref<Stage>>& Stages() const override { return stages; }
    std::size_t StageCount() const override { return built.size(); }
    std::string StagePath(std::size_t i) const override { return built.at(i); }
    bool IsGameKeyAvailable(std::size_t i) const override {
        return built.at(i).find("Key") != std::string::npos;
    }
    // Adds to a list that building a level does not clear, so tests clear it themselves before
    // they compare the keys of one level.
    void CreateGameKey(std::size_t i) override { keyStages.push_back(static_cast<int>(i)); }

    std::vector<std::string> built;
    bool builtFromPreload = false;
    std::vector<std::string> preloaded;
    std::vector<engine::Ref<Stage>> stages;
    std::vector<int> keyStages;
    int preloadCalls = 0;
    int groundBuilds = 0;
    int unloads = 0;
    int cacheClears = 0;

private:
    void Build(const std::vector<std::string>& paths, bool fromPreload) {
        built = paths;
        builtFromPreload = fromPreload;
        // The refs are empty; only their number matters, as it has to match the number of paths.
        stages.assign(paths.size(), engine::Ref<Stage>());
    }
};

StagesPathsByType Group(StageType type, std::vector<std::string> resources) {
    StagesPathsByType group{type, {}};
    for (const std::string& r : resources) {
        group.paths.push_back(P(r));
    }
    return group;
}

// Two themes that change every two level numbers, three stage slots, two templates per complexity
// and theme (one of each pair with a key anchor), one bonus template per theme.
Generator::Config TwoThemeConfig() {
    Generator::Config c;
    for (StageType t : {StageType::Field, StageType::Forest}) {
        const std::string n = StageTypeName(t);
        c.easyLevelsPaths.push_back(Group(t, {n + "/Easy1", n + "/EasyKey2"}));
        c.mediumLevelsPaths.push_back(Group(t, {n + "/Medium1", n + "/MediumKey2"}));
        c.hardLevelsPaths.push_back(Group(t, {n + "/Hard1", n + "/HardKey2"}));
        c.bonusStagesPaths.push_back(Group(t, {n + "/Bonus1"}));
        StagesPathsByType all{t, {}};
        // prefabPaths receives the six regular templates of the theme. The bonus template stays
        // out, so AllPrefabPaths() holds regular stages.
        for (const auto* list : {&c.easyLevelsPaths, &c.mediumLevelsPaths, &c.hardLevelsPaths}) {
            const auto& paths = list->back().paths;
            all.paths.insert(all.paths.end(), paths.begin(), paths.end());
        }
        c.prefabPaths.push_back(all);
    }
    Generator::GenerationLevelInfo range;
    range.fromNumber = 0;
    range.toNumber = 1000;
    range.changeTypeLevelsCount = 2;
    range.stagesTypes = {StageType::Field, StageType::Forest};
    // Three slots make a regular level of three stages, each slot with its own easy, medium and
    // hard weights.
    range.generationLevelInfos = {{5, 3, 2}, {5, 3, 2}, {5, 3, 2}};
    c.generationLevelInfos = {range};
    return c;
}

class GeneratorTest : public ::testing::Test {
protected:
    // A fixed seed makes the draws of a test repeat from run to run.
    void SetUp() override { engine::Random::InitState(1234); }

    // A generator as made at the start of a run: state only from the store.
    Generator& Start(std::optional<Generator::Config> config) {
        // The old generator goes before the new one connects, so two of them do not react to the
        // same event. The store and the fake are left as they are, and what the new generator
        // knows of earlier levels comes from the store.
        if (object) {
            engine::GameObject::DestroyImmediate(*object);
        }
        object = &engine::GameObject::Create("Generator");
        Generator& g = object->AddComponent<Generator>(std::move(config), &fake, &store);
        g.ConnectEvents(Stage::OnGameKeyCollected, levelComplete);
        return g;
    }

    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    FakeInstantiation fake;
    engine::Event<bool, int> levelComplete;
    engine::GameObject* object = nullptr;
    test_support::LogCapture log;
    std::vector<std::string>& errors = log.errors;
    std::vector<std::string>& infos = log.infos;
};

}

TEST(GeneratorRules, WeightDrawsCountDrawsAtMostTheWeight) {
    struct Case {
        int easy, medium, hard;
    };
    for (const Case& c : {Case{0, 5, 5}, Case{3, 0, 2}, Case{2, 2, 0}, Case{0, 0, 0}, Case{1, 1, 1}}) {
        const int total = c.easy + c.medium + c.hard;
        // Two streams with the same name, made from the same state, give the same numbers. The
        // reference therefore reveals the draw that GetLevelTypeByWeight is about to use, provided
        // each call takes exactly one number.
        engine::RandomStream reference("weights");
        engine::RandomStream random("weights");
        const Generator::GenerationStageInfo info{c.easy, c.medium, c.hard};
        for (int i = 0; i < 200; ++i) {
            const int r = reference.Range(0, total);
            // The weights act as upper limits that include the limit itself. With 0/5/5 a draw of
            // 0 is Easy, 1 to 5 is Medium and 6 or more is Hard. With 3/0/2 the draws 0 to 3 are
            // Easy and 4 is Hard, so a medium weight of 0 never gives Medium.
            const StageComplexityType expected = r <= c.easy              ? StageComplexityType::Easy
                                                 : r - c.easy <= c.medium ? StageComplexityType::Medium
                                                                          : StageComplexityType::Hard;
            ASSERT_EQ(info.GetLevelTypeByWeight(random), expected)
                << "weights " << c.easy << "/" << c.medium << "/" << c.hard << " draw " << r;
        }
    }
    engine::Random::InitState(5);
    engine::RandomStream random("split");
    const Generator::GenerationStageInfo split{0, 5, 5};
    int easy = 0;
    for (int i = 0; i < 2000; ++i) {
        easy += split.GetLevelTypeByWeight(random) == StageComplexityType::Easy ? 1 : 0;
    }
    // Just a draw of 0 gives Easy here, about one in ten, so some 200 of the 2000 draws are
    // expected and the limits leave wide room around that.
    EXPECT_GT(easy, 100) << "a zero easy weight still gives Easy on a draw of 0";
    EXPECT_LT(easy, 300);
}

TEST(GeneratorRules, ThemeCycleAndRangeLookup) {
    Generator::GenerationLevelInfo info;
    info.fromNumber = 10;
    info.toNumber = 20;
    info.changeTypeLevelsCount = 2;
    info.stagesTypes = {StageType::Field, StageType::Forest, StageType::Beach};
    // The theme is the distance from fromNumber divided by 2, taken around the list of three.
    // Level 15 gives 5 / 2 = 2, Beach; level 16 gives 3, which wraps to Field. Level 42 lies past
    // toNumber and the cycle still goes on: 32 / 2 = 16, remainder 1, Forest. Level 3, below the
    // range, reads as the first theme.
    const std::pair<int, StageType> cycle[] = {
        {3, StageType::Field},   {10, StageType::Field}, {11, StageType::Field}, {12, StageType::Forest},
        {13, StageType::Forest}, {15, StageType::Beach}, {16, StageType::Field}, {42, StageType::Forest}};
    for (const auto& [level, theme] : cycle) {
        EXPECT_EQ(Generator::GetStageTypeForInfinityLevels(info, level), theme) << "level " << level;
    }

    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    Generator::Config config;
    config.generationLevelInfos.resize(3);
    config.generationLevelInfos[0].fromNumber = 0;
    config.generationLevelInfos[0].toNumber = 10;
    config.generationLevelInfos[1].fromNumber = 5;
    config.generationLevelInfos[1].toNumber = 20;
    config.generationLevelInfos[2].fromNumber = 20;
    config.generationLevelInfos[2].toNumber = 30;
    // The range lookup needs no level to be built, so the generator gets no instantiation object.
    auto& g = engine::GameObject::Create("g").AddComponent<Generator>(config, nullptr, &store);
    // toNumber is exclusive and the first matching range wins: 9 lies in both range 0 and range 1
    // and gives 0, while 10 gives 1. A level past the last range, such as 500, uses the last one.
    const std::pair<int, int> ranges[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {30, 2}, {500, 2}};
    for (const auto& [level, index] : ranges) {
        EXPECT_EQ(g.GetGenerateListNumber(level), index) << "level " << level;
    }
    EXPECT_EQ(Generator::SavedStageKey(12, 2), "12_current_last_stage_number_2");
}

TEST(GeneratorRules, EditorUtilitiesFindAndAddByTheme) {
    std::vector<StagesPathsByType> list;
    EXPECT_EQ(Generator::GetStagesPathsByType(list, StageType::City), nullptr);
    Generator::AddPathInStagePaths(list, StageType::City, "a");
    Generator::AddPathInStagePaths(list, StageType::Beach, "b");
    Generator::AddPathInStagePaths(list, StageType::City, "c");
    // The second City path joins the existing City entry, so three additions leave two entries.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].paths, (std::vector<std::string>{"a", "c"}));
    list.push_back({StageType::City, {"later"}});
    EXPECT_EQ(Generator::GetStagesPathsByType(list, StageType::City), &list[0]) << "the first entry wins";
}

TEST_F(GeneratorTest, FreshLevelDrawsFromTheThemeOfItsRange) {
    Generator& g = Start(TwoThemeConfig());
    for (int level : {0, 2, 3, 40, 1500}) {
        // Starts as true so the check below proves that GenerateLevel writes the flag itself.
        bool isBonus = true;
        // The last completed theme is passed as Field, yet level 2 is Forest and no bonus level
        // appears, because the third argument is false. Tests that expect a bonus level from this
        // call pass true.
        const auto paths = g.GenerateLevel(level, static_cast<int>(ThemeOf(P("Field/x"))), false, isBonus);
        // Levels 0, 40 and 1500 are Field, 2 and 3 are Forest. Level 1500 lies beyond the range's
        // end at 1000 and still follows the cycle.
        const StageType theme = (level / 2) % 2 == 0 ? StageType::Field : StageType::Forest;
        EXPECT_FALSE(isBonus);
        ASSERT_EQ(paths.size(), 3u) << "level " << level;
        for (const std::string& path : paths) {
            EXPECT_EQ(ThemeOf(path), theme) << path;
            EXPECT_TRUE(g.AllPrefabPaths().contains(path)) << path;
        }
        EXPECT_EQ(g.NewStageType(), theme);
        EXPECT_EQ(g.LastGeneratedStageType(), static_cast<int>(theme));
        EXPECT_EQ(store.GetInt(Generator::LAST_GENERATED_WITHOUT_BONUS_STAGE_TYPE_NUMBER),
                  static_cast<int>(theme));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GeneratorTest, LevelBuiltAgainAfterALossHasTheSameTemplatesBonusAndKeyStage) {
    Generator::Config config = TwoThemeConfig();
    config.minLevelNumberForKeys = 0;
    config.minGamesCountForKey = 0;
    config.generationLevelInfos[0].generationLevelInfos.assign(6, {1, 1, 1});
    // Every template has a key anchor, so the key stage is drawn among six candidates.
    for (auto* list : {&config.easyLevelsPaths, &config.mediumLevelsPaths, &config.hardLevelsPaths}) {
        for (StagesPathsByType& group : *list) {
            for (std::string& path : group.paths) {
                const std::size_t name = path.rfind('/') + 1;
                // Takes the bare name by cutting the folder and the 7 characters of ".prefab",
                // then puts "Key" in front: "Field/Easy1" becomes "Field/KeyEasy1". P() adds the
                // prefix and ending again.
                path = P(StageTypeName(group.type) + "/Key" + path.substr(name, path.size() - name - 7));
            }
        }
    }
    // The full list still holds the old names. It has to be rebuilt, because saved paths are
    // reused only if they are all in it.
    config.prefabPaths.clear();
    for (const auto* list : {&config.easyLevelsPaths, &config.mediumLevelsPaths, &config.hardLevelsPaths}) {
        for (const StagesPathsByType& group : *list) {
            for (const std::string& path : group.paths) {
                Generator::AddPathInStagePaths(config.prefabPaths, group.type, path);
            }
        }
    }
    // A key needs a level number above the last collected one plus the minimum number of games. A
    // new store reads as 0, which would rule out level 0; with -1 it qualifies.
    store.SetInt(Generator::LAST_LEVEL_WITH_GAME_KEY, -1);

    for (int seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        Generator& g = Start(config);
        // Field levels, so none of them is a bonus level.
        const int level = std::vector<int>{0, 1, 4, 5}[static_cast<std::size_t>(seed % 4)];
        bool isBonus = true;
        g.GenerateAndInstantiateLevel(level, isBonus);
        const std::vector<std::string> first = fake.built;
        const std::vector<int> firstKey = fake.keyStages;
        const bool firstBonus = isBonus;
        EXPECT_EQ(firstKey.size(), 1u) << "seed " << seed;
        fake.keyStages.clear();

        // A different seed, so an equal second build has to come from what was saved after the
        // first and not from repeating the same draws.
        engine::Random::InitState(static_cast<std::uint64_t>(seed) * 1000);
        g.GenerateAndInstantiateLevel(level, isBonus);
        EXPECT_EQ(fake.built, first) << "seed " << seed;
        EXPECT_FALSE(fake.builtFromPreload);
        // The key stage was drawn among six candidates, so it too has to be remembered for the
        // same level.
        EXPECT_EQ(fake.keyStages, firstKey) << "seed " << seed;
        EXPECT_EQ(isBonus, firstBonus);
        EXPECT_EQ(g.NextLevelNumber(), level + 1) << "the pre-generated next level is kept";
        fake.keyStages.clear();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GeneratorTest, ASeedGivesALevelNumberTheSameStagesAndKeyWhateverWasDrawnBefore) {
    Generator::Config config = TwoThemeConfig();
    config.minLevelNumberForKeys = 0;
    config.minGamesCountForKey = 0;
    // Six slots of even weights: two runs that drew differently would hardly agree by chance.
    config.generationLevelInfos[0].generationLevelInfos.assign(6, {1, 1, 1});
    store.SetInt(Generator::LAST_LEVEL_WITH_GAME_KEY, -1);
    struct Built {
        std::vector<std::string> stages;
        std::vector<int> key;
        bool operator==(const Built&) const = default;
    };
    // Level 41 straight from a new store, after `before` draws elsewhere in the game (a popup's
    // sound, a bot's swipe) and, when `after40`, after level 40 was played first.
    const auto build = [&](std::uint64_t seed, int before, bool after40) {
        // Each build begins with an empty store, so nothing saved by the previous call can make
        // the results agree.
        store.DeleteAll();
        fake.keyStages.clear();
        engine::Random::InitState(seed);
        for (int i = 0; i < before; ++i) {
            engine::Random::Value();
        }
        Generator& g = Start(config);
        bool isBonus = false;
        // When level 40 is played first, level 41 has already been pre-generated by the time it is
        // asked for. Without that it is drawn on the spot, and both ways must give the same stages
        // and key.
        if (after40) {
            g.GenerateAndInstantiateLevel(40, isBonus);
            levelComplete.Raise(isBonus, 0);
            // Level 40 may place a key of its own; only the key of level 41 is compared.
            fake.keyStages.clear();
        }
        g.GenerateAndInstantiateLevel(41, isBonus);
        return Built{fake.built, fake.keyStages};
    };
    bool seedsDiffer = false;
    for (std::uint64_t seed : {7u, 8u, 9u}) {
        const Built plain = build(seed, 0, false);
        ASSERT_EQ(plain.stages.size(), 6u);
        for (const auto& [before, after40] : {std::pair{1, false}, {3, false}, {0, true}, {5, true}}) {
            EXPECT_EQ(build(seed, before, after40), plain)
                << "seed " << seed << ", " << before << " draws before, after level 40: " << after40;
        }
        // Two seeds may happen to build the same level, so one difference among the three pairs is
        // enough.
        seedsDiffer = seedsDiffer || build(seed + 100, 0, false) != plain;
    }
    EXPECT_TRUE(seedsDiffer) << "another seed builds another level";
    EXPECT_TRUE(errors.empty());
}

TEST_F(GeneratorTest, ThemesAndBonusLevelsCarryOnAcrossRuns) {
    // Expected (level number, bonus, theme) of every level played in order, winning each.
    struct Built {
        int level;
        bool bonus;
        StageType theme;
        bool operator==(const Built&) const = default;
    };
    // The theme changes at levels 2, 4 and 6. Each change puts a bonus level in front, with the
    // number of the level it precedes and the theme being left: level 2 is first a Field bonus,
    // then a regular Forest level.
    const std::vector<Built> expected = {{0, false, StageType::Field},  {1, false, StageType::Field},
                                         {2, true, StageType::Field},   {2, false, StageType::Forest},
                                         {3, false, StageType::Forest}, {4, true, StageType::Forest},
                                         {4, false, StageType::Field},  {5, false, StageType::Field},
                                         {6, true, StageType::Field},   {6, false, StageType::Forest}};
    // Restarting the game after the given number of levels must not change the sequence.
    for (int restartEvery : {0, 1, 2, 3}) {
        store.DeleteAll();
        Generator* g = &Start(TwoThemeConfig());
        std::vector<Built> played;
        int level = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // 0 means no restart. With 3, a new generator takes over before entries 3, 6 and 9, so
            // a restart falls both right after a bonus level and between regular ones.
            if (restartEvery > 0 && i > 0 && i % static_cast<std::size_t>(restartEvery) == 0) {
                g = &Start(TwoThemeConfig());
            }
            bool isBonus = false;
            g->GenerateAndInstantiateLevel(level, isBonus);
            ASSERT_FALSE(fake.built.empty());
            if (isBonus) {
                ASSERT_EQ(fake.built.size(), 1u);
                EXPECT_NE(fake.built[0].find("Bonus"), std::string::npos);
            }
            played.push_back({level, isBonus, ThemeOf(fake.built[0])});
            const int clears = fake.cacheClears;
            // Completing the level makes the generator store the theme reached, which the next
            // bonus decision depends on. It also clears the loaded prefabs, once per level.
            levelComplete.Raise(isBonus, 10);
            EXPECT_EQ(fake.cacheClears, clears + 1);
            // A bonus level does not use up a level number, so the regular level behind it is
            // asked for with the same one.
            if (!isBonus) {
                ++level;
            }
        }
        ASSERT_EQ(played.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(played[i], expected[i]) << "level " << i << " restarting every " << restartEvery;
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GeneratorTest, PreGeneratedLevelIsUsedOnceAndItsThemeIsDecidedWhenMade) {
    Generator& g = Start(TwoThemeConfig());
    bool isBonus = false;
    g.GenerateAndInstantiateLevel(1, isBonus);
    // Building level 1 has already prepared what comes next, before level 1 is completed.
    EXPECT_EQ(g.NextLevelNumber(), 2);
    EXPECT_TRUE(g.IsNextLevelBonus()) << "level 2 changes theme, so a Field bonus level comes first";
    EXPECT_EQ(g.NewStageType(), StageType::Forest) << "describes the next level once it is pre-generated";
    EXPECT_EQ(fake.preloaded, g.NextGeneratedStagesPaths());

    // The level asked for matches the prepared one, so it is built from the preload, and the
    // regular Forest level is prepared behind it under the same number 2.
    g.GenerateAndInstantiateLevel(2, isBonus);
    EXPECT_TRUE(fake.builtFromPreload);
    EXPECT_TRUE(isBonus);
    EXPECT_EQ(fake.built, std::vector<std::string>{P("Field/Bonus1")});
    EXPECT_EQ(g.NextLevelNumber(), 2) << "a bonus level keeps the number of the level after it";
    EXPECT_FALSE(g.IsNextLevelBonus());
    // The paths saved under number 2 are for now those of the bonus level, since saving records
    // what was built last.
    EXPECT_EQ(store.GetString(Generator::SavedStageKey(2, 0)), P("Field/Bonus1"));
    EXPECT_FALSE(store.HasKey(Generator::SavedStageKey(1, 0))) << "the previous level's paths are dropped";
    EXPECT_EQ(fake.groundBuilds, 2);
    EXPECT_EQ(fake.unloads, 2);
}

TEST_F(GeneratorTest, ABonusLevelPlayedAgainBeforeItIsCompletedIsTheBonusLevelAgain) {
    Generator& g = Start(TwoThemeConfig());
    bool isBonus = false;
    g.GenerateAndInstantiateLevel(1, isBonus);
    g.GenerateAndInstantiateLevel(2, isBonus);
    ASSERT_TRUE(isBonus);
    // A copy, because the calls below could change the list inside the generator.
    const std::vector<std::string> regular = g.NextGeneratedStagesPaths();

    // A restart of the unfinished bonus level: its coins are still to be won, so it comes again
    // rather than the regular level held behind it.
    g.GenerateAndInstantiateLevel(2, isBonus);
    EXPECT_TRUE(isBonus);
    EXPECT_EQ(fake.built, std::vector<std::string>{P("Field/Bonus1")});
    EXPECT_EQ(g.NextGeneratedStagesPaths(), regular) << "the regular level stays held";

    levelComplete.Raise(true, 0);
    // Completing the Field bonus stores Forest, the theme of the level behind it. If Field were
    // stored, level 2 would again look like a change of theme and bring another bonus level.
    EXPECT_EQ(g.LastCompletedStageType(), static_cast<int>(StageType::Forest));
    g.GenerateAndInstantiateLevel(2, isBonus);
    EXPECT_FALSE(isBonus);
    EXPECT_EQ(fake.built, regular);
    EXPECT_TRUE(fake.builtFromPreload);
}

TEST_F(GeneratorTest, FixedLevelsUseTheirListsAndTheFirstTemplatesTheme) {
    Generator::Config config = TwoThemeConfig();
    // The first list mixes themes: the level counts as Forest because its first template is,
    // although the second is Field.
    config.pregeneratedStages = {{0, {P("Forest/Easy1"), P("Field/Hard1")}},
                                 {1, {P("Forest/Medium1")}},
                                 {2, {P("Field/Easy1"), P("Field/Easy1")}}};
    Generator& g = Start(config);

    bool isBonus = false;
    // The last completed theme is given as Forest, the theme of this level, so no bonus level is
    // due even with bonus levels allowed.
    EXPECT_EQ(g.GenerateLevel(0, static_cast<int>(StageType::Forest), true, isBonus),
              (std::vector<std::string>{P("Forest/Easy1"), P("Field/Hard1")}));
    EXPECT_FALSE(isBonus);
    EXPECT_EQ(g.NewStageType(), StageType::Forest);

    // With a new store the player is on Field, so a first level of another theme is a Field bonus.
    g.GenerateAndInstantiateLevel(0, isBonus);
    EXPECT_TRUE(isBonus);
    EXPECT_EQ(fake.built, std::vector<std::string>{P("Field/Bonus1")});
    EXPECT_EQ(store.Count(), 1u) << "only the generated theme is written below the last fixed level";

    levelComplete.Raise(true, 0);
    EXPECT_EQ(g.LastCompletedStageType(), static_cast<int>(StageType::Forest));
    g.GenerateAndInstantiateLevel(0, isBonus);
    EXPECT_FALSE(isBonus);
    EXPECT_EQ(fake.built, (std::vector<std::string>{P("Forest/Easy1"), P("Field/Hard1")}));
    EXPECT_TRUE(fake.builtFromPreload) << "the bonus level pre-generated this one";

    // Level 0 was built but not completed, so the stored theme is still Forest from the bonus
    // level. The jump to level 2 is therefore measured against Forest.
    g.GenerateAndInstantiateLevel(2, isBonus);
    EXPECT_TRUE(isBonus) << "fixed level 2 is Field, the player is on Forest";
    EXPECT_TRUE(store.HasKey(Generator::SavedStageKey(2, 0))) << "the last fixed level is saved";
}

TEST_F(GeneratorTest, SavedPathsAreReusedOnlyWhenAllAreKnown) {
    Generator& g = Start(TwoThemeConfig());
    // Level 8 is a Field level with three slots. The saved list repeats one template, which makes
    // a reused list easy to tell from a new draw.
    const std::vector<std::string> saved = {P("Field/Hard1"), P("Field/Hard1"), P("Field/EasyKey2")};
    for (std::size_t i = 0; i < saved.size(); ++i) {
        store.SetString(Generator::SavedStageKey(8, static_cast<int>(i)), saved[i]);
    }
    bool isBonus = false;
    EXPECT_EQ(g.GenerateLevel(8, 0, true, isBonus), saved);

    bool success = true;
    // Index 3 lies one past the saved paths: the result is an empty string and success turns
    // false, which marks the end of a saved level.
    EXPECT_EQ(g.GetLevelNameInList(8, 3, success), "");
    EXPECT_FALSE(success);

    // One path no longer among the templates, or one missing, makes the whole level drawn afresh.
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            store.SetString(Generator::SavedStageKey(8, 1), P("Field/Removed"));
        } else {
            // Puts index 1 back in order first, so that the missing index 2 is the single defect
            // in this variant.
            store.SetString(Generator::SavedStageKey(8, 1), saved[1]);
            store.DeleteKey(Generator::SavedStageKey(8, 2));
        }
        bool different = false;
        // A new draw can equal the saved list by chance. Several seeds are tried and one different
        // result proves that the saved list was not used.
        for (int seed = 0; seed < 20 && !different; ++seed) {
            engine::Random::InitState(static_cast<std::uint64_t>(seed));
            const auto paths = g.GenerateLevel(8, 0, true, isBonus);
            ASSERT_EQ(paths.size(), 3u);
            EXPECT_NE(paths[1], P("Field/Removed"));
            different = paths != saved;
        }
        EXPECT_TRUE(different) << "variant " << variant;
    }
    EXPECT_TRUE(errors.empty()) << "a stale saved path is not an error";
}

TEST_F(GeneratorTest, SaveWritesThisLevelAndDeletesOnlyThePreviousOne) {
    Generator& g = Start(TwoThemeConfig());
    // Level 4 is given indexes 0, 1 and 3, with a gap at 2, to show where deletion ends.
    for (int i : {0, 1, 3}) {
        store.SetString(Generator::SavedStageKey(4, i), "old");
    }
    store.SetString(Generator::SavedStageKey(3, 0), "older");
    store.SetString(Generator::SavedStageKey(6, 0), "other");
    // SaveThisLastLevel takes its paths from what was built, so a level is put into the fake
    // directly, without drawing one.
    fake.InstantiateLevel({P("Forest/Easy1"), P("Forest/Hard1")});

    // Writes the two built paths under level 5 and then removes those of level 4, index by index.
    // Levels 3 and 6 are not touched.
    g.SaveThisLastLevel(5);
    EXPECT_EQ(store.GetString(Generator::SavedStageKey(5, 0)), P("Forest/Easy1"));
    EXPECT_EQ(store.GetString(Generator::SavedStageKey(5, 1)), P("Forest/Hard1"));
    EXPECT_FALSE(store.HasKey(Generator::SavedStageKey(4, 0)));
    EXPECT_FALSE(store.HasKey(Generator::SavedStageKey(4, 1)));
    EXPECT_TRUE(store.HasKey(Generator::SavedStageKey(4, 3))) << "deleting stops at the first missing index";
    EXPECT_TRUE(store.HasKey(Generator::SavedStageKey(3, 0)));
    EXPECT_TRUE(store.HasKey(Generator::SavedStageKey(6, 0)));
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[0], "Stage: " + P("Forest/Easy1") + " Saved");
}

TEST_F(GeneratorTest, KeyThresholds) {
    struct Case {
        int minLevel, minGames, lastCollected, level;
        bool key;
    };
    // A key needs a level of at least minLevel that is also above lastCollected + minGames. With
    // 3, 2 and 5, level 7 fails because 7 is not above 7, and level 8 passes. With 10, 0 and 0,
    // the minimum level alone decides between 9 and 10.
    const Case cases[] = {{3, 2, 0, 2, false},  {3, 2, 0, 3, true},  {1, 2, 0, 2, false}, {1, 2, 0, 3, true},
                          {0, 0, 0, 0, false},  {0, 0, 0, 1, true},  {3, 2, 5, 7, false}, {3, 2, 5, 8, true},
                          {10, 0, 0, 9, false}, {10, 0, 0, 10, true}};
    for (const Case& c : cases) {
        store.DeleteAll();
        Generator::Config config = TwoThemeConfig();
        config.minLevelNumberForKeys = c.minLevel;
        config.minGamesCountForKey = c.minGames;
        Generator& g = Start(config);
        store.SetInt(Generator::LAST_LEVEL_WITH_GAME_KEY, c.lastCollected);
        // Stages 1 and 2 have a key anchor and stage 0 has none, so a position in the level and an
        // index among the candidates differ by one.
        fake.InstantiateLevel({P("Field/Easy1"), P("Field/EasyKey2"), P("Field/HardKey2")});
        fake.keyStages.clear();
        g.TryGenerateGameKey(c.level);
        const std::string label = "min level " + std::to_string(c.minLevel) + ", min games " +
                                  std::to_string(c.minGames) + ", collected " +
                                  std::to_string(c.lastCollected) + ", level " + std::to_string(c.level);
        ASSERT_EQ(fake.keyStages.size(), c.key ? 1u : 0u) << label;
        if (c.key) {
            EXPECT_TRUE(fake.keyStages[0] == 1 || fake.keyStages[0] == 2) << label;
            EXPECT_EQ(g.LastLevelNumberWithKey(), c.level);
            // The stored number counts candidates, not stages: a key in stage 2 is stored as 1.
            // Reading it as a stage position would put the key in the wrong stage when the level
            // is built again.
            EXPECT_EQ(g.LastStageNumberWithKey(), fake.keyStages[0] - 1) << "index among the candidates";
            EXPECT_EQ(g.KeyLevelNumber(), c.level);
        } else {
            // -1 is what a store without an entry reads as, so a refused key leaves nothing
            // behind.
            EXPECT_EQ(g.LastLevelNumberWithKey(), -1) << label;
        }
    }
}

TEST_F(GeneratorTest, KeyComesBackUntilCollectedThenWaits) {
    Generator::Config config = TwoThemeConfig();
    config.minLevelNumberForKeys = 0;
    config.minGamesCountForKey = 2;
    Generator& g = Start(config);
    fake.InstantiateLevel({P("Field/EasyKey2")});
    std::vector<int> keyed;
    for (int level = 0; level <= 10; ++level) {
        const std::size_t before = fake.keyStages.size();
        g.TryGenerateGameKey(level);
        if (fake.keyStages.size() > before) {
            keyed.push_back(level);
            // Level 3 is the first above 0 + 2. Its key is not collected, so level 4 gets one
            // again. Collecting that one moves the limit to 4 + 2 = 6, which leaves out 5 and 6
            // and brings the key back from 7 on.
            if (level == 4) {
                engine::EventTestHook::Raise(Stage::OnGameKeyCollected);
            }
        }
    }
    EXPECT_EQ(keyed, (std::vector<int>{3, 4, 7, 8, 9, 10}));
    EXPECT_EQ(g.LastLevelWithCollectedGameKey(), 4);
    // A new generator over the same store has to read the 4 back.
    EXPECT_EQ(Start(config).LastLevelWithCollectedGameKey(), 4) << "kept across runs";
}

TEST_F(GeneratorTest, LevelWithoutKeyAnchorsLeavesTheKeyStateAlone) {
    Generator& g = Start(TwoThemeConfig());
    store.SetInt(Generator::LAST_LEVEL_NUMBER_WITH_KEY, 6);
    store.SetInt(Generator::LAST_STAGE_NUMBER_WITH_KEY, 1);
    fake.InstantiateLevel({P("Field/Easy1"), P("Field/Hard1")});
    g.TryGenerateGameKey(7);
    // With no candidates there is nothing to draw from. The stored level 6 and index 1 must stay,
    // not be overwritten for a level that got no key.
    EXPECT_TRUE(fake.keyStages.empty());
    EXPECT_EQ(g.LastLevelNumberWithKey(), 6);
    EXPECT_EQ(g.LastStageNumberWithKey(), 1);

    // A stored index beyond this level's candidates (the level was rebuilt from other templates).
    store.SetInt(Generator::LAST_LEVEL_NUMBER_WITH_KEY, 7);
    store.SetInt(Generator::LAST_STAGE_NUMBER_WITH_KEY, 5);
    fake.InstantiateLevel({P("Field/EasyKey2"), P("Field/Hard1")});
    g.TryGenerateGameKey(7);
    EXPECT_EQ(fake.keyStages, std::vector<int>{0});
    EXPECT_EQ(g.LastStageNumberWithKey(), 0);
}

TEST_F(GeneratorTest, TestModeBuildsTheTestPathsWithoutPreGeneration) {
    Generator::Config config = TwoThemeConfig();
    config.isTest = true;
    config.isTestBonus = true;
    config.TESTPATHS = {P("Winter/Test1"), P("Winter/Test2")};
    Generator& g = Start(config);
    // Both numbers give the same stages, since the test paths are used whatever the level. The
    // bonus flag comes from isTestBonus and not from a change of theme.
    for (int level : {0, 5}) {
        bool isBonus = false;
        const auto& stages = g.GenerateAndInstantiateLevel(level, isBonus);
        EXPECT_TRUE(isBonus);
        EXPECT_EQ(stages.size(), 2u);
        EXPECT_EQ(fake.built, config.TESTPATHS);
    }
    EXPECT_EQ(fake.preloadCalls, 0);
    // -1 stands for no prepared level. The level that was built is still saved, as the next check
    // shows for level 5.
    EXPECT_EQ(g.NextLevelNumber(), -1);
    EXPECT_EQ(store.GetString(Generator::SavedStageKey(5, 1)), P("Winter/Test2"));
}

TEST_F(GeneratorTest, MissingBonusTemplatesAreReportedAndTheRegularLevelIsBuilt) {
    Generator::Config config = TwoThemeConfig();
    // Entry 0 is Field. Level 2 goes from Field to Forest, so a Field bonus level would be due,
    // but its list is empty. The regular three stages are returned instead, with one error.
    config.bonusStagesPaths[0].paths.clear();
    Generator& g = Start(config);
    bool isBonus = true;
    const auto paths = g.GenerateLevel(2, static_cast<int>(StageType::Field), true, isBonus);
    EXPECT_FALSE(isBonus);
    EXPECT_EQ(paths.size(), 3u);
    ASSERT_EQ(errors.size(), 1u);
    // The message is compared whole, with no space between the theme name and "zero".
    EXPECT_EQ(errors[0], "Count of bonus levels with type Fieldzero");

    errors.clear();
    config.bonusStagesPaths.erase(config.bonusStagesPaths.begin());
    // The first generator was given a copy of the configuration, so the changed one needs a new
    // generator. Here the Field entry is missing altogether, which gives a different message from
    // an empty one.
    Generator& without = Start(config);
    EXPECT_EQ(without.GenerateLevel(2, static_cast<int>(StageType::Field), true, isBonus).size(), 3u);
    EXPECT_FALSE(isBonus);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bonusStagesPaths"), std::string::npos) << errors[0];
}

TEST_F(GeneratorTest, StoredThemeOutsideTheEnumerationReadsAsField) {
    Generator& g = Start(TwoThemeConfig());
    // Written after the generator was made: the value is read from the store when asked for, so
    // the bad number is met in the next call. It reads as 0, Field, and the error names both the
    // key and the value.
    store.SetInt(Generator::LAST_STAGE_TYPE_NUMBER, 9);
    EXPECT_EQ(g.LastCompletedStageType(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("last_stage_type_number"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("9"), std::string::npos) << errors[0];
}

TEST_F(GeneratorTest, WithoutConfigurationNoLevelIsBuiltAndTheGameGoesOn) {
    Generator& g = Start(std::nullopt);
    bool isBonus = true;
    // Without a configuration the call returns an empty list, clears the bonus flag and logs one
    // error, so a caller has to cope with a level that has no stages.
    EXPECT_TRUE(g.GenerateAndInstantiateLevel(0, isBonus).empty());
    EXPECT_FALSE(isBonus);
    EXPECT_TRUE(fake.built.empty());
    EXPECT_EQ(errors.size(), 1u);
}
