/*
 * Checks how a finger's swipe becomes the curve of a kick. The fixture puts BezieControll on one
 * large drag surface, feeds pointer events through the EventSystem and records what the control's
 * static events report in a single list of notes. The control shapes its curve from the offset
 * between the drag's start and the finger; the tests then compare the order of the notes and the
 * curves they carry. A test that checks the sequence of a second swipe has to start it with an
 * empty list.
 */
#include "ball/BezieControll.h"

#include "common/TouchManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;
using test_support::ExpectNear;

namespace {

// Sets the size and leaves the rest at its defaults. The expected values below rely on such a term
// growing in proportion to the swipe: at 0.4 of the maximum offset a size of 2 gives 0.8, at the
// maximum or beyond it the full 2.
PointCoordinateAddiction Linear(float maxOffset) {
    PointCoordinateAddiction a;
    a.maxOffset = maxOffset;
    return a;
}

// Linear responses with distinct sizes, so each term of a shaped curve can be told apart.
BezieControllSettings TestSettings() {
    BezieControllSettings s;
    s.bezieCurve = {Vector3(1.0f, 2.0f, 3.0f), Vector3(-1.0f, 4.0f, 5.0f), 0.7f};
    s.bonusLevelBezieCurve = {Vector3(0.0f, 0.0f, 10.0f), Vector3(2.0f, 0.0f, 20.0f), 2.0f};
    s.maxXOffset = 0.5f;
    s.maxYOffset = 0.25f;
    s.minOffset = 0.1f;
    s.x2 = Linear(2.0f);
    s.z2 = Linear(3.0f);
    s.x3 = Linear(4.0f);
    s.z3 = Linear(5.0f);
    s.x2Angle = Linear(6.0f);
    s.z2Angle = Linear(7.0f);
    s.x3Angle = Linear(8.0f);
    s.z3Angle = Linear(9.0f);
    return s;
}

// A 1000 × 2000 screen covered by a drag surface; swipes go through the event system. Every swipe
// presses at (500, 400) and begins its drag at (500, 420), the normalised point (0.5, 0.21).
class BezieControllTest : public ::testing::Test {
protected:
    struct Note {
        std::string what;
        bool available = false;
        BezieControll::CurvePtr curve;
    };

    BezieControllTest() {
        engine::Log::SetConsole(false);
        engine::Screen::SetSize(1000, 2000);
        engine::Screen::SetDpiScale(1.0f);
        engine::Input::Reset();
        events = &eng.AddSystem<engine::ui::EventSystem>();
        engine::ui::Canvas& canvas = engine::ui::Canvas::Create("Canvas");
        surface = &engine::GameObject::Create("KickSurface");
        surface->GetTransform().SetParent(&canvas.GetTransform(), false);
        engine::ui::RectTransform::Of(*surface).SetSizeDelta(Vector2(8000.0f, 8000.0f));
        surface->AddComponent<engine::ui::Image>();
        // The component is added and given its settings while the object is inactive, so it starts
        // with the test's numbers. The last test shows the other path: on an active object with no
        // settings given, it reads the tuning file.
        surface->SetActive(false);
        control = &surface->AddComponent<BezieControll>();
        control->SetSettings(TestSettings());
        surface->SetActive(true);
        connections += BezieControll::OnBallDrag.Subscribe([this](bool ok, BezieControll::CurvePtr c) {
            notes.push_back({"drag", ok, std::move(c)});
        });
        connections += BezieControll::OnShot.Subscribe([this](bool ok, BezieControll::CurvePtr c) {
            notes.push_back({"shot", ok, std::move(c)});
        });
        connections += BezieControll::OnAimingAborted.Subscribe([this] {
            notes.push_back({"aborted", false, {}});
        });
    }
    ~BezieControllTest() override {
        // Screen size and console logging are global and would carry over into later tests of the
        // same process. They go to fixed values here, not to whatever was set before.
        engine::Screen::SetSize(720, 1280);
        engine::Log::SetConsole(true);
    }

    // The 20 pixel move is long enough to turn the press into a drag; the moves of 5 and 7 pixels
    // in the tests below are not. It leaves one drag note marked unavailable, as the finger has no
    // offset from the start yet.
    void Begin() {
        events->PointerDown(0, Vector2(500.0f, 400.0f));
        events->PointerMove(0, Vector2(500.0f, 420.0f));
    }
    void Swipe(const Vector2& to) {
        Begin();
        events->PointerMove(0, to);
        events->PointerUp(0, to);
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const Note& n : notes) {
            out.push_back(n.what + (n.what == "aborted" ? "" : (n.available ? ":1" : ":0")));
        }
        return out;
    }
    // Searches from the newest note back. With no match the test is marked failed and a static
    // empty note is returned, so the reference stays valid and its curve is null. A found
    // reference points into the notes and does not outlive a clear.
    const Note& Last(const std::string& what) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
            if (it->what == what) {
                return *it;
            }
        }
        static const Note none;
        ADD_FAILURE() << "no " << what;
        return none;
    }

    engine::Engine eng;
    engine::ui::EventSystem* events = nullptr;
    engine::GameObject* surface = nullptr;
    BezieControll* control = nullptr;
    engine::Connections connections;
    std::vector<Note> notes;
};

using Strings = std::vector<std::string>;

// BeginDrag is called directly, after a 5 pixel move that is still a mere press. The start point
// is kept as a share of the screen: 500 / 1000 and 420 / 2000. The zeroed z holds for this first
// curve; a long enough move shapes z from the settings again.
TEST_F(BezieControllTest, DragStartKeepsTheBaseXAndHeightAndZeroesTheRest) {
    events->PointerDown(0, Vector2(500.0f, 400.0f));
    events->PointerMove(0, Vector2(500.0f, 405.0f));
    EXPECT_FALSE(control->IsDragStarted());
    notes.clear();
    control->BeginDrag(Vector2(500.0f, 420.0f));
    ASSERT_TRUE(control->CurrentBezieCurve());
    EXPECT_EQ(control->BeginDragPoint(), Vector2(0.5f, 0.21f));
    ExpectNear(control->CurrentBezieCurve()->offsetForSecond, Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(control->CurrentBezieCurve()->offsetForThird, Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(control->CurrentBezieCurve()->yOffsetEnd, 0.7f);
}

struct SwipeCase {
    const char* name;
    Vector2 to;
    Vector3 second;
    Vector3 third;
};

// The first row in numbers: the second offset shifts by 0.4 * 2 + 0.6 * 6 = 4.4 in x and 0.4 * 3 +
// 0.6 * 7 = 5.4 in z, so the base (1, 2, 3) becomes (1 - 4.4, 0, 3 + 5.4). A swipe to the left
// adds the 4.4 instead, giving 5.4. Down and up agree because the size of the vertical offset
// counts, not its sign.
TEST_F(BezieControllTest, SwipesShapeTheCurveAsComputedByHand) {
    // d = (0.2, 0.15): fx = 0.4, fy = 0.6. Straight down d = (0, -0.21): fx = 0, fy = 0.84, side +1.
    // Beyond both maxima fx = fy = 1.
    const SwipeCase cases[] = {
        {"right", Vector2(700.0f, 720.0f), Vector3(-3.4f, 0.0f, 8.4f), Vector3(-7.4f, 0.0f, 12.4f)},
        {"left", Vector2(300.0f, 720.0f), Vector3(5.4f, 0.0f, 8.4f), Vector3(5.4f, 0.0f, 12.4f)},
        {"down", Vector2(500.0f, 0.0f), Vector3(-4.04f, 0.0f, 8.88f), Vector3(-7.72f, 0.0f, 12.56f)},
        {"up", Vector2(500.0f, 840.0f), Vector3(-4.04f, 0.0f, 8.88f), Vector3(-7.72f, 0.0f, 12.56f)},
        {"saturated", Vector2(1000.0f, 1920.0f), Vector3(-7.0f, 0.0f, 13.0f), Vector3(-13.0f, 0.0f, 19.0f)},
        {"far beyond", Vector2(4000.0f, -3000.0f), Vector3(-7.0f, 0.0f, 13.0f), Vector3(-13.0f, 0.0f, 19.0f)},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        Swipe(c.to);
        EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:1", "shot:1"}));
        const Note& shot = Last("shot");
        ASSERT_TRUE(shot.curve);
        // The same object, not an equal copy: what was aimed is what gets kicked.
        EXPECT_EQ(shot.curve, Last("drag").curve);
        ExpectNear(shot.curve->offsetForSecond, c.second);
        ExpectNear(shot.curve->offsetForThird, c.third);
        EXPECT_FLOAT_EQ(shot.curve->yOffsetEnd, 0.7f);
        EXPECT_FALSE(control->IsDragStarted());
    }
}

// The offset (0.05, 0.015) is about 0.052 long, under the minimum of 0.1. The curve is then the
// base again with its heights 2 and 4, which a shaped curve has at zero. The shot is still
// reported, marked unavailable, before the abort.
TEST_F(BezieControllTest, ShortSwipeRestoresTheBaseCurveAndAbortsAiming) {
    Swipe(Vector2(550.0f, 450.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:0", "shot:0", "aborted"}));
    const Note& shot = Last("shot");
    ASSERT_TRUE(shot.curve);
    ExpectNear(shot.curve->offsetForSecond, Vector3(1.0f, 2.0f, 3.0f));
    ExpectNear(shot.curve->offsetForThird, Vector3(-1.0f, 4.0f, 5.0f));
}

// The release lies (0.02, 0.01) from the start, about 0.022 long, so the shot is refused although
// the drag before it was available. The curve keeps the shape of that last drag.
TEST_F(BezieControllTest, ReleaseDecidesOnItsOwnPositionWithoutReshaping) {
    Begin();
    events->PointerMove(0, Vector2(700.0f, 720.0f));
    events->PointerUp(0, Vector2(520.0f, 440.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:1", "shot:0", "aborted"}));
    ExpectNear(Last("shot").curve->offsetForSecond, Vector3(-3.4f, 0.0f, 8.4f));
}

TEST_F(BezieControllTest, ATouchThatNeverBecomesADragReportsNothing) {
    events->PointerDown(0, Vector2(500.0f, 400.0f));
    events->PointerMove(0, Vector2(505.0f, 405.0f));
    events->PointerUp(0, Vector2(505.0f, 405.0f));
    control->EndDrag(Vector2(900.0f, 900.0f));
    EXPECT_TRUE(notes.empty());
}

// With both maxima at 0.05 the drag is clamped to (0.05, 0.05), about 0.07 long and under the
// minimum of 0.1. The release measures the unclamped offset, 0.25 long, and shoots. Both factors
// are 1 here, so the full sizes 2 + 6 and 3 + 7 apply.
TEST_F(BezieControllTest, ClampedDragBelowTheMinimumAimsFalseWhileTheReleaseShoots) {
    BezieControllSettings s = TestSettings();
    s.maxXOffset = 0.05f;
    s.maxYOffset = 0.05f;
    control->SetSettings(s);
    Swipe(Vector2(700.0f, 720.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:0", "shot:1"}));
    ExpectNear(Last("shot").curve->offsetForSecond, Vector3(1.0f - 8.0f, 0.0f, 3.0f + 10.0f));
}

// The end height is copied once, when the drag begins, while the offsets are worked out from the
// current base as the finger moves. A bonus level arriving in between therefore changes the
// offsets but leaves the height at 0.7 until the next swipe.
TEST_F(BezieControllTest, NewLevelMidDragShapesFromTheNewBaseButKeepsTheCopiedHeight) {
    Begin();
    control->HandleLevelCreated(true);
    events->PointerMove(0, Vector2(700.0f, 720.0f));
    events->PointerUp(0, Vector2(700.0f, 720.0f));
    const Note& shot = Last("shot");
    ExpectNear(shot.curve->offsetForSecond, Vector3(0.0f - 4.4f, 0.0f, 10.0f + 5.4f));
    ExpectNear(shot.curve->offsetForThird, Vector3(2.0f - 6.4f, 0.0f, 20.0f + 7.4f));
    EXPECT_FLOAT_EQ(shot.curve->yOffsetEnd, 0.7f);

    notes.clear();
    Swipe(Vector2(550.0f, 450.0f));
    EXPECT_FLOAT_EQ(Last("shot").curve->yOffsetEnd, 2.0f);
    control->HandleLevelCreated(false);
    Swipe(Vector2(550.0f, 450.0f));
    ExpectNear(Last("shot").curve->offsetForThird, Vector3(-1.0f, 4.0f, 5.0f));
}

// A drag after the release, even with no begin before it, has to work on a new curve object. The
// pointer is copied out of the note because later events make the list grow.
TEST_F(BezieControllTest, AShotCurveIsNeverChangedByTheNextDrag) {
    Swipe(Vector2(700.0f, 720.0f));
    BezieControll::CurvePtr first = Last("shot").curve;
    control->Drag(Vector2(100.0f, 100.0f));
    EXPECT_NE(Last("drag").curve, first);
    Swipe(Vector2(300.0f, 500.0f));
    EXPECT_NE(Last("shot").curve, first);
    ExpectNear(first->offsetForSecond, Vector3(-3.4f, 0.0f, 8.4f));
}

TEST_F(BezieControllTest, TheScreenSizeIsReadOnce) {
    engine::Screen::SetSize(500, 500);
    EXPECT_EQ(control->Resolution(), Vector2(1000.0f, 2000.0f));
    Swipe(Vector2(700.0f, 720.0f));
    ExpectNear(Last("shot").curve->offsetForSecond, Vector3(-3.4f, 0.0f, 8.4f));
}

TEST_F(BezieControllTest, FingersOnTheScreenDriveTheSwipeThroughTheFrame) {
    // The pointer change is put in before the tick that reads it, and BeginFrame follows the tick
    // to open the next frame's input. One change a frame keeps press, drag start, move and release
    // apart.
    auto frame = [&] {
        eng.Tick(1.0f / 60.0f);
        engine::Input::BeginFrame();
    };
    engine::Input::PointerDown(0, Vector2(500.0f, 400.0f));
    frame();
    engine::Input::PointerMove(0, Vector2(500.0f, 420.0f));
    frame();
    engine::Input::PointerMove(0, Vector2(700.0f, 720.0f));
    frame();
    engine::Input::PointerUp(0, Vector2(700.0f, 720.0f));
    frame();
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:1", "shot:1"}));
    ExpectNear(Last("shot").curve->offsetForThird, Vector3(-7.4f, 0.0f, 12.4f));
}

TEST_F(BezieControllTest, NoSwipeArrivesWhileTheTouchGateIsClosed) {
    engine::GameObject::Create("Touch").AddComponent<TouchManager>();
    engine::GameObject& popup = engine::GameObject::Create("Popup");
    TouchManager::DisableInput(popup);
    Swipe(Vector2(700.0f, 720.0f));
    EXPECT_TRUE(notes.empty());
    TouchManager::EnableInput(popup);
    Swipe(Vector2(700.0f, 720.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:1", "shot:1"}));
}

// A drag cut off by the gate ends with neither a shot nor an abort, and it must leave nothing
// behind that would disturb the next full swipe.
TEST_F(BezieControllTest, GateClosingMidDragDropsTheSwipe) {
    engine::GameObject::Create("Touch").AddComponent<TouchManager>();
    engine::GameObject& screen = engine::GameObject::Create("Screen");
    Begin();
    TouchManager::DisableInput(screen);
    events->PointerMove(0, Vector2(700.0f, 720.0f));
    events->PointerUp(0, Vector2(700.0f, 720.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0"}));
    TouchManager::EnableInput(screen);
    notes.clear();
    Swipe(Vector2(300.0f, 720.0f));
    EXPECT_EQ(Sequence(), (Strings{"drag:0", "drag:1", "shot:1"}));
}

TEST(BezieControllSettingsFile, WithoutSettingsGivenTheTuningFileIsRead) {
    engine::Engine eng;
    BezieControll& control = engine::GameObject::Create("Kick").AddComponent<BezieControll>();
    ASSERT_NE(control.Settings(), nullptr);
    EXPECT_GT(control.Settings()->maxXOffset, 0.0f);
}

}
