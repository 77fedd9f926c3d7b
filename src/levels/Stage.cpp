/*
 * Runs one stage of a level: it reports goals and coins to listeners and manages the stage's key.
 * `Awake` subscribes to the goals and coins listed in the template; the first goal completes the
 * stage, and each collected coin is reported and then removed. `SetGameKeyPrefab` has to come
 * before `CreateGameKey`, which places the key at the first goal. Collecting that key credits the
 * profile wallet, raises the shared event and clears the slot.
 */
#include "levels/Stage.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/GameKey.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"

#include <algorithm>
#include <array>

namespace {

// These strings are the spellings `ReadFields` accepts in templates, so renaming one breaks the
// templates that use it. The array size is explicit and must grow with a new entry.
constexpr std::array<engine::EnumName<StageType>, 5> STAGE_TYPE_NAMES{{
    {"Field", StageType::Field},
    {"Forest", StageType::Forest},
    {"Beach", StageType::Beach},
    {"City", StageType::City},
    {"Winter", StageType::Winter},
}};

constexpr std::array<engine::EnumName<StageComplexityType>, 4> COMPLEXITY_NAMES{{
    {"None", StageComplexityType::None},
    {"Easy", StageComplexityType::Easy},
    {"Medium", StageComplexityType::Medium},
    {"Hard", StageComplexityType::Hard},
}};

}

Stage::~Stage() = default;

// Only the first goal in the list is consulted; a key anchor on a later goal does not count.
bool Stage::IsGameKeyAvailable() const {
    if (footballGoals.empty()) {
        return false;
    }
    const FootballGoal* first = footballGoals.front().Get();
    return first && first->KeyTransform();
}

// Without a start object the ball goes to the stage's own origin.
engine::Vector3 Stage::BallPosition() const {
    const engine::GameObject* start = ballPositionTransform.Get();
    return start ? start->GetTransform().Position() : GetTransform().Position();
}

float Stage::ZSize() const {
    const engine::MeshRenderer* plane = planeRenderer.Get();
    // Extents are half sizes, so an extent of 15 along z gives a stage 30 long.
    return plane ? plane->WorldBounds().extents.z * 2.0f : 0.0f;
}

std::shared_ptr<engine::Material> Stage::PlaneMat() const {
    const engine::MeshRenderer* plane = planeMesh.Get();
    return plane ? plane->SharedMaterial() : nullptr;
}

void Stage::SetBall(engine::Ref<Ball> ball) {
    currentBall = std::move(ball);
}

void Stage::Awake() {
    for (const engine::Ref<FootballGoal>& entry : footballGoals) {
        if (FootballGoal* goal = entry.Get()) {
            subscriptions +=
                goal->OnGoal.Subscribe([this](engine::Vector3 position) { FootballGoals_OnGoal(position); });
        }
    }
    for (const engine::Ref<Coin>& entry : coins) {
        if (Coin* coin = entry.Get()) {
            subscriptions += coin->OnCoinsCollected.Subscribe(
                [this](Coin& collected) { Coin_OnCoinCollected(collected); });
        }
    }
}

void Stage::OnDestroy() {
    // The handlers capture this stage, so they must be gone before it is.
    subscriptions.Clear();
    keySubscription.Disconnect();
}

void Stage::FootballGoals_OnGoal(const engine::Vector3& /*position*/) {
    StageCompleted();
}

void Stage::StageCompleted() {
    // A stage may have several goals, and the ball may score again; only the first goal completes
    // it.
    if (isStageComplete) {
        return;
    }
    OnStageCompleted.Raise(*this);
    isStageComplete = true;
}

void Stage::Coin_OnCoinCollected(Coin& coin) {
    // The amount is read and reported first, because `RemoveCoin` destroys the coin's object.
    CoinsCollected(coin.AddedCoinsCount());
    RemoveCoin(coin);
}

void Stage::CoinsCollected(int count) {
    OnCoinsCollected.Raise(count);
}

void Stage::RemoveCoin(Coin& coin) {
    // The entry is matched by object identity and leaves the list before the object is destroyed,
    // so no dead reference stays behind.
    std::erase_if(coins, [&coin](const engine::Ref<Coin>& entry) { return entry.Get() == &coin; });
    engine::GameObject::Destroy(coin.GetGameObject());
}

void Stage::SetGameKeyPrefab(std::shared_ptr<const engine::Template> prefab) {
    gameKeyPrefab = std::move(prefab);
}

void Stage::CreateGameKey() {
    // A second key would replace the first one's subscription, and taking the first would credit nothing.
    if (!IsGameKeyAvailable() || gameKey) {
        return;
    }
    if (!gameKeyPrefab) {
        engine::Log::Error("Stage {}: no key template to place", Name());
        return;
    }
    // `IsGameKeyAvailable` has already shown that the first goal and its key anchor exist, so
    // neither needs another null check.
    engine::Transform& anchor = *footballGoals.front()->KeyTransform();
    anchor.SetParent(&GetTransform(), true);
    // The scale is set after the move because a local scale is relative to the parent: the anchor
    // now has scale 1 against the stage, whatever the goal's own scale.
    anchor.SetLocalScale(engine::Vector3(1.0f));
    engine::GameObject& keyObject = gameKeyPrefab->Instantiate(anchor);
    keyObject.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    GameKey* key = keyObject.GetComponent<GameKey>();
    if (!key) {
        engine::Log::Error("Stage {}: the key template \"{}\" has no GameKey", Name(), gameKeyPrefab->Name());
        // The useless instance is removed and `gameKey` stays empty, so a later call can try
        // again.
        engine::GameObject::Destroy(keyObject);
        return;
    }
    gameKey = key;
    isKeyOnStage = true;
    keySubscription = key->OnGameKeyCollected.Subscribe([this] { GameKey_OnGameKeyCollected(); });
}

void Stage::GameKey_OnGameKeyCollected() {
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
    if (model) {
        model->UpdateWallet<Profile::KeyCurrency>(1.0f);
    } else {
        // Without a model the key is not credited, but the pickup still goes through: listeners
        // are told and the key disappears.
        engine::Log::Error("Stage {}: no profile model to credit the collected key to", Name());
    }
    OnGameKeyCollected.Raise();
    keySubscription.Disconnect();
    if (GameKey* key = gameKey.Get()) {
        engine::GameObject::Destroy(key->GetGameObject());
    }
    // Emptying the slot lifts the guard in `CreateGameKey` against a second key.
    gameKey = nullptr;
}

void Stage::FILLCOINS_DEBUG() {
    // The list is rebuilt from the hierarchy, replacing whatever the template supplied.
    coins.clear();
    for (Coin* coin : GetGameObject().GetComponentsInChildren<Coin>(true)) {
        coins.emplace_back(coin);
    }
}

// Purely a diagnostic: it logs one error per empty entry and leaves the list unchanged.
void Stage::CHECK_ONCOINS() const {
    for (const engine::Ref<Coin>& entry : coins) {
        if (!entry) {
            engine::Log::Error("STAGE {} have null coin", Name());
        }
    }
}

void Stage::ReadFields(Stage& stage, engine::FieldReader& reader) {
    reader.Read("planeRenderer", stage.planeRenderer);
    reader.Read("planeMesh", stage.planeMesh);
    reader.Read("ballPositionTransform", stage.ballPositionTransform);
    reader.Read("footballGoals", stage.footballGoals);
    reader.Read("coins", stage.coins);
    reader.ReadEnum("stageType", stage.stageType,
                    std::span<const engine::EnumName<StageType>>(STAGE_TYPE_NAMES));
    reader.ReadEnum("stageComplexityType", stage.stageComplexityType,
                    std::span<const engine::EnumName<StageComplexityType>>(COMPLEXITY_NAMES));
}
