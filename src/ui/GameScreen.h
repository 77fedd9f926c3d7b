#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "ui/BaseScreen.h"

#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}
class GameIcon;

namespace Ui {

class AnnouncerController;

/// The overlay during play. On a bonus level it shows the kicks left as three balls (emptied from
/// the last to the first) and the coins collected in the level; on a regular level the stage bar
/// says it all and the overlay stays empty.
class GameScreen : public BaseScreen {
public:
    /// Never holds input back while it shows: the swipe that brought it up is still going on.
    GameScreen();
    /// A kick on a bonus stage: one ball empties (nothing after the last).
    void BonusStage_OnShot();

    /// Kicks left.
    int ShotsCount() const { return shotsCount; }
    /// Coins collected in the level, as shown.
    int CoinAmount() const { return coinAmount; }
    const engine::ui::Text* CoinBarText() const { return coinBarText.Get(); }
    /// The balls, in order; true where full.
    std::vector<bool> BallsFull() const;
    /// The bonus counters (shown on bonus levels only).
    engine::GameObject* BallsCount() const { return ballsCount.Get(); }
    engine::GameObject* CoinBar() const { return coinBar.Get(); }
    /// The goal captions of this attempt.
    AnnouncerController* Announcers() const { return announcers.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static constexpr int SHOTS = 3;

    int shotsCount = SHOTS;
    int coinAmount = 0;
    engine::Ref<AnnouncerController> announcers;
    engine::Ref<engine::GameObject> ballsCount;
    engine::Ref<engine::GameObject> coinBar;
    engine::Ref<engine::ui::Text> coinBarText;
    std::vector<engine::Ref<GameIcon>> ballsImage;
    engine::Connections connections;
};

}
