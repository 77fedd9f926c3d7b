#pragma once

#include "ads/GdprConsent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "levels/ILevelPopups.h"
#include "levels/PopupType.h"
#include "ui/IPopupOpener.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}
namespace engine::ui {
class CanvasScaler;
}

namespace Ui {

class BasePopup;

/// Opens the modal popups over whatever screen is current: consent, rate-us, the skin offer, the key
/// chest and the gift. Every request creates its popup at once, on top of any popup already open;
/// sequences are made by the callers from the hide callbacks. The consent popup is the only one it
/// opens by itself (first frame of the game scene, and when the country code arrives). It is the level
/// manager's `ILevelPopups` and, while it lives, the screens' `IPopupOpener`; it tells the screen
/// manager (when there is one) about opened popups and the consent popup. A scene component; main
/// thread only.
class PopupManager : public engine::Component, public ILevelPopups, public IPopupOpener {
public:
    /// Store key of the consent flag: 1 once consent is given, 0 from every opening of the popup.
    static constexpr const char* GDPR_ACCEPT = IPopupOpener::GDPR_ACCEPT;
    /// Sort order of the canvas the manager makes for its popups: above the screens and their
    /// counters, below nothing but a popup's coin payout and the ads.
    static constexpr int CANVAS_SORT_ORDER = 50;
    /// Builds popup `type` under `parent` (inactive until shown) and returns it.
    using PopupTemplate = std::function<BasePopup&(engine::Transform& parent)>;
    /// Pays `amount` coins from a popup: `owner` runs the payout, `from` is where the coins start (may
    /// be null), `onStartFly` gets each coin's part as it leaves, `callback` runs when the coins have
    /// landed; both may be empty.
    using CoinPayout =
        std::function<void(engine::Component& owner, int amount, engine::Transform* from,
                           std::function<void(int)> onStartFly, std::function<void()> callback)>;

    /// Raised at every open request, before the popup is looked up.
    static inline engine::StaticEvent<PopupManager> OnPopupShow;

    ~PopupManager() override;

    /// The manager of the game scene, or nullptr; set when created, cleared when destroyed.
    static PopupManager* Instance() { return instance; }

    /// The template of popup `type`; the first one added for a type is used.
    void AddPopupTemplate(::PopupType type, PopupTemplate make);
    /// Adds the game's own popups for every type not given yet.
    void AddDefaultTemplates();
    /// Parent of created popups; without one the manager makes its own canvas above the screens.
    void SetPopupTransform(engine::Transform* value);
    engine::Transform* PopupTransform() const;

    /// Opens `type`; true when a template existed. `hidedCallback` then runs once the popup is gone.
    bool ShowPopup(::PopupType type, std::function<void()> hidedCallback) override;
    void ShowKeyPopup(std::function<void()> onClaimed) {
        ShowPopup(::PopupType::GameKey, std::move(onClaimed));
    }
    void ShowGiftPopup(std::function<void()> onClaimed) {
        ShowPopup(::PopupType::Prize, std::move(onClaimed));
    }
    void ShowBuyHumanPopup(std::function<void()> onClaimed) {
        ShowPopup(::PopupType::BuyHuman, std::move(onClaimed));
    }
    void ShowRateUs(std::function<void()> onClaimed) { ShowPopup(::PopupType::RateUs, std::move(onClaimed)); }
    /// Opens the consent popup and clears the stored consent; an empty `placement` is reported as
    /// "no_internet" while the country is unknown, else "country". Always opens (the menu reopens it).
    void ShowGdpr(const std::string& placement) override;
    /// Debug: opens popup type value `type` with no callback.
    void SHOW_TEST_POPUP(int type) override;
    /// True once the consent popup was opened in this run.
    bool InGdpr() const { return consent.InGdpr(); }
    /// The consent decision the popups follow (the consent popup's OK stores it).
    GdprConsent& Consent() { return consent; }

    /// Whether `countryCode` (lower case) is asked for consent.
    static bool IsGdprCountry(const std::string& countryCode) {
        return GdprConsent::IsConsentCountry(countryCode);
    }
    /// Opens the https address held by setting `settingKey`; anything else is refused with an error.
    static bool OpenLink(const std::string& settingKey);

    /// The open popup drawn on top (the last one opened that is still shown), or null.
    BasePopup* TopPopup() const;

    /// How popups pay coins (the screen manager installs its coin flight); without one the wallet is
    /// credited at once and the callback runs a moment later.
    static void SetCoinPayout(CoinPayout payout) { coinPayout = std::move(payout); }
    static void PayCoins(engine::Component& owner, int amount, engine::Transform* from,
                         std::function<void(int)> onStartFly, std::function<void()> callback);

protected:
    void Awake() override;
    void Start() override;
    /// The back and confirm keys press the top popup's buttons, ahead of the screen under it.
    void Update() override;
    void OnDestroy() override;

private:
    static inline PopupManager* instance = nullptr;
    static inline CoinPayout coinPayout;

    void FitCanvas();

    std::vector<std::pair<::PopupType, PopupTemplate>> popupTemplates;
    engine::Ref<engine::GameObject> popupParent;
    /// The scaler of the canvas the manager made for its popups (none when given a parent).
    engine::Ref<engine::ui::CanvasScaler> popupScaler;
    engine::Connections connections;
    GdprConsent consent;
};

}
