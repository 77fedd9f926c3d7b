/*
 * Builds the test ads out of ordinary UI objects and takes them down again. A full-screen ad and a
 * banner each get a canvas of their own, held by a reference that the matching hide method
 * destroys and clears, so both show methods begin by hiding what was there before. A click on the
 * close button goes to the network, not straight to the hide method. The banner strip carries a
 * layout component that places it once when made and again whenever the window or play column
 * changes.
 */
#include "platform/AdOverlayPresenter.h"

#include "platform/TestAdNetwork.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace platform {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Color;

constexpr Color BACKDROP = Color::Hex(0x101828, 0.96f);
constexpr Color LABEL_COLOR = Color::Hex(0xffd23f);
constexpr Color CLOSE_COLOR = Color::Hex(0x3a86ff);
constexpr Color BANNER_COLOR = Color::Hex(0x2b2d42, 0.95f);
// The banner is laid out in units of a 1080-wide play column.
constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;

GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    engine::ui::RectTransform::Of(go);
    return go;
}

// The ad label, countdown, button caption and banner text all come through here, so they share
// centring, wrapping and a dark outline and differ only in text, size and colour.
engine::ui::Text& AddText(GameObject& go, const std::string& text, float size, const Color& color) {
    auto& t = go.AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    t.SetWrap(true);
    t.SetOutline(3.0f, Color::Hex(0x000000, 0.8f));
    return t;
}

// Keeps the banner's strip across the play column, which moves and changes size with the window
// (the game letterboxes a landscape window after the banner was made).
class BannerStripLayout final : public engine::Component {
public:
    void SetPosition(BannerPosition value) { position = value; }

    void Fit() {
        // Recorded on each fit, so `LateUpdate` compares the current view with the one this layout
        // was made for.
        fitted = View();
        // The banner's canvas is scaled by the column's width, so the strip and its label keep a phone
        // banner's proportions whatever the window's shape.
        const float column = float(engine::Screen::ViewWidth());
        // Screen pixels per layout unit: a column 540 pixels wide gives 0.5, so an offset of 100
        // pixels becomes 200 units below.
        const float scale = column / REFERENCE_WIDTH;
        if (auto* scaler = GetGameObject().GetComponentInParent<engine::ui::CanvasScaler>()) {
            scaler->SetMatchWidthOrHeight(0.0f);
            // The reference width is stretched from the column to the whole window. With a window
            // 1920 wide and a column of 540 it is 1080 * 1920 / 540 = 3840 units, and 1920 / 3840
            // is again 0.5, the same factor as `scale`. If the two differed, the strip would miss
            // the column.
            scaler->SetReferenceResolution(
                Vector2(REFERENCE_WIDTH * float(engine::Screen::Width()) / column, REFERENCE_HEIGHT));
        }
        // In pixels, unlike the strip's size set below in layout units; it serves only to place a
        // top banner.
        const float height = StandardBannerPixels(engine::Screen::ViewWidth());
        // Y counts upwards, so a top banner starts one banner height below the column's upper
        // edge: with the column at 0, 960 high, and a banner of 80, y is 880 pixels, or 1760 units
        // at scale 0.5.
        const float y = position == BannerPosition::Bottom
                            ? float(engine::Screen::ViewY())
                            : float(engine::Screen::ViewY() + engine::Screen::ViewHeight()) - height;
        auto& rect = engine::ui::RectTransform::Of(GetGameObject());
        // Anchors and pivot at zero make the anchored position run from the canvas's corner to the
        // strip's own corner, which lets the pixel coordinates be used after nothing more than the
        // division by `scale`.
        rect.SetAnchors(Vector2(0.0f), Vector2(0.0f));
        rect.SetPivot(Vector2(0.0f));
        rect.SetAnchoredPosition(Vector2(float(engine::Screen::ViewX()), y) / scale);
        rect.SetSizeDelta(Vector2(REFERENCE_WIDTH, STANDARD_BANNER_HEIGHT));
    }

protected:
    // Laid out again only when the window or its column has changed: a still banner leaves its
    // canvas untouched.
    void LateUpdate() override {
        if (View() != fitted) {
            Fit();
        }
    }

private:
    using ViewKey = std::array<int, 5>;

    // Holds each screen value that `Fit` reads directly. The window's height is not among them, so
    // a change in it alone causes no new layout; a value newly used in `Fit` has to be added here
    // too.
    static ViewKey View() {
        return {engine::Screen::Width(), engine::Screen::ViewX(), engine::Screen::ViewY(),
                engine::Screen::ViewWidth(), engine::Screen::ViewHeight()};
    }

    BannerPosition position = BannerPosition::Bottom;
    ViewKey fitted{};
};

}

AdOverlayPresenter::AdOverlayPresenter(TestAdNetwork& adNetwork) : network(adNetwork) {}

// Detaching comes last and leaves the network without a pointer to a presenter that is about to
// vanish.
AdOverlayPresenter::~AdOverlayPresenter() {
    HideFullScreenAd();
    HideBanner();
    network.SetPresenter(nullptr);
}

// An earned reward wins over whatever time remains.
std::string AdOverlayPresenter::CountdownText(double remainingSeconds, bool rewardEarned) {
    if (rewardEarned) {
        return "Reward earned - you can close the ad";
    }
    // Rounded up, so 2.1 seconds reads "3 s" and "0 s" appears only once no time is left; negative
    // values count as 0.
    return fmt::format("Reward in {} s", static_cast<int>(std::ceil(std::max(0.0, remainingSeconds))));
}

void AdOverlayPresenter::ShowFullScreenAd(const AdView& ad) {
    // Without this, a second ad would overwrite the reference to the first canvas, which could
    // then no longer be removed from here.
    HideFullScreenAd();
    // Kept for `UpdateFullScreenAd`, which is not told the kind.
    kind = ad.kind;
    auto& canvas = engine::ui::Canvas::Create("TestAdCanvas", SORT_ORDER);
    GameObject& root = canvas.GetGameObject();
    fullScreen = engine::Ref<GameObject>(&root);

    GameObject& backdrop = Child(root, "TestAdBackdrop");
    engine::ui::RectTransform::Of(backdrop).Stretch();
    backdrop.AddComponent<engine::ui::Image>().SetColor(BACKDROP);

    GameObject& label = Child(backdrop, LABEL);
    auto& labelRect = engine::ui::RectTransform::Of(label);
    labelRect.SetAnchors(Vector2(0.5f, 0.6f), Vector2(0.5f, 0.6f));
    labelRect.SetSize(Vector2(900.0f, 300.0f));
    AddText(label, ad.label, 72.0f, LABEL_COLOR);

    // For other kinds `countdown` stays empty, as the hide call above left it.
    if (ad.kind == AdView::Kind::RewardedVideo) {
        GameObject& line = Child(backdrop, COUNTDOWN);
        auto& lineRect = engine::ui::RectTransform::Of(line);
        lineRect.SetAnchors(Vector2(0.5f, 0.45f), Vector2(0.5f, 0.45f));
        lineRect.SetSize(Vector2(900.0f, 120.0f));
        // A countdown of 0 or less shows the reward as earned from the start.
        countdown = engine::Ref<engine::ui::Text>(
            &AddText(line, CountdownText(ad.countdownSeconds, ad.countdownSeconds <= 0.0), 52.0f, Color{}));
    }

    GameObject& close = Child(backdrop, CLOSE_BUTTON);
    auto& closeRect = engine::ui::RectTransform::Of(close);
    // Anchored and pivoted at the top right corner, so the negative offsets move the button
    // inwards, 40 units left and 80 down.
    closeRect.SetAnchors(Vector2(1.0f, 1.0f), Vector2(1.0f, 1.0f));
    closeRect.SetPivot(Vector2(1.0f, 1.0f));
    closeRect.SetAnchoredPosition(Vector2(-40.0f, -80.0f));
    closeRect.SetSize(Vector2(260.0f, 120.0f));
    auto& closeImage = close.AddComponent<engine::ui::Image>();
    closeImage.SetShape(engine::ui::Image::Shape::RoundedRect);
    closeImage.SetCornerRadius(60.0f);
    closeImage.SetColor(CLOSE_COLOR);
    closeImage.SetBottomEdge(10.0f, CLOSE_COLOR.Darker(0.35f));
    auto& button = close.AddComponent<engine::ui::Button>();
    GameObject& closeText = Child(close, "TestAdCloseText");
    engine::ui::RectTransform::Of(closeText).Stretch();
    AddText(closeText, "Close", 48.0f, Color{});
    // The handler captures `this`, so the connection is kept and cut in `HideFullScreenAd`, which
    // the destructor also calls.
    closeClicked = button.OnClick.Subscribe([this] { network.CloseAd(); });
}

// Does nothing unless a rewarded video's countdown line is up. The text changes only with the
// whole second, so updates at 2.9 and 2.1 seconds both give "Reward in 3 s" and the second leaves
// the UI untouched.
void AdOverlayPresenter::UpdateFullScreenAd(double remainingSeconds, bool rewardEarned) {
    if (kind == AdView::Kind::RewardedVideo && countdown) {
        const std::string text = CountdownText(remainingSeconds, rewardEarned);
        if (countdown->GetText() != text) {
            countdown->SetText(text);
        }
    }
}

// May be called with nothing shown. The click handler is cut before its button is destroyed, and
// both references are cleared so that a late update finds no countdown.
void AdOverlayPresenter::HideFullScreenAd() {
    closeClicked.Disconnect();
    if (fullScreen) {
        GameObject::Destroy(*fullScreen);
    }
    fullScreen = {};
    countdown = {};
}

void AdOverlayPresenter::ShowBanner(BannerPosition position) {
    HideBanner();
    // One below the full-screen ad, so that ad covers the banner when both are up.
    auto& canvas = engine::ui::Canvas::Create("TestAdBannerCanvas", SORT_ORDER - 1);
    GameObject& root = canvas.GetGameObject();
    banner = engine::Ref<GameObject>(&root);
    GameObject& strip = Child(root, BANNER);
    auto& layout = strip.AddComponent<BannerStripLayout>();
    // The position has to be set before `Fit`, which reads it; fitting at once spares the strip
    // from waiting for a later `LateUpdate` to be placed.
    layout.SetPosition(position);
    layout.Fit();
    strip.AddComponent<engine::ui::Image>().SetColor(BANNER_COLOR);
    GameObject& text = Child(strip, "TestAdBannerText");
    engine::ui::RectTransform::Of(text).Stretch();
    AddText(text, "TEST AD - banner", 44.0f, LABEL_COLOR);
}

void AdOverlayPresenter::HideBanner() {
    if (banner) {
        GameObject::Destroy(*banner);
    }
    banner = {};
}

}
