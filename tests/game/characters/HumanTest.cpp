/*
 * Builds characters from the catalogue's skins in a running engine and checks the bodies that come
 * out. The fixture loads the catalogue into a HumanContent and makes it current before a test
 * creates a holder. A test then picks a skin or a stage theme, steps the physics and looks at the
 * HumanInfo, bones, animator and equipment under the holder. The current content, the stage and
 * the log observer are static state, so the fixture puts them back when it ends. Tests with broken
 * JSON expect null instead of a half-read object.
 */
#include "characters/AnimatorSwitch.h"
#include "characters/Bone.h"
#include "characters/Enemy.h"
#include "characters/EnemyAnimation.h"
#include "characters/EnemyAnimationEvent.h"
#include "characters/Equipment.h"
#include "characters/HumanComponentTypes.h"
#include "characters/HumanContent.h"
#include "characters/HumanInfo.h"
#include "characters/Player.h"
#include "characters/Ragdoll.h"
#include "characters/SkinAttachment.h"
#include "common/ServiceLocator.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/profile/ProfileHarness.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::GameObject;

namespace {

/// A game scene with the shipped catalogue and skins, the profile reached through the statistics
/// manager, and every error line collected.
class HumanTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the engine already exists when the objects
    // below are created in it. Skin templates name their components by type string, hence the
    // registration comes first.
    HumanTest() {
        HumanComponentTypes::Register();
        // The lambda captures this, so it must not stay installed longer than the fixture lives.
        // The observer it replaces is kept for the destructor.
        previousObserver = engine::Log::SetObserver([this](engine::Log::Kind kind, const std::string& line) {
            if (kind == engine::Log::Kind::Error) {
                errors.push_back(line);
            }
        });
        GameObject::Create("Services").AddComponent<ServiceLocator>(GameServices::Registration());
        GameObject::Create("DataModel").AddComponent<Managers::DataModelManager>();
        GameObject::Create("Statistics").AddComponent<Managers::StatisticsManager>();
    }
    // Broken content fails each test here, before a body uses what did not load.
    void SetUp() override {
        // ASSERT macros return from the enclosing function, which a constructor does not permit;
        // that is why loading sits in SetUp.
        goods = Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath());
        ASSERT_NE(goods, nullptr);
        content = HumanContent::Load(goods);
        ASSERT_NE(content, nullptr);
        // Hands over a bare pointer while the fixture keeps the ownership in content, so the
        // pointer has to be cleared before content is destroyed.
        HumanContent::SetCurrent(content.get());
        HumanContent::SetCurrentStagesType(StageType::Field);
        ASSERT_NE(Managers::StatisticsManager::Instance()->UserProfileModel(), nullptr);
    }
    // The body runs before any member is destroyed: the current pointer is cleared while content
    // is alive, and the observer is replaced while errors is alive.
    ~HumanTest() override {
        HumanContent::SetCurrent(nullptr);
        HumanContent::SetCurrentStagesType(StageType::Field);
        engine::Log::SetObserver(previousObserver);
    }

    // Dereferences without a check because SetUp has asserted that the model exists.
    Profile::IUserProfileModel& Model() {
        return *Managers::StatisticsManager::Instance()->UserProfileModel();
    }

    /// A defender holder as a stage template has it: ragdoll, animation and the holder itself.
    Enemy& MakeEnemy() {
        // Enemy goes on last, so the switch and the ragdoll are already on the object when it
        // arrives. Callers run one physics step before they look at the body and can set the
        // holder's switches in between.
        GameObject& holder = GameObject::Create("Enemy");
        holder.AddComponent<AnimatorSwitch>();
        holder.AddComponent<Ragdoll>();
        return holder.AddComponent<Enemy>();
    }

    // Looks at direct children and returns each match, so a body left behind by a rebuild shows up
    // as a second entry.
    static std::vector<HumanInfo*> HumansUnder(GameObject& holder) {
        std::vector<HumanInfo*> out;
        for (engine::Transform* child : holder.GetTransform().Children()) {
            if (HumanInfo* human = child->Owner().GetComponent<HumanInfo>()) {
                out.push_back(human);
            }
        }
        return out;
    }

    // The order of these members matters, since destruction runs in reverse: content goes before
    // goods, and the engine with its scene goes after both but before the profile harness.
    testing_profile::ProfileHarness h;
    engine::Engine engine;
    // The reference is initialised by adding the system, so the engine has to be declared above
    // it.
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    engine::Log::Observer previousObserver;
    std::vector<std::string> errors;
    std::shared_ptr<Shop::TamroShopGoods> goods;
    std::unique_ptr<HumanContent> content;
};

// Together the count, the type comparison and the duplicate check prove that skins and types match
// one to one; dropping one of them would let a missing or doubled skin through.
TEST_F(HumanTest, EveryCatalogueSkinBuildsItsOwnTypeWithItsAccessoriesOnTheBody) {
    // One less than the count of types, because None is a type that a skin may not have.
    ASSERT_EQ(goods->Goods.size(), static_cast<std::size_t>(HUMAN_TYPE_COUNT - 1));
    std::vector<HumanType> seen;
    for (const Shop::TamroShopGood& good : goods->Goods) {
        SCOPED_TRACE(good.SkinPrefab);
        engine::TemplateResult skin = resources.Load(good.SkinPrefab);
        ASSERT_TRUE(skin) << skin.error;
        GameObject& object = skin.asset->Instantiate();
        HumanInfo* human = object.GetComponent<HumanInfo>();
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(human->Type(), good.humanType);
        seen.push_back(human->Type());
        ASSERT_NE(human->GetAnimator(), nullptr);
        const std::vector<SkinAttachment*> attachments = object.GetComponentsInChildren<SkinAttachment>(true);
        EXPECT_FALSE(attachments.empty()) << "a signature accessory";
        for (SkinAttachment* attachment : attachments) {
            // Comparing the parent's name with the attachment's own point catches an accessory
            // that exists but hangs from the wrong part.
            EXPECT_EQ(attachment->GetTransform().Parent()->Owner().Name(), attachment->Point());
        }
        // Taken before CreateHuman so that there is something to compare its result with: a skin
        // with one piece in its template must return two, the hat last.
        const std::vector<Equipment*> templateEquipment = human->Equipments();
        // The fixture's stage is Field, where a defender gets no hat, yet one is expected here.
        // CreateHuman goes by its arguments, and the theme is weighed before it is called.
        const std::vector<Equipment*> equipment = human->CreateHuman(false, true, true);
        ASSERT_EQ(equipment.size(), templateEquipment.size() + 1) << "the template's, then the Christmas hat";
        EXPECT_EQ(equipment.back()->GetGameObject().Name(), "ChristmasHat");
        if (good.humanType == HumanType::Police || good.humanType == HumanType::Pirat) {
            EXPECT_EQ(templateEquipment.size(), 1u) << "the hat is loose";
        }
        EXPECT_NE(human->PlayerPalette().shirt, human->EnemyPalette().shirt)
            << "the opponents never wear the kicker's shirt";
        // Removes the body at once, so the next skin is built in a scene without it.
        GameObject::DestroyImmediate(object);
    }
    // std::unique finds equal neighbours only, so the list is sorted first. With no duplicates it
    // returns the old end; for 1, 2, 2 it would return the position after the first 2.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "one skin per type";
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HumanTest, BrokenSkinTemplatesAreRefusedNamingTheField) {
    std::vector<std::string> parseErrors;
    const auto parse = [&](const std::string& text) {
        // Clearing first ties the front message to the text just parsed instead of an earlier one.
        parseErrors.clear();
        return engine::Template::ParseText(text, "Skins/Broken.prefab", parseErrors);
    };
    // Empty palettes are accepted elsewhere in these tests, so the type None is what gets this
    // text refused.
    EXPECT_EQ(parse(R"({"name": "S", "components": [{"type": "HumanInfo", "humanType": "None",
                       "playerPalette": {}, "enemyPalette": {}}]})"),
              nullptr);
    // The type is valid and playerPalette is filled in; enemyPalette is left out, and the message
    // has to name it.
    EXPECT_EQ(parse(R"({"name": "S", "components": [{"type": "HumanInfo", "humanType": "Santa",
                       "playerPalette": {"shirt": "#112233"}}]})"),
              nullptr);
    ASSERT_FALSE(parseErrors.empty());
    EXPECT_NE(parseErrors.front().find("enemyPalette"), std::string::npos) << parseErrors.front();
    // The fault sits in a child this time, so a bad attach point below the root must refuse the
    // whole template too.
    EXPECT_EQ(parse(R"({"name": "S", "components": [{"type": "HumanInfo", "humanType": "Santa",
                       "playerPalette": {}, "enemyPalette": {}}],
                       "children": [{"name": "Hat", "components": [{"type": "SkinAttachment", "point": "Tail"}]}]})"),
              nullptr);
    ASSERT_FALSE(parseErrors.empty());
    EXPECT_NE(parseErrors.front().find("Tail"), std::string::npos) << parseErrors.front();
}

// Walks through the order in which a skin is chosen: the selected id, then the first catalogue
// entry when the id is unknown, then the test type, which wins over both.
TEST_F(HumanTest, SelectedSkinMissingFromTheCatalogueGivesTheFirstEntry) {
    Model().SetCurrentSkinId("skin_pirat");
    // A plain local filled from the template's root fields, which shows the type without
    // instantiating a body.
    HumanInfo pirate;
    ASSERT_NE(content->GetHuman(), nullptr);
    ASSERT_TRUE(content->GetHuman()->ReadRootFields(pirate));
    EXPECT_EQ(pirate.Type(), HumanType::Pirat);
    Model().SetCurrentSkinId("no_such_skin");
    HumanInfo first;
    ASSERT_TRUE(content->GetHuman()->ReadRootFields(first));
    EXPECT_EQ(first.Type(), goods->Goods.front().humanType);
    // The unknown id is still selected here, so the result shows that the test type takes
    // precedence over the selection.
    content->SetIsTest(true);
    content->SetTestType(HumanType::Panda);
    HumanInfo test;
    ASSERT_TRUE(content->GetHuman()->ReadRootFields(test));
    EXPECT_EQ(test.Type(), HumanType::Panda);
}

TEST_F(HumanTest, DefenderIsBuiltInTheOpponentsLookWithAnArmedRagdollAndAnimator) {
    Enemy& enemy = MakeEnemy();
    // One step is enough for the holder to have its body; the checks below rely on it.
    engine.RunPhysicsSteps(1);
    HumanInfo* human = enemy.CurrentHumanInfo();
    ASSERT_NE(human, nullptr);
    EXPECT_FALSE(human->IsPlayerLook());
    ASSERT_NE(enemy.Ragdoll(), nullptr);
    ASSERT_EQ(enemy.Ragdoll()->Bones().size(), static_cast<std::size_t>(BONE_TYPE_COUNT));
    // A full count alone could include bones from elsewhere, so each one must also lie under the
    // current human.
    for (const engine::Ref<Bone>& bone : enemy.Ragdoll()->Bones()) {
        ASSERT_NE(bone.Get(), nullptr);
        EXPECT_TRUE(bone->GetTransform().IsChildOf(&human->GetTransform()));
    }
    AnimatorSwitch* animation = enemy.GetGameObject().GetComponent<AnimatorSwitch>();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(human->GetAnimator(), nullptr);
    // Both must be the same object, otherwise the switch would drive an animator that is not on
    // the visible body.
    EXPECT_EQ(animation->GetAnimator(), human->GetAnimator());
    EXPECT_EQ(human->GetAnimator()->CurrentStateName().empty(), false);
}

TEST_F(HumanTest, DefenderAnimationGetsTheAnimatorAndTheDanceRelayOfTheBuiltHuman) {
    GameObject& holder = GameObject::Create("Enemy");
    // EnemyAnimation takes the place that AnimatorSwitch has in MakeEnemy, again added before
    // Enemy.
    EnemyAnimation& animation = holder.AddComponent<EnemyAnimation>();
    holder.AddComponent<Ragdoll>();
    Enemy& enemy = holder.AddComponent<Enemy>();
    engine.RunPhysicsSteps(1);
    HumanInfo* human = enemy.CurrentHumanInfo();
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(enemy.EnemyAnimation(), &animation);
    ASSERT_EQ(animation.GetAnimator(), human->GetAnimator());
    ASSERT_NE(human->GetAnimator()->Controller(), nullptr);
    EXPECT_EQ(human->GetAnimator()->Controller()->Name(), "Defender");
    EnemyAnimationEvent* relay = human->Body()->GetComponent<EnemyAnimationEvent>();
    ASSERT_NE(relay, nullptr);
    // Building may have left this trigger set. Resetting it makes sure that the check below sees
    // the relay's work.
    human->GetAnimator()->ResetTrigger("Idle");
    // Sends the event by name, as a clip would, which saves playing a dance to its end.
    relay->OnAnimationEvent("OnDanceEnded");
    EXPECT_TRUE(human->GetAnimator()->IsTriggerSet("Idle")) << "a dance's end starts the idle again";
}

TEST_F(HumanTest, SkinChangeRebuildsEachHolderOnceStandingWithFreshBones) {
    Enemy& enemy = MakeEnemy();
    GameObject& kicker = GameObject::Create("Kicker");
    Player& player = kicker.AddComponent<Player>();
    engine.RunPhysicsSteps(1);
    ASSERT_NE(enemy.Ragdoll(), nullptr);
    ASSERT_FALSE(enemy.Ragdoll()->Bones().empty());
    // Knocks the old body down first, so the kinematic check further on proves that the new one
    // starts out standing.
    enemy.Ragdoll()->EnableRagdoll();
    // A Ref reads null once its object is gone, whereas a raw pointer to the old bone could not be
    // tested after the rebuild.
    const engine::Ref<Bone> oldBone(enemy.Ragdoll()->Bones().front().Get());
    Model().SetCurrentSkinId("skin_zombie");
    engine.RunPhysicsSteps(1);
    const std::vector<HumanInfo*> enemyHumans = HumansUnder(enemy.GetGameObject());
    // Exactly one body means that the old one was removed and that the change did not build two.
    ASSERT_EQ(enemyHumans.size(), 1u);
    EXPECT_EQ(enemyHumans.front()->Type(), HumanType::Zombie);
    EXPECT_EQ(enemy.CurrentHumanInfo(), enemyHumans.front());
    EXPECT_EQ(oldBone.Get(), nullptr) << "the old body is gone";
    ASSERT_FALSE(enemy.Ragdoll()->Bones().empty());
    Bone* fresh = enemy.Ragdoll()->Bones().front().Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetTransform().IsChildOf(&enemyHumans.front()->GetTransform()));
    ASSERT_NE(fresh->GetGameObject().GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(fresh->GetGameObject().GetComponent<engine::Rigidbody>()->IsKinematic()) << "standing";
    ASSERT_NE(enemyHumans.front()->GetAnimator(), nullptr);
    EXPECT_TRUE(enemyHumans.front()->GetAnimator()->Enabled());
    const std::vector<HumanInfo*> kickerHumans = HumansUnder(kicker);
    ASSERT_EQ(kickerHumans.size(), 1u);
    EXPECT_EQ(kickerHumans.front()->Type(), HumanType::Zombie);
    ASSERT_NE(player.CurrentHumanInfo(), nullptr);
    EXPECT_TRUE(player.CurrentHumanInfo()->IsPlayerLook());
}

TEST_F(HumanTest, KickerHasNoBonesAndWearsItsLayer) {
    GameObject& kicker = GameObject::Create("Kicker");
    // Adding the Player while the object is inactive leaves time to set the layer before the body
    // is built. No step follows SetActive(true), so the body must be there as soon as activation
    // returns.
    kicker.SetActive(false);
    Player& player = kicker.AddComponent<Player>();
    player.SetPlayerLayer(9);
    kicker.SetActive(true);
    ASSERT_NE(player.CurrentHumanInfo(), nullptr);
    EXPECT_TRUE(kicker.GetComponentsInChildren<Bone>(true).empty());
    EXPECT_TRUE(kicker.GetComponentsInChildren<engine::Rigidbody>(true).empty());
    for (engine::MeshRenderer* renderer : kicker.GetComponentsInChildren<engine::MeshRenderer>()) {
        EXPECT_EQ(renderer->GetGameObject().Layer(), 9);
    }
    ASSERT_NE(player.CurrentHumanInfo()->GetAnimator(), nullptr);
    EXPECT_FALSE(player.CurrentHumanInfo()->GetAnimator()->CurrentStateName().empty());
}

// A stage theme with the accessories expected under it; the kicker has no flamingo field because
// the test expects none in any theme.
struct SeasonCase {
    StageType theme;
    bool enemyFlamingo;
    bool enemyHat;
    bool kickerHat;
};

// HumanTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HumanSeasonTest : public HumanTest, public ::testing::WithParamInterface<SeasonCase> {};

TEST_P(HumanSeasonTest, ThemeDecidesTheFloatAndTheHatAndOnlyTheHatIsLoose) {
    const SeasonCase c = GetParam();
    // Overrides the Field stage from SetUp and must come before the holders are created.
    HumanContent::SetCurrentStagesType(c.theme);
    Enemy& enemy = MakeEnemy();
    // A second defender with both switches off, set before the first step, shows that a holder can
    // decline what the theme offers.
    Enemy& bare = MakeEnemy();
    bare.SetIsFlamingoAvailable(false);
    bare.SetIsChristmasHatAvailable(false);
    GameObject& kicker = GameObject::Create("Kicker");
    kicker.AddComponent<Player>();
    engine.RunPhysicsSteps(1);
    // Searches the holder and everything below it by name, using a vector as a stack. The pointer
    // is copied out before the vector changes, and the visiting order is irrelevant because only
    // presence counts.
    const auto has = [](GameObject& holder, const std::string& name) {
        std::vector<engine::Transform*> open{&holder.GetTransform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            if (t->Owner().Name() == name) {
                return true;
            }
            open.insert(open.end(), t->Children().begin(), t->Children().end());
        }
        return false;
    };
    EXPECT_EQ(has(enemy.GetGameObject(), "Flamingo"), c.enemyFlamingo);
    EXPECT_EQ(has(enemy.GetGameObject(), "ChristmasHat"), c.enemyHat);
    EXPECT_FALSE(has(bare.GetGameObject(), "Flamingo"));
    EXPECT_FALSE(has(bare.GetGameObject(), "ChristmasHat"));
    EXPECT_FALSE(has(kicker, "Flamingo"));
    EXPECT_EQ(has(kicker, "ChristmasHat"), c.kickerHat);
    // On the Beach the flamingo is present and this list is still empty, so the flamingo carries
    // no Equipment; in Winter the hat is the single entry.
    const std::vector<Equipment*> loose = enemy.GetGameObject().GetComponentsInChildren<Equipment>(true);
    EXPECT_EQ(loose.size(), c.enemyHat ? 1u : 0u) << "the flamingo is never knocked off";
}

INSTANTIATE_TEST_SUITE_P(Themes, HumanSeasonTest,
                         ::testing::Values(SeasonCase{StageType::Field, false, false, false},
                                           SeasonCase{StageType::Beach, true, false, false},
                                           SeasonCase{StageType::Winter, false, true, true}));

// Uses the same CreateHuman arguments that give the catalogue skins a hat, and here nothing may be
// added.
TEST_F(HumanTest, SkinWithoutAttachPointsGetsNoSeasonalAccessory) {
    std::vector<std::string> parseErrors;
    auto skin = engine::Template::ParseText(
        R"({"name": "S", "components": [{"type": "HumanInfo", "humanType": "Human", "playerPalette": {},
            "enemyPalette": {}, "flamingoPoint": "", "christmasHatPoint": ""}]})",
        "s.prefab", parseErrors);
    ASSERT_NE(skin, nullptr) << parseErrors.front();
    GameObject& object = skin->Instantiate();
    ASSERT_NE(object.GetComponent<HumanInfo>(), nullptr);
    std::vector<Equipment*> equipment = object.GetComponent<HumanInfo>()->CreateHuman(false, true, true);
    EXPECT_TRUE(equipment.empty());
    // Searches the object as well as the returned list, so a piece that was built but not reported
    // would be noticed.
    EXPECT_EQ(object.GetComponentInChildren<Equipment>(true), nullptr);
}

}

namespace {

// Load reports through the log, so the messages are read from the fixture's errors and not from a
// list passed in.
TEST_F(HumanTest, BrokenContentSettingsAreRefusedNamingTheField) {
    const std::string path = (std::filesystem::temp_directory_path() / "human_content_broken.json").string();
    const auto load = [&](const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it. Opening it again truncates the text of the previous call.
        std::ofstream(path) << text;
        errors.clear();
        return HumanContent::Load(goods, path);
    };
    EXPECT_EQ(load(R"({"flamingoPrefab": "Skins/Accessories/Flamingo"})"), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("christmasHatPrefab"), std::string::npos) << errors.front();
    // Both prefab names are present, which leaves testType as the field to be refused.
    EXPECT_EQ(load(R"({"flamingoPrefab": "a", "christmasHatPrefab": "b", "testType": "None"})"), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("testType"), std::string::npos) << errors.front();
    // A settings file that does not exist gives null as well, with no defaults filled in.
    EXPECT_EQ(HumanContent::Load(goods, path + ".missing"), nullptr);
    std::filesystem::remove(path);
}

}
