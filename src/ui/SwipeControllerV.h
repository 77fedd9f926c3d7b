#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace engine::ui {
class Image;
struct PointerEventData;
}

namespace Ui {

/// The horizontal pager of the shop: full-width pages side by side in `content`, turned one page at a
/// time by a swipe of at least `swipeDelay` canvas units or by `GoToPage`, with a dot per page. Drags
/// that start on a page's tiles are handed to it by the tiles.
class SwipeControllerV : public engine::Component,
                         public engine::ui::IBeginDragHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IEndDragHandler {
public:
    /// Top padding of the pages by screen shape.
    static constexpr float topOffset_16_9 = 40.0f;
    static constexpr float topOffset18_9 = 165.0f;
    static constexpr float topOffset4_3 = 80.0f;

    /// Raised with the page after every move, including each step of `GoToPage`.
    engine::Event<int> OnPageChanged;

    /// The top padding for a screen of height / width `ratio`: above 1.8 the tall one, below 1.4 the
    /// squat one, else the 16:9 one.
    static float TopOffsetFor(float ratio);

    /// Sets the pages' parent, the page width in canvas units and the dots; the first page shown is
    /// `startPlane`.
    void Setup(engine::GameObject& pages, float pageWidth,
               std::vector<engine::Ref<engine::ui::Image>> pageDots);

    /// One page forward or back, within the pages; moves and raises `OnPageChanged`.
    void NextSlide();
    void PreviousSlide();
    /// Steps one page at a time toward `page`, a frame apart, each step raising `OnPageChanged`;
    /// ignored outside the pages.
    void GoToPage(int page);

    void OnBeginDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnEndDrag(engine::ui::PointerEventData& data) override;

    /// The page shown, and the index of the last page.
    int CurrentPage() const { return startPlane; }
    int LastPage() const { return amountOfImages; }
    /// Whether dot `index` shows the selected dot.
    bool IsDotSelected(int index) const;

    /// The first page, and the shortest drag that turns a page (canvas units).
    int startPlane = 0;
    int swipeDelay = 120;

private:
    void Move();
    void DrawDots();
    float ContentX() const;
    void SetContentX(float x);
    engine::Routine StepToPage(int page);

    engine::Ref<engine::GameObject> content;
    std::vector<engine::Ref<engine::ui::Image>> dots;
    engine::RoutineHandle pageRoutine;
    float sizeOfImage = 0.0f;
    float initialSizeOfImage = 1080.0f;
    float beginDrag = 0.0f;
    int amountOfImages = 0;
};

}
