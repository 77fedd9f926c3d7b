/*
 * Keeps a list of popup factories by type and, for each open request, builds the matching popup
 * under one shared parent, canvas included if none was given. Events feed it from outside: a
 * country code arriving or the game scene loading is put to the consent object, which decides
 * whether the consent popup opens. While popups are up, the per-frame update refits the canvas and
 * sends the back and confirm keys to the topmost one. Templates have to be added before the first
 * request, since a type without one only logs an error.
 */
#include "ui/PopupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "platform/IAppInfo.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/Url.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shell/Splashstrap.h"
#include "ui/BasePopup.h"
#include "ui/BuyHumanPopup.h"
#include "ui/GDPRPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"
#include "ui/UiManager.h"

#include <algorithm>

namespace Ui {

namespace {

// Without an analytics manager this gives the same "not available yet" constant that stands for an
// unknown country, so the consent checks get a code to judge in either case.
std::string CurrentCountryCode() {
    const Managers::AnalyticsManager* analytics = Managers::AnalyticsManager::Instance();
    return analytics ? analytics->CountryCode() : std::string(Managers::AnalyticsManager::NOT_AVAILABLE_YET);
}

}

// Repeats the unregistering of OnDestroy. Both places compare with this first, so a manager that
// goes away after a newer one has registered does not wipe out the newer registration.
PopupManager::~PopupManager() {
    if (instance == this) {
        instance = nullptr;
    }
    if (IPopupOpener::Current() == this) {
        IPopupOpener::SetCurrent(nullptr);
    }
}

void PopupManager::Awake() {
    instance = this;
    IPopupOpener::SetCurrent(this);
    // The screen manager is looked up when the event fires, not captured here, so it may be
    // created after this manager or be absent altogether.
    connections += OnPopupShow.Subscribe([] {
        if (UiManager* screens = UiManager::Instance()) {
            screens->PopupManager_OnPopupShow();
        }
    });
    connections += GDPRPopup::OnGDPRPopupOpen.Subscribe([](bool isOpen) {
        if (UiManager* screens = UiManager::Instance()) {
            screens->GDPRPopup_OnGDPRPopupOpen(isOpen);
        }
    });
    // This handler and the next capture this while their events are static and can outlive the
    // manager; the connections cleared in OnDestroy are what end them.
    connections += Managers::AnalyticsManager::OnGetCountryCode.Subscribe([this](const std::string& code) {
        if (consent.IsDueOnCountryCode(code)) {
            ShowGdpr({});
        }
    });
    connections += Splashstrap::OnGameSceneLoad.Subscribe([this] {
        if (consent.IsDueOnSceneLoad(CurrentCountryCode())) {
            ShowGdpr({});
        }
    });
}

void PopupManager::Start() {
    // The manager is made while the game scene loads, often after the load was announced: its first
    // frame counts as the load.
    if (consent.IsDueOnSceneLoad(CurrentCountryCode())) {
        ShowGdpr({});
    }
}

void PopupManager::OnDestroy() {
    connections.Clear();
    if (instance == this) {
        instance = nullptr;
    }
    if (IPopupOpener::Current() == this) {
        IPopupOpener::SetCurrent(nullptr);
    }
}

void PopupManager::AddPopupTemplate(::PopupType type, PopupTemplate make) {
    popupTemplates.emplace_back(type, std::move(make));
}

// Templates added earlier win, because a type already in the list is skipped. Calling this twice
// adds nothing the second time.
void PopupManager::AddDefaultTemplates() {
    auto addIfMissing = [this](::PopupType type, PopupTemplate make) {
        const bool known = std::any_of(popupTemplates.begin(), popupTemplates.end(),
                                       [type](const auto& entry) { return entry.first == type; });
        if (!known) {
            AddPopupTemplate(type, std::move(make));
        }
    };
    addIfMissing(::PopupType::GameKey,
                 [](engine::Transform& parent) -> BasePopup& { return GameKeyPopup::Create(parent); });
    addIfMissing(::PopupType::Prize,
                 [](engine::Transform& parent) -> BasePopup& { return PrizePopup::Create(parent); });
    addIfMissing(::PopupType::BuyHuman,
                 [](engine::Transform& parent) -> BasePopup& { return BuyHumanPopup::Create(parent); });
    addIfMissing(::PopupType::GDPR,
                 [](engine::Transform& parent) -> BasePopup& { return GDPRPopup::Create(parent); });
    addIfMissing(::PopupType::RateUs,
                 [](engine::Transform& parent) -> BasePopup& { return RateUsPopup::Create(parent); });
}

// A null value clears the parent, and the next ShowPopup then makes its own canvas.
void PopupManager::SetPopupTransform(engine::Transform* value) {
    popupParent = value ? &value->Owner() : nullptr;
}

engine::Transform* PopupManager::PopupTransform() const {
    return popupParent ? &popupParent->GetTransform() : nullptr;
}

// Children that carry no popup, and popups that are inactive, are passed over, so a hidden popup
// still waiting under the parent does not take the keys from a visible one below it.
BasePopup* PopupManager::TopPopup() const {
    if (!popupParent) {
        return nullptr;
    }
    // Popups are created as the parent's last child, so the last shown one is drawn on top.
    const auto& children = popupParent->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        BasePopup* popup = (*it)->Owner().GetComponent<BasePopup>();
        if (popup && (*it)->Owner().ActiveInHierarchy()) {
            return popup;
        }
    }
    return nullptr;
}

void PopupManager::FitCanvas() {
    if (!popupScaler) {
        return;
    }
    // Popups are laid out in the portrait reference box. A screen taller than the box follows its
    // width; a wider one (a tablet, a landscape window) follows its height, so a panel always fits
    // whole and the dimmer still covers every pixel around it.
    const engine::Vector2 screen = engine::ui::Canvas::ScreenSize();
    const engine::Vector2 reference = popupScaler->ReferenceResolution();
    // Compares the two aspect ratios by cross-multiplying, which needs no division. With a 1080 x
    // 1920 box, a 1080 x 2400 screen gives 2592000 < 2073600, false, so 0 and the width is
    // matched; a 1536 x 2048 screen gives 2211840 < 2949120, true, so 1 and the height is matched.
    // At equal ratios both choices give the same scale.
    popupScaler->SetMatchWidthOrHeight(screen.y * reference.x < screen.x * reference.y ? 1.0f : 0.0f);
}

void PopupManager::Update() {
    // The window may change size while a popup is open.
    FitCanvas();
    BasePopup* top = TopPopup();
    if (!top) {
        return;
    }
    // Back takes precedence when both keys go down in the same frame, so one frame presses at most
    // one button.
    if (engine::Input::GetKeyDown(engine::Key::Back)) {
        UiManager::PressKeyButton(top->BackButton());
    } else if (engine::Input::GetKeyDown(engine::Key::Enter)) {
        UiManager::PressKeyButton(top->PrimaryButton());
    }
}

bool PopupManager::ShowPopup(::PopupType type, std::function<void()> hidedCallback) {
    OnPopupShow.Raise();
    auto found = std::find_if(popupTemplates.begin(), popupTemplates.end(),
                              [type](const auto& entry) { return entry.first == type; });
    // On this path hidedCallback is dropped without running, so a caller that chains its next step
    // on it has to look at the result.
    if (found == popupTemplates.end()) {
        engine::Log::Error("No popup template of type " + std::to_string(static_cast<int>(type)));
        return false;
    }
    // The canvas is made on the first request and reused afterwards. Only this branch sets
    // popupScaler; with a parent supplied from outside it stays unset and FitCanvas does nothing.
    if (!popupParent) {
        popupParent = &engine::ui::Canvas::Create("PopupCanvas", CANVAS_SORT_ORDER).GetGameObject();
        popupScaler = popupParent->GetComponent<engine::ui::CanvasScaler>();
    }
    // Fitted before the popup is built, so its first frame already uses the scale for the current
    // window and does not wait for the next Update.
    FitCanvas();
    BasePopup& popup = found->second(popupParent->GetTransform());
    popup.SetPopupType(type);
    popup.Show(std::move(hidedCallback));
    return true;
}

void PopupManager::ShowGdpr(const std::string& placement) {
    // The consent state is updated first, so it is already in place when the popup is created and
    // shown.
    consent.Open(placement, CurrentCountryCode());
    ShowPopup(::PopupType::GDPR, nullptr);
}

// The number is cast unchecked; one that matches no template ends in ShowPopup's error branch and
// opens nothing.
void PopupManager::SHOW_TEST_POPUP(int type) {
    ShowPopup(static_cast<::PopupType>(type), nullptr);
}

bool PopupManager::OpenLink(const std::string& settingKey) {
    const engine::Settings* settings = engine::Settings::Current();
    const std::string address = settings ? settings->String(settingKey) : std::string();
    const std::optional<platform::Url> url = platform::Url::Parse(address);
    // Only the exact scheme "https" passes. The parsed form serves the check alone; the address
    // handed on is the setting's own text.
    if (!url || url->scheme != "https") {
        engine::Log::Error("Refused to open " + settingKey + ": not an https address");
        return false;
    }
    platform::IAppInfo* appInfo = platform::PlatformServices::Current().appInfo;
    return appInfo && appInfo->OpenUrl(address);
}

void PopupManager::PayCoins(engine::Component& owner, int amount, engine::Transform* from,
                            std::function<void(int)> onStartFly, std::function<void()> callback) {
    // An installed payout takes over the whole job, and the wallet code below is skipped, so
    // crediting the coins is left to it.
    if (coinPayout) {
        coinPayout(owner, amount, from, std::move(onStartFly), std::move(callback));
        return;
    }
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
    if (model) {
        model->UpdateWallet<Profile::CoinCurrency>(static_cast<float>(amount));
    }
    // The whole amount is reported as a single part, so a counter that subtracts the parts drops
    // straight to zero: 50 coins, one part of 50, 0 left.
    if (onStartFly) {
        onStartFly(amount);
    }
    // A short pause so the payout reads as one before whatever follows it.
    engine::Tweens::DelayedCall(
        0.4f,
        [done = std::move(callback)] {
            if (done) {
                done();
            }
        },
        true)
        .SetId(owner);
}

}
