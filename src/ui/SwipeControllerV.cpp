/*
 * Turns a strip of pages sideways, one page at a time. startPlane is the page and sizeOfImage the
 * x at which it rests; NextSlide and PreviousSlide change both together before Move applies them.
 * GoToPage repeats those steps from a routine, and OnEndDrag takes one of them or returns the
 * strip to sizeOfImage. Setup has to come first, as it counts the pages.
 */
#include "ui/SwipeControllerV.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

const engine::ui::Color DOT_SELECTED = engine::ui::Color::Hex(0xffffff);
const engine::ui::Color DOT_NOT_SELECTED = engine::ui::Color::Hex(0xffffff, 0.4f);

}

float SwipeControllerV::TopOffsetFor(float ratio) {
    if (ratio > 1.8f) {
        return topOffset18_9;
    }
    if (ratio < 1.4f) {
        return topOffset4_3;
    }
    return topOffset_16_9;
}

void SwipeControllerV::Setup(engine::GameObject& pages, float pageWidth,
                             std::vector<engine::Ref<engine::ui::Image>> pageDots) {
    content = &pages;
    dots = std::move(pageDots);
    initialSizeOfImage = pageWidth;
    // This is the last page's index, not the count: three children give 2, none give -1. The next
    // line lifts that -1 to 0 because std::clamp needs an upper bound no lower than the lower one.
    amountOfImages = static_cast<int>(pages.GetTransform().Children().size()) - 1;
    startPlane = std::clamp(startPlane, 0, std::max(amountOfImages, 0));
    sizeOfImage = -initialSizeOfImage * static_cast<float>(startPlane);
    SetContentX(sizeOfImage);
    DrawDots();
}

void SwipeControllerV::DrawDots() {
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (dots[i]) {
            dots[i]->SetColor(static_cast<int>(i) == startPlane ? DOT_SELECTED : DOT_NOT_SELECTED);
        }
    }
}

bool SwipeControllerV::IsDotSelected(int index) const {
    return index == startPlane && index >= 0 && index < static_cast<int>(dots.size());
}

float SwipeControllerV::ContentX() const {
    return content ? engine::ui::RectTransform::Of(*content).AnchoredPosition().x : 0.0f;
}

void SwipeControllerV::SetContentX(float x) {
    if (!content) {
        return;
    }
    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(*content);
    rect.SetAnchoredPosition(engine::Vector2(x, rect.AnchoredPosition().y));
}

void SwipeControllerV::Move() {
    SetContentX(sizeOfImage);
    DrawDots();
    OnPageChanged.Raise(startPlane);
}

void SwipeControllerV::NextSlide() {
    if (startPlane < amountOfImages) {
        ++startPlane;
        sizeOfImage -= initialSizeOfImage;
    }
    // Runs at the last page too, so OnPageChanged is then raised again with the same page.
    Move();
}

void SwipeControllerV::PreviousSlide() {
    if (startPlane > 0) {
        --startPlane;
        sizeOfImage += initialSizeOfImage;
    }
    Move();
}

void SwipeControllerV::GoToPage(int page) {
    if (page < 0 || page > amountOfImages) {
        return;
    }
    // Ends an earlier walk, so two routines do not pull towards different pages.
    StopRoutine(pageRoutine);
    pageRoutine = StartRoutine(StepToPage(page));
}

// Going from page 0 to 2 raises OnPageChanged with 1, then 2. It relies on GoToPage's range check:
// for a page past the end the second loop would not finish.
engine::Routine SwipeControllerV::StepToPage(int page) {
    while (startPlane > page) {
        PreviousSlide();
        co_await engine::NextFrame();
    }
    while (startPlane < page) {
        NextSlide();
        co_await engine::NextFrame();
    }
}

void SwipeControllerV::OnBeginDrag(engine::ui::PointerEventData&) {
    beginDrag = ContentX();
}

void SwipeControllerV::OnDrag(engine::ui::PointerEventData& data) {
    const engine::ui::Canvas* canvas = GetGameObject().GetComponentInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Dividing by the canvas scale gives canvas units: at a scale of 0.5, a delta of 10 moves the
    // content by 20.
    SetContentX(ContentX() + data.delta.x / (scale > 0.0f ? scale : 1.0f));
}

void SwipeControllerV::OnEndDrag(engine::ui::PointerEventData&) {
    const float moved = ContentX() - beginDrag;
    // With pages 1080 wide and a swipeDelay of 120, page 1 rests at -1080: a release at -1210 has
    // moved -130 and turns to page 2, while one at -1000 goes back.
    if (std::fabs(moved) >= static_cast<float>(swipeDelay)) {
        // Content dragged to the left shows the next page.
        if (moved < 0.0f && startPlane < amountOfImages) {
            NextSlide();
            return;
        }
        if (moved > 0.0f && startPlane > 0) {
            PreviousSlide();
            return;
        }
    }
    // Too short, or past either end: back to the page shown.
    SetContentX(sizeOfImage);
}

}
