/*
 * Plays a user working toggles, dropdowns, input fields and the factory-made controls, then checks
 * values, notifications and what is shown. Clicks, typed text and keys mostly go straight to the
 * fixture's event system, which passes them to the element hit or to the focused field. The last
 * test instead fills the Input state and ticks the engine, covering the path a real frame takes.
 * Elements are placed on a 1080 x 1920 canvas whose centre is the default position.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsCheck) {
    GameObject& go = Element("Vibration", {120, 120});
    auto& toggle = go.AddComponent<Toggle>();
    GameObject& check = Element("Check", {80, 80}, {0, 0}, &go);
    // The check lies over the middle of the toggle, so it must not be a raycast target or it would
    // be hit in the toggle's place.
    check.GetComponent<Image>()->SetRaycastTarget(false);
    toggle.SetCheckGraphic(check.GetComponent<Image>());
    std::vector<bool> seen;
    Connection c = toggle.OnValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(check.ActiveSelf());
    events->Click(go);
    events->Click(go);
    events->Click(go);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(check.ActiveSelf());
    // The second argument turns the notification off: the value and the check change while the
    // count of seen values stays at 3.
    toggle.SetIsOn(false, false);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(check.ActiveSelf());
}

TEST_F(ControlsTest, DropdownOpensListAndChoosesTheClickedItem) {
    GameObject& go = Element("Popups", {500, 100});
    auto& dropdown = go.AddComponent<Dropdown>();
    GameObject& label = Element("Label", {500, 100}, {0, 0}, &go, false);
    label.AddComponent<Text>();
    dropdown.SetOptions({"GameKey", "Prize", "BuyHuman", "GDPR", "RateUs"});
    // The label is never handed to the dropdown, yet it shows option 0 as soon as the options are
    // set, so the dropdown finds the text among its children.
    EXPECT_EQ(label.GetComponent<Text>()->GetText(), "GameKey");
    std::vector<int> seen;
    Connection c = dropdown.OnValueChanged.Subscribe([&](int v) { seen.push_back(v); });

    events->Click(go);
    ASSERT_TRUE(dropdown.IsExpanded());
    // List items are named after their index and option text; the index is what OnValueChanged
    // reports.
    GameObject* item = Canvas::FindElement("Item 3: GDPR");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(events->Click(*item));
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(seen, std::vector<int>{3});
    EXPECT_EQ(label.GetComponent<Text>()->GetText(), "GDPR");
    // Closing the list takes its items out of the search, so an item has to be looked up again
    // after each opening.
    EXPECT_EQ(Canvas::FindElement("Item 3: GDPR"), nullptr);

    // A click beside the open list closes it unchanged.
    events->Click(go);
    ASSERT_TRUE(dropdown.IsExpanded());
    events->PointerDown(0, {5, 5});
    events->PointerUp(0, {5, 5});
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 3);

    // Near the bottom of the screen the list opens upwards, staying on screen.
    Rt(go).SetAnchoredPosition({0, -900});
    events->Click(go);
    GameObject* list = Canvas::FindElement("Dropdown List");
    ASSERT_NE(list, nullptr);
    // Y grows upwards: the bottom of the list must be at or above the top edge of the control.
    EXPECT_GE(Rt(*list).ScreenRect().y, Rt(go).ScreenRect().y + Rt(go).ScreenRect().height);
    dropdown.Hide();

    std::string error;
    auto old = Log::SetObserver([&](Log::Kind, const std::string& line) { error = line; });
    // Five options make 0 to 4 the valid range. A value outside it is logged and the old value 3
    // stays.
    dropdown.SetValue(7);
    // Puts the former observer back before the test ends, as the lambda holds a reference to a
    // local string.
    Log::SetObserver(old);
    EXPECT_NE(error.find("no option 7"), std::string::npos);
    EXPECT_EQ(dropdown.Value(), 3);
}

TEST_F(ControlsTest, IntegerInputFieldKeepsOnlyAnInteger) {
    GameObject& go = Element("Coins", {400, 100});
    auto& field = go.AddComponent<InputField>();
    GameObject& label = Element("Text", {400, 100}, {0, 0}, &go, false);
    auto& text = label.AddComponent<Text>();
    field.SetTextComponent(&text);
    field.SetContentType(InputField::ContentType::IntegerNumber);
    std::vector<std::string> ended;
    Connection c = field.OnEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });

    // No field has the focus yet, so the typed text goes nowhere.
    events->SubmitText("5");
    EXPECT_EQ(field.GetText(), "");
    events->Click(go);
    EXPECT_TRUE(field.IsFocused());
    // Characters are filtered one by one rather than the whole text being refused: x and the point
    // drop out, the rest joins up to -125.
    events->SubmitText("-1x2.5");
    EXPECT_EQ(field.GetText(), "-125");
    // The bar is the caret. It is added to the shown text alone; GetText stays without it.
    EXPECT_EQ(text.GetText(), "-125|");
    events->SubmitKey(UiKey::Backspace);
    // Backspace leaves -12, and eight of the eleven nines are accepted. A ninth would give
    // -12999999999, which a 32-bit integer cannot hold.
    events->SubmitText("99999999999");
    EXPECT_EQ(field.GetText(), "-1299999999");
    events->SubmitKey(UiKey::Enter);
    EXPECT_FALSE(field.IsFocused());
    // Enter reports the finished text once; the edits before it raised no end event.
    EXPECT_EQ(ended, std::vector<std::string>{"-1299999999"});
    EXPECT_EQ(field.IntValue(), -1299999999);

    std::string error;
    auto old = Log::SetObserver([&](Log::Kind, const std::string& line) { error = line; });
    // Text set from code passes the same filter, but here the dropped characters are also logged.
    field.SetText("12ab");
    Log::SetObserver(old);
    EXPECT_EQ(field.GetText(), "12");
    EXPECT_NE(error.find("refused"), std::string::npos);

    // A press elsewhere ends the edit too.
    events->Click(go);
    events->PointerDown(0, {5, 5});
    events->PointerUp(0, {5, 5});
    EXPECT_FALSE(field.IsFocused());
    // One end from Enter and one from the press outside; the SetText call between them counted as
    // no edit.
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(ControlsTest, TextInputFieldHonoursTheCharacterLimit) {
    GameObject& go = Element("Name", {400, 100});
    auto& field = go.AddComponent<InputField>();
    field.SetCharacterLimit(4);
    events->Click(go);
    // The limit counts characters, not bytes: the four kept ones take six bytes in UTF-8, since ü
    // and ß need two each.
    events->SubmitText("Grüße!");
    EXPECT_EQ(field.GetText(), "Grüß");
    // Must remove both bytes of ß, or a broken sequence would be left at the end.
    events->SubmitKey(UiKey::Backspace);
    EXPECT_EQ(field.GetText(), "Grü");
}

TEST_F(ControlsTest, StyledControlsWorkByName) {
    GameObject& root = canvas->GetGameObject();
    Button& next = UiFactory::PillButton(root, "Next", "NEXT", UiFactory::ButtonStyle::Primary);
    Toggle& vibration = UiFactory::Switch(root, "Vibration", false);
    RectTransform::Of(vibration.GetGameObject()).SetAnchoredPosition({0, 400});
    int clicks = 0;
    // The lambda counts presses by reference, so clicks has to outlive the clicks sent below.
    Connection c = next.OnClick.Subscribe([&] { ++clicks; });
    // The caption and the shine over the face do not steal the press.
    EXPECT_TRUE(events->Click(*Canvas::FindElement("Next")));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events->Click(*Canvas::FindElement("Vibration")));
    EXPECT_TRUE(vibration.IsOn());
    // The switch shows its state through this element, which can be found while the switch is on
    // and no longer once it is off.
    EXPECT_NE(Canvas::FindElement("OnTrack"), nullptr);
    events->Click(*Canvas::FindElement("Vibration"));
    EXPECT_EQ(Canvas::FindElement("OnTrack"), nullptr);
}

}

TEST_F(ControlsTest, KeyboardTypingReachesTheFocusedFieldThroughTheFrame) {
    GameObject& go = Element("Name", {400, 100});
    auto& field = go.AddComponent<InputField>();
    GameObject& label = Element("Text", {400, 100}, {0, 0}, &go, false);
    auto& text = label.AddComponent<Text>();
    field.SetTextComponent(&text);
    events->Click(go);
    ASSERT_TRUE(field.IsFocused());
    // The order matters in each step: BeginFrame clears the last frame's input, the new input is
    // added, and Tick lets the UI read it.
    Input::BeginFrame();
    Input::AddTypedText("ab");
    // Two pieces typed in one frame are joined in order of arrival, giving abc.
    Input::AddTypedText("c");
    eng.Tick(1.0f / 60.0f);
    EXPECT_EQ(field.GetText(), "abc");
    Input::BeginFrame();
    Input::PressKey(Key::Backspace);
    eng.Tick(1.0f / 60.0f);
    EXPECT_EQ(field.GetText(), "ab");
    Input::BeginFrame();
    Input::PressKey(Key::Enter);
    eng.Tick(1.0f / 60.0f);
    EXPECT_FALSE(field.IsFocused());
    // Starts a frame without ticking, to look at the input state itself.
    Input::BeginFrame();
    EXPECT_TRUE(Input::TypedText().empty()) << "typed text lasts one frame";
}
