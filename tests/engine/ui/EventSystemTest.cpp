/*
 * Feeds presses, moves and releases to the event system and checks which element receives what. A
 * raycast picks the topmost target; an event goes to that element and then up through its parents
 * until one of them uses it. Probe components count the arrivals, while real buttons and a scroll
 * view show the effect on controls. Positions are screen units with y growing upwards on a 1080 x
 * 1920 screen, so (540, 960) is the centre. The last parts drive the same system through Input and
 * engine ticks instead of direct calls.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Counts what reaches an element; optionally uses the events it gets.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    int down = 0;
    int up = 0;
    int clicks = 0;
    int begins = 0;
    int drags = 0;
    int ends = 0;
    // While true, an event is marked as used after it has been counted, which keeps it from the
    // parents.
    bool use = false;
    // Written by OnDrag alone, so it holds the position of the latest drag event and not of the
    // begin or the end.
    Vector2 lastDragPosition{0.0f};

    void OnPointerDown(PointerEventData& d) override { ++down, Maybe(d); }
    void OnPointerUp(PointerEventData& d) override { ++up, Maybe(d); }
    void OnPointerClick(PointerEventData& d) override { ++clicks, Maybe(d); }
    void OnBeginDrag(PointerEventData& d) override { ++begins, Maybe(d); }
    void OnDrag(PointerEventData& d) override {
        ++drags;
        lastDragPosition = d.position;
        Maybe(d);
    }
    void OnEndDrag(PointerEventData& d) override { ++ends, Maybe(d); }

private:
    // Handlers call this after counting, so an event the probe uses still shows up in its own
    // counters.
    void Maybe(PointerEventData& d) {
        if (use) {
            d.Use();
        }
    }
};

class EventSystemTest : public UiFixture {};

// Walks through the ordering rules one change at a time, each time asking for the top hit at the
// same point.
TEST_F(EventSystemTest, TopmostTargetIsLastSiblingThenChildThenHigherCanvas) {
    GameObject& back = Element("Back", {400, 400});
    GameObject& front = Element("Front", {200, 200});
    GameObject& child = Element("Child", {50, 50}, {0, 0}, &back);
    Vector2 center(540, 960);
    // Front is a later sibling of Back, so it covers Back's child too.
    EXPECT_EQ(events->RaycastTop(center), &front);
    // The list runs from topmost to lowest; Front at index 0 is the hit already checked above.
    std::vector<GameObject*> all = events->RaycastAll(center);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], &child);
    EXPECT_EQ(all[2], &back);

    // As first sibling, Front is drawn before Back and so lies beneath both Back and its child.
    Rt(front).GetTransform().SetAsFirstSibling();
    EXPECT_EQ(events->RaycastTop(center), &child);

    // Two ways to let rays through: the flag on a single image, and a canvas group, which takes
    // Child out. Back is what remains.
    front.GetComponent<Image>()->SetRaycastTarget(false);
    child.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_EQ(events->RaycastTop(center), &back);

    // Sort order 5 puts this canvas over the fixture's own, and -1 further down puts it beneath,
    // with no change to the hierarchy of either.
    Canvas& popup = Canvas::Create("Popup", 5);
    GameObject& dim = GameObject::Create("Dim");
    dim.GetTransform().SetParent(&popup.GetTransform(), false);
    Rt(dim).Stretch();
    dim.AddComponent<Image>();
    EXPECT_EQ(events->RaycastTop(center), &dim);
    popup.SetSortOrder(-1);
    EXPECT_EQ(events->RaycastTop(center), &back);
    // Dim fills the whole screen, so it has to go or the miss checked below would hit it.
    popup.GetGameObject().SetActive(false);

    // Circles are hit by their shape, not their box.
    GameObject& dot = Element("Dot", {100, 100}, {300, 300});
    dot.GetComponent<Image>()->SetShape(Image::Shape::Circle);
    EXPECT_EQ(events->RaycastTop({540 + 300, 960 + 300}), &dot);
    // The circle has radius 50 and this point lies about 64 from its centre (45 along both axes),
    // yet still inside the 100 x 100 box. Back reaches just 200 from the screen centre, so nothing
    // else is hit.
    EXPECT_EQ(events->RaycastTop({540 + 300 + 45, 960 + 300 + 45}), nullptr);
}

TEST_F(EventSystemTest, SwitchedOffSystemDeliversNothingAndDropsPresses) {
    GameObject& go = Element("Button", {300, 120});
    auto& button = go.AddComponent<Button>();
    auto& probe = go.AddComponent<Probe>();
    int clicks = 0;
    Connection c = button.OnClick.Subscribe([&] { ++clicks; });

    events->SetEnabled(false);
    EXPECT_FALSE(events->Enabled());
    events->Click(go);
    // Covers the whole range of handlers: a click and a drag would otherwise raise all six
    // counters.
    events->Drag(go, {0, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe.down + probe.up + probe.clicks + probe.begins + probe.drags + probe.ends, 0);

    events->SetEnabled(true);
    Vector2 at = EventSystem::CenterOf(go);
    events->PointerDown(1, at);
    // Lets the canvas update so that the pressed look can be read: the button sits 4 units lower
    // while held.
    Canvas::UpdateAll();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(Rt(go).VisualOffset().y, -4.0f);
    // Switching off mid-press: the press is dropped, its release later is no click.
    events->SetEnabled(false);
    EXPECT_FALSE(button.IsPressed());
    events->SetEnabled(true);
    // The press of pointer 1 was forgotten when the system went off, so its release finds no
    // element to go to, not even for an up event.
    events->PointerUp(1, at);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe.up, 0);

    // A fresh press and release work as usual, so nothing of the dropped press lingers.
    EXPECT_TRUE(events->Click(go));
    EXPECT_EQ(clicks, 1);
}

// Compares two ways of disabling: a button switched off by itself lets the click rise to its
// parent, while a canvas group switched off silences the parent's own handlers too.
TEST_F(EventSystemTest, NonInteractableButtonDoesNothingAndLooksDisabled) {
    GameObject& panel = Element("Panel", {600, 600});
    auto& panelProbe = panel.AddComponent<Probe>();
    GameObject& go = Element("Button", {300, 120}, {0, 0}, &panel);
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    Connection c = button.OnClick.Subscribe([&] { ++clicks; });

    button.SetInteractable(false);
    events->Click(go);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
    Canvas::UpdateAll();
    // Compares against plain white, so whichever tint marks the disabled state passes.
    EXPECT_NE(go.GetComponent<Image>()->Tint(), Color::Hex(0xffffff));
    // The button still covers the panel; the click passes up to it instead.
    EXPECT_EQ(panelProbe.clicks, 1);

    button.SetInteractable(true);
    auto& group = panel.AddComponent<CanvasGroup>();
    // The group sits on the panel itself, so both the button and the panel's probe fall silent and
    // the panel's count stays at 1.
    group.SetInteractable(false);
    events->Click(go);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(panelProbe.clicks, 1);

    group.SetInteractable(true);
    events->Click(go);
    EXPECT_EQ(clicks, 1);
    // The button used its click.
    EXPECT_EQ(panelProbe.clicks, 1);
}

TEST_F(EventSystemTest, DragBeginsAtTheThresholdAndStaysWithItsElement) {
    events->SetDragThreshold(20.0f);
    GameObject& go = Element("Pad", {200, 200});
    auto& probe = go.AddComponent<Probe>();
    Vector2 c = EventSystem::CenterOf(go);

    events->PointerDown(0, c);
    // A move of 19.9 is short of the threshold of 20, so the press still ends as a click.
    events->PointerMove(0, c + Vector2(19.9f, 0));
    events->PointerUp(0, c + Vector2(19.9f, 0));
    EXPECT_EQ(probe.begins, 0);
    EXPECT_EQ(probe.clicks, 1);

    events->PointerDown(0, c);
    // Exactly 20 is enough. The move that crosses the threshold delivers the begin and the first
    // drag together.
    events->PointerMove(0, c + Vector2(0, 20));
    EXPECT_EQ(probe.begins, 1);
    EXPECT_EQ(probe.drags, 1);
    // Far outside the element the drag still goes to it.
    events->PointerMove(0, c + Vector2(700, 700));
    EXPECT_EQ(probe.drags, 2);
    EXPECT_EQ(probe.lastDragPosition, c + Vector2(700, 700));
    // Back on the starting point, so the release is over the pressed element and the drag is the
    // one thing that prevents a click.
    events->PointerMove(0, c);
    events->PointerUp(0, c);
    EXPECT_EQ(probe.ends, 1);
    // A drag is no click, even released where it started.
    EXPECT_EQ(probe.clicks, 1);
}

TEST_F(EventSystemTest, UsedEventDoesNotReachTheElementBelow) {
    GameObject& parent = Element("Parent", {600, 600});
    auto& below = parent.AddComponent<Probe>();
    GameObject& child = Element("Child", {200, 200}, {0, 0}, &parent);
    auto& above = child.AddComponent<Probe>();

    // Nobody uses the events yet, so the child and then its parent receive both the press and the
    // click.
    events->Click(child);
    EXPECT_EQ(above.down, 1);
    EXPECT_EQ(below.down, 1);
    EXPECT_EQ(above.clicks, 1);
    EXPECT_EQ(below.clicks, 1);

    // From here the child uses what it gets; the parent's counters must stay at the 1 from the
    // first click.
    above.use = true;
    events->Click(child);
    EXPECT_EQ(above.down, 2);
    EXPECT_EQ(below.down, 1);
    EXPECT_EQ(above.up, 2);
    EXPECT_EQ(below.up, 1);
    EXPECT_EQ(below.clicks, 1);
}

TEST_F(EventSystemTest, ClickNeedsReleaseOverTheSameElement) {
    GameObject& a = Element("A", {200, 200}, {-300, 0});
    GameObject& b = Element("B", {200, 200}, {300, 0});
    auto& pa = a.AddComponent<Probe>();
    auto& pb = b.AddComponent<Probe>();
    // The pointer travels 600 units from A to B. With a threshold far above that no drag can
    // start, so the missing click is due to the release being elsewhere.
    events->SetDragThreshold(10000.0f);
    events->PointerDown(0, EventSystem::CenterOf(a));
    events->PointerUp(0, EventSystem::CenterOf(b));
    EXPECT_EQ(pa.down, 1);
    // The release goes to the element that took the press, although the pointer is over another
    // one by then.
    EXPECT_EQ(pa.up, 1);
    EXPECT_EQ(pa.clicks + pb.clicks + pb.down, 0);
}

// Makes no pointer calls on the event system: the press and the release are found by the ticks in
// the Input state.
TEST_F(EventSystemTest, FramesReadTheInputState) {
    GameObject& go = Element("Button", {300, 120});
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    Connection c = button.OnClick.Subscribe([&] { ++clicks; });
    Vector2 at = EventSystem::CenterOf(go);
    Input::BeginFrame();
    Input::PointerDown(0, at);
    eng.Tick(1.0f / 60.0f);
    Input::BeginFrame();
    Input::PointerUp(0, at);
    eng.Tick(1.0f / 60.0f);
    // An idle frame after the release shows that the click is not delivered twice.
    Input::BeginFrame();
    eng.Tick(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, FingersSeenLateStillPressAndFingersHeldWhileOffStayDeaf) {
    GameObject& go = Element("Button", {300, 120});
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    Connection c = button.OnClick.Subscribe([&] { ++clicks; });
    Vector2 at = EventSystem::CenterOf(go);
    // One whole frame: clear the last frame's input, apply the given input, let the engine read
    // it. An empty lambda is a frame in which held fingers merely stay down.
    auto frame = [&](auto input) {
        Input::BeginFrame();
        input();
        eng.Tick(1.0f / 60.0f);
    };
    // The window layer started a new input frame before the UI read the press: it is stationary.
    Input::PointerDown(0, at);
    frame([] {});
    frame([&] { Input::PointerUp(0, at); });
    frame([] {});
    EXPECT_EQ(clicks, 1);

    events->SetEnabled(false);
    // Finger 1 goes down while the system is off and is still held when it returns. Taking it for
    // a late press, as with finger 0 above, would turn its release into a click.
    frame([&] { Input::PointerDown(1, at); });
    events->SetEnabled(true);
    frame([] {});
    frame([&] { Input::PointerUp(1, at); });
    frame([] {});
    EXPECT_EQ(clicks, 1);
    // Once lifted, the finger counts again.
    frame([&] { Input::PointerDown(1, at); });
    frame([&] { Input::PointerUp(1, at); });
    frame([] {});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ScrollViewDragsContentWithinRangeAndClipsHits) {
    GameObject& view = Element("View", {400, 400});
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.SetHorizontal(false);
    scroll.SetInertia(false);
    GameObject& content = Element("Content", {400, 0}, {0, 0}, &view, false);
    // Anchors and pivot on the top edge make the content hang from the top of the view and grow
    // downwards, so offset 0 shows the first row.
    Rt(content).SetAnchors({0, 1}, {1, 1});
    Rt(content).SetPivot({0.5f, 1});
    Rt(content).SetSizeDelta({0, 0});
    auto& layout = content.AddComponent<VerticalLayoutGroup>();
    // The content starts with no height and takes that of its rows: 10 x 100 = 1000.
    layout.SetFitContent(true);
    // Row heights stay at 100, while the width, given as 0, is filled in by the group.
    layout.SetControlChildSize(false, true);
    std::vector<GameObject*> rows;
    for (int i = 0; i < 10; ++i) {
        GameObject& row = Element("Row" + std::to_string(i), {0, 100}, {0, 0}, &content);
        // The buttons make the rows handle presses themselves; a drag that starts on one must
        // still reach the scroll view above it.
        row.AddComponent<Button>();
        rows.push_back(&row);
    }
    scroll.SetContent(&Rt(content));
    // The layout has to run before sizes and hits are read, as the content height comes from it.
    Canvas::UpdateAll();
    EXPECT_NEAR(Rt(content).Size().y, 1000.0f, 0.01f);
    // Row 5 is below the viewport: clipped, not hit.
    EXPECT_NE(events->RaycastTop(EventSystem::CenterOf(*rows[5])), rows[5]);

    // Moving 300 up shows the stretch from 300 to 700 of the content, which contains row 5 at 500
    // to 600.
    events->Drag(*rows[1], {0, 300});
    Canvas::UpdateAll();
    EXPECT_NEAR(scroll.ContentOffset().y, 300.0f, 0.01f);
    EXPECT_EQ(events->RaycastTop(EventSystem::CenterOf(*rows[5])), rows[5]);
    // Dragging far past the end stops at the last row.
    events->Drag(*rows[5], {0, 5000});
    // The furthest offset is content minus view, 1000 - 400 = 600.
    EXPECT_NEAR(scroll.ContentOffset().y, 600.0f, 0.01f);
    // Normalized y runs against the offset: 0 is the end of the list and 1 the top.
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.0f, 1e-4f);
    scroll.SetNormalizedPosition({0, 1});
    EXPECT_NEAR(scroll.ContentOffset().y, 0.0f, 0.01f);
}

}
