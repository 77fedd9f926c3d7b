#include "characters/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/bot/BotWorld.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where the people of a stage stand, seen from its ball start: x to the half metre, z to the metre.
using Layout = std::vector<std::pair<int, int>>;

// The group a kick meets first: how many defenders stand in the nearest row, and how far off.
using Opening = std::pair<int, int>;

struct StageLook {
    std::string path;
    std::string theme;
    Layout layout;
    Opening opening;
    // The first goal's place across the pitch (half metres) and its turn (degrees).
    std::pair<int, int> goal;
};

bool AsksForABend(const std::string& path) {
    return path.find("_Medium_") != std::string::npos || path.find("_Hard_") != std::string::npos;
}

StageLook LookOf(const std::string& path) {
    bot_test::BotWorld w(path);
    StageLook look;
    look.path = path;
    look.theme = path.substr(path.find('/') + 1, path.rfind('/') - path.find('/') - 1);
    if (!w.Ready()) {
        ADD_FAILURE() << path << " does not load";
        return look;
    }
    const engine::Vector3 ball = w.stage->BallPosition();
    std::vector<engine::Vector3> people;
    for (const Enemy* enemy : w.stage->GetGameObject().GetComponentsInChildren<Enemy>()) {
        people.push_back(enemy->GetTransform().Position() - ball);
    }
    for (const engine::Vector3& p : people) {
        look.layout.emplace_back(static_cast<int>(std::lround(p.x * 2.0f)),
                                 static_cast<int>(std::lround(p.z)));
    }
    std::sort(look.layout.begin(), look.layout.end());
    if (!people.empty()) {
        const float nearest =
            std::min_element(people.begin(), people.end(), [](const auto& a, const auto& b) {
                return a.z < b.z;
            })->z;
        const int row = static_cast<int>(
            std::count_if(people.begin(), people.end(), [&](const auto& p) { return p.z < nearest + 1.0f; }));
        look.opening = {row, static_cast<int>(std::lround(nearest))};
    }
    const FootballGoal& goal = *w.stage->FootballGoals().front();
    look.goal = {static_cast<int>(std::lround(goal.GetTransform().Position().x * 2.0f)),
                 static_cast<int>(std::lround(goal.GetTransform().EulerAngles().y))};
    return look;
}

}

// Medium and Hard stages are where a level shows its puzzles, so no two of a theme may put their
// defenders and keepers in the same places, no placing may recur across the themes, and no one
// opening group (so many defenders, so far from the ball) may greet the player on more than a
// quarter of them; the goals stand in more than one place.
TEST(StageVarietyTest, MediumAndHardStagesEachReadDifferently) {
    std::vector<StageLook> looks;
    for (const std::string& path : bot_test::ShippedStageTemplates()) {
        if (AsksForABend(path)) {
            looks.push_back(LookOf(path));
        }
    }
    ASSERT_GE(looks.size(), 10u);

    std::map<Layout, std::vector<std::string>> byLayout;
    std::map<Opening, std::vector<std::string>> byOpening;
    std::set<std::pair<int, int>> goals;
    for (const StageLook& look : looks) {
        EXPECT_FALSE(look.layout.empty()) << look.path << " has nobody on the pitch";
        byLayout[look.layout].push_back(look.path);
        byOpening[look.opening].push_back(look.path);
        goals.insert(look.goal);
    }
    for (const auto& [layout, paths] : byLayout) {
        std::set<std::string> themes;
        for (const StageLook& look : looks) {
            if (look.layout == layout) {
                EXPECT_TRUE(themes.insert(look.theme).second)
                    << look.path << " repeats the defender layout of another " << look.theme << " stage";
            }
        }
        EXPECT_LE(paths.size(), 2u) << paths.front() << " shares its defender layout with "
                                    << paths.size() - 1 << " other stages";
    }
    for (const auto& [opening, paths] : byOpening) {
        EXPECT_LE(paths.size() * 4, looks.size())
            << paths.size() << " of " << looks.size() << " stages open with " << opening.first
            << " defenders about " << opening.second << " m out, e.g. " << paths.front();
    }
    EXPECT_GE(goals.size() * 4, looks.size()) << "the goals stand in too few places";
}
