/*
 * Shows the wallet's coins and animates the counter. The number is read again from the wallet at
 * the start and on each wallet event, so the bar keeps no count of its own. Show and Hide both go
 * through MoveTo, which slides the inner panel relative to a shown position learned once.
 * CoinCollected scales the whole bar and adds a burst of sparks. The slide and the bounce have
 * separate ids, so stopping one leaves the other running.
 */
#include "ui/CoinBar.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "profile/IUserProfileModel.h"
#include "ui/UiSettings.h"
#include "ui/UiWallet.h"

#include <cmath>
#include <string>

namespace Ui {

namespace {

// Seconds a landing sparkle lasts before it removes itself.
constexpr float SPARKLE_SECONDS = 2.0f;
// The landing sparks: a few small dots that spread from the coin's rim to a little past it.
constexpr int SPARK_COUNT = 8;
constexpr float SPARK_SIZE = 14.0f;
constexpr float SPARK_START_RADIUS = 40.0f;
constexpr float SPARK_END_RADIUS = 72.0f;
constexpr float SPARK_SECONDS = 0.35f;

}

CoinBar& CoinBar::Create(engine::GameObject& parent, const UiSettings& settings) {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    engine::GameObject& root = UiFactory::Element(parent, "CoinBar", engine::Vector2(340.0f, 110.0f));
    auto& rect = engine::ui::RectTransform::Of(root);
    // Anchors and pivot all sit at the top right corner, so the bar stays 30 units in from the
    // right edge and 36 below the top whatever the screen size.
    rect.SetAnchors(engine::Vector2(1.0f, 1.0f), engine::Vector2(1.0f, 1.0f));
    rect.SetPivot(engine::Vector2(1.0f, 1.0f));
    rect.SetAnchoredPosition(engine::Vector2(-30.0f, -36.0f));

    // The panel slides while the root takes the bounce scale, so the two animations work on
    // different objects.
    engine::GameObject& panel = UiFactory::Element(root, "Panel", engine::Vector2(340.0f, 110.0f));
    auto& panelRect = engine::ui::RectTransform::Of(panel);
    engine::ui::Image& back = panel.AddComponent<engine::ui::Image>();
    back.SetShape(engine::ui::Image::Shape::RoundedRect);
    back.SetCornerRadius(55.0f);
    back.SetColor(Color::Hex(0x2b3a55, 0.85f));
    back.SetBottomEdge(8.0f, Color::Hex(0x141d2b, 0.9f));
    back.SetRaycastTarget(false);
    GameIcon& coin = GameWidgets::IconElement(panel, "CoinIcon", GameIconType::Coin, 118.0f);
    engine::ui::RectTransform::Of(coin.GetGameObject()).SetAnchoredPosition(engine::Vector2(-140.0f, 0.0f));
    engine::ui::Text& text = UiFactory::Label(panel, "CoinText", "0", 64.0f, engine::Vector2(220.0f, 100.0f));
    engine::ui::RectTransform::Of(text.GetGameObject()).SetAnchoredPosition(engine::Vector2(40.0f, 0.0f));
    text.SetAutoSize(true, 30.0f);
    // The effect's parent hangs under the coin, so the sparks follow the icon through slides and
    // bounces.
    engine::GameObject& effect =
        UiFactory::Element(coin.GetGameObject(), "CoinEffect", engine::Vector2(10.0f));

    CoinBar& bar = root.AddComponent<CoinBar>();
    bar.animationTransform = &panelRect;
    bar.coinText = &text;
    bar.coinImage = &coin;
    bar.coinEffectTransform = &effect;
    bar.xOffset = settings.coinBarXOffset;
    bar.showHideAnimationInfo = settings.coinBarShowHideAnimationInfo;
    bar.beginScale = settings.coinBarBeginScale;
    bar.endScale = settings.coinBarEndScale;
    bar.bounceAnimationInfo = settings.coinBarBounceAnimationInfo;
    return bar;
}

void CoinBar::Start() {
    if (Profile::IUserProfileModel* model = UiWallet::Model()) {
        // The subscription is kept in connections, which OnDestroy clears, because the handler
        // captures a bare this.
        connections += model->OnWalletUpdated.Subscribe([this] { Refresh(); });
    }
    Refresh();
    // MoveTo may already have learned the position. Reading it again here could pick up a
    // half-finished slide and shift the shown position for good.
    if (!positionKnown && animationTransform) {
        beginXPosition = animationTransform->AnchoredPosition().x;
        positionKnown = true;
    }
}

void CoinBar::Refresh() {
    if (coinText) {
        coinText->SetText(std::to_string(CoinsCount()));
    }
}

int CoinBar::CoinsCount() const {
    return UiWallet::Coins();
}

engine::Vector3 CoinBar::CoinPosition() const {
    // This reads the icon's present place, so it changes while the panel slides. Without an icon
    // the bar's own position is used.
    return coinImage ? coinImage->GetTransform().Position() : GetTransform().Position();
}

void CoinBar::Show() {
    MoveTo(0.0f);
}

void CoinBar::Hide() {
    MoveTo(xOffset);
}

void CoinBar::MoveTo(float offset) {
    // A show or hide before the first frame learns the shown position first.
    if (!positionKnown && animationTransform) {
        beginXPosition = animationTransform->AnchoredPosition().x;
        positionKnown = true;
    }
    // The running slide must stop first, or two tweens would pull the panel's x in different
    // directions.
    engine::Tweens::Kill(showHideId);
    if (animationTransform) {
        // The target is counted from the stored shown position, not the current one, so repeated
        // Hide calls do not push the panel further out. With a shown x of 0 and an offset of 700,
        // the targets are 700 for Hide and 0 for Show.
        engine::ui::UiTweens::AnchorPosX(*animationTransform, beginXPosition + offset,
                                         showHideAnimationInfo.duration)
            .SetEase(showHideAnimationInfo.curve)
            .SetId(showHideId);
    }
}

void CoinBar::CoinCollected() {
    // Coins can land faster than a bounce lasts. The old bounce is dropped and the new one starts
    // from the current scale, still ending at beginScale, so the size does not drift.
    engine::Tweens::Kill(*this);
    engine::Transform& t = GetTransform();
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Scale(t, endScale, bounceAnimationInfo.duration)
                    .SetEase(bounceAnimationInfo.curve))
        .Append(engine::Tweens::Scale(t, beginScale, bounceAnimationInfo.duration)
                    .SetEase(bounceAnimationInfo.curve))
        .SetId(*this);
    Sparkle();
}

void CoinBar::Sparkle() {
    if (!coinEffectTransform) {
        return;
    }
    // A thin ring of gold sparks that spreads just past the coin's rim and fades. It is made of small
    // dots: a bordered circle is drawn as a full disc under its fill, so a clear fill would show a
    // solid gold disc over the counter. The whole effect removes itself when played.
    engine::GameObject& ring =
        engine::ui::UiFactory::Element(*coinEffectTransform, "CoinCollectedEffect", engine::Vector2(120.0f));
    for (int i = 0; i < SPARK_COUNT; ++i) {
        // A full turn is split evenly, here 45 degrees between sparks. Spark 2 sits at 90 degrees
        // and moves from about (0, 40) to (0, 72).
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(SPARK_COUNT);
        const engine::Vector3 direction(std::cos(angle), std::sin(angle), 0.0f);
        engine::GameObject& spark =
            engine::ui::UiFactory::Element(ring, "Spark", engine::Vector2(SPARK_SIZE));
        engine::ui::Image& image = spark.AddComponent<engine::ui::Image>();
        image.SetShape(engine::ui::Image::Shape::Circle);
        image.SetColor(engine::ui::Color::Hex(0xffe27a));
        image.SetRaycastTarget(false);
        spark.GetTransform().SetLocalPosition(direction * SPARK_START_RADIUS);
        // The spark tweens are given no id, so the Kill in CoinCollected does not cut them off and
        // the bursts of quick landings can overlap.
        engine::Tweens::LocalMove(spark.GetTransform(), direction * SPARK_END_RADIUS, SPARK_SECONDS)
            .SetEase(engine::Ease::OutQuad);
        engine::Tweens::Scale(spark.GetTransform(), 0.4f, SPARK_SECONDS);
        engine::ui::UiTweens::Fade(image, 0.0f, SPARK_SECONDS);
    }
    // The sparks have faded after 0.35 s, and the empty ring goes later. The Ref covers the case
    // where the ring was destroyed along with the bar before the delay ends.
    engine::Tweens::DelayedCall(SPARKLE_SECONDS, [ref = engine::Ref<engine::GameObject>(&ring)] {
        if (ref) {
            engine::GameObject::Destroy(*ref);
        }
    });
}

void CoinBar::OnDestroy() {
    connections.Clear();
    // Two kills are needed, since the bounce is identified by the component and the slide by
    // showHideId.
    engine::Tweens::Kill(*this);
    engine::Tweens::Kill(showHideId);
}

}
