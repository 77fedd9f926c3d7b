#pragma once

#include "ads/GameKeyChest.h"
#include "ads/GameKeyReward.h"
#include "ads/RewardInfo.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BasePopup.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class Transform;
}
namespace engine::ui {
class Button;
}
class GameIcon;

namespace Ui {

class GameKeyRewardButton;

/// The key chest: three keys open three of nine chests, each holding coins or, at most one of them,
/// a key skin; two more sets of keys can be had for a rewarded video each. The prizes are shown face
/// up, turned down, shuffled, and then the player picks. Opened by the level manager at three keys.
/// What the chests hold and win is decided by its `GameKeyChest`; the popup draws it.
class GameKeyPopup : public BasePopup {
public:
    /// Store key: 1 until the first set of keys of the first chest popup is used up.
    static constexpr const char* IS_FIRST_KEY_REWARD = GameKeyChest::IS_FIRST_KEY_REWARD;
    /// Trigger of the shuffle.
    static constexpr const char* MIX_CHEST_TRIGGER = "Mix";
    /// Names of the buttons; chest i is named by `ChestName(i)`.
    static constexpr const char* NEXT_BUTTON = "GameKeyNextButton";
    static constexpr const char* MORE_KEYS_BUTTON = "GameKeyMoreKeysButton";
    static constexpr int CHEST_COUNT = GameKeyChest::CHESTS;
    static constexpr int KEYS_PER_SET = GameKeyChest::KEYS_PER_SET;

    /// Raised when a chest is opened.
    static inline engine::StaticEvent<GameKeyPopup> OnChestButton;
    /// Raised when the keys of a set are used up.
    static inline engine::StaticEvent<GameKeyPopup> OnAllKeySpend;

    /// Builds the popup under `parent` with `reward` tuning, inactive until shown.
    static GameKeyPopup& Create(engine::Transform& parent, const GameKeyReward& reward = {});
    /// Name of chest `index`.
    static std::string ChestName(int index);

    /// Whether the first chest popup's first set of keys is still to be used (stored).
    static bool IsFirstKeyReward();
    static void SetIsFirstKeyReward(bool value);

    /// Called by the shuffle when it ends: the chests still closed can be picked.
    void OnMixAnimationEnded();
    /// The next button: logs the skip of the offer (if any) and hides.
    void OnNextClicked();
    /// The more-keys button: a rewarded video buys three more keys.
    void OnMoreKeysClicked();

    /// Keys left in the current set (0 without the shop's services).
    int KeysCount() const { return chest ? chest->KeysCount() : 0; }
    /// Prizes not yet won.
    const std::vector<RewardInfo>& AllRewards() const;
    /// The chests.
    const std::vector<engine::Ref<GameKeyRewardButton>>& RewardButtons() const { return rewardButtons; }
    /// Whether key image `index` shows a full key.
    bool IsKeyFull(int index) const;

    /// Seconds the prizes are shown face up, and the pause before the shuffle.
    float showRewardTime = 1.6f;
    float timeBeforeAnimation = 0.5f;

    engine::ui::Button* BackButton() const override { return nextButton.Get(); }
    engine::ui::Button* PrimaryButton() const override { return nextButton.Get(); }

protected:
    void OnDestroy() override;

private:
    void Init();
    void Deal(bool faceUp);
    void OnChestRewarded(GameKeyRewardButton& pressed);
    void CheckOnAvailable();
    void SetActiveChestsEnabled(bool value);
    void SetKeyImage(int index, bool full);

    GameKeyReward gameKeyReward;
    std::vector<engine::Ref<GameKeyRewardButton>> rewardButtons;
    std::vector<engine::Ref<GameIcon>> keysList;
    std::vector<bool> keyFull;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ui::Button> moreKeysButton;
    engine::Ref<engine::Animator> animator;
    Shop::IShop* shop = nullptr;
    std::unique_ptr<GameKeyChest> chest;
};

}
