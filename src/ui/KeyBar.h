#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
}

namespace Ui {

class KeyImage;
struct UiSettings;

/// The key bar at the top left: three key slots that fill as keys are collected, over a background
/// that fades in and out. It shows for a while when a key is collected and when a level ends. Shows
/// before its first frame and hides before its first show are ignored; its tweens are identified by
/// the bar, so a new show cancels a pending hide.
class KeyBar : public engine::Component {
public:
    /// Builds the bar under `parent` with the values of `settings`.
    static KeyBar& Create(engine::GameObject& parent, const UiSettings& settings);

    /// Fades the background in and scales every key in.
    void Show();
    /// Fades the background out and scales every key out.
    void Hide();

    /// A key was collected on the pitch: show, then hide after `delayTimeOnCollect` seconds.
    void Stage_OnGameKeyCollected();
    /// The chest used every key: all slots show empty.
    void GameKeyPopup_OnAllKeySpend();

    /// The slots in order.
    const std::vector<engine::Ref<KeyImage>>& Keys() const { return keys; }
    /// The background whose alpha fades.
    engine::ui::Image* BackImage() const { return backImage.Get(); }
    /// Seconds after a collected key before the bar hides.
    void SetDelayTimeOnCollect(float value) { delayTimeOnCollect = value; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshIcons();
    void ConnectWallet();

    static constexpr float fadeTime = 0.4f;

    std::vector<engine::Ref<KeyImage>> keys;
    engine::Ref<engine::ui::Image> backImage;
    float delayTimeOnCollect = 2.0f;
    float showOnSreensTime = 0.1f;
    float hideTime = 0.2f;
    bool isShowAvailable = false;
    bool isHideAvailable = false;
    engine::Connections connections;
};

}
