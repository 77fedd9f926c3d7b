#pragma once

#include "ads/GameKeyReward.h"
#include "ads/RewardInfo.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BasePopup.h"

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
class GameKeyPopup : public BasePopup {
public:
    /// Store key: 1 until the first set of keys of the first chest popup is used up.
    static constexpr const char* IS_FIRST_KEY_REWARD = "is_first_key_reward";
    /// Trigger of the shuffle.
    static constexpr const char* MIX_CHEST_TRIGGER = "Mix";
    /// Names of the buttons; chest i is named by `ChestName(i)`.
    static constexpr const char* NEXT_BUTTON = "GameKeyNextButton";
    static constexpr const char* MORE_KEYS_BUTTON = "GameKeyMoreKeysButton";
    static constexpr int CHEST_COUNT = 9;
    static constexpr int KEYS_PER_SET = 3;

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

    /// Keys left in the current set.
    int KeysCount() const { return keysCount; }
    /// Prizes not yet won.
    const std::vector<RewardInfo>& AllRewards() const { return allRewards; }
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
    void GenerateRewards();
    void Deal(bool faceUp);
    void OnChestRewarded(GameKeyRewardButton& chest);
    void CheckOnAvailable();
    void ShowMoreKeysOffer();
    void SetKeyImage(int index, bool full);
    int ChestsLeft() const { return static_cast<int>(activeButtons.size()); }

    GameKeyReward gameKeyReward;
    std::vector<engine::Ref<GameKeyRewardButton>> rewardButtons;
    std::vector<engine::Ref<GameKeyRewardButton>> activeButtons;
    std::vector<engine::Ref<GameIcon>> keysList;
    std::vector<bool> keyFull;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ui::Button> moreKeysButton;
    engine::Ref<engine::Animator> animator;
    std::vector<RewardInfo> allRewards;
    Shop::IShop* shop = nullptr;
    int keysCount = KEYS_PER_SET;
};

}
