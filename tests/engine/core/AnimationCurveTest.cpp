/*
 * Checks curve evaluation and key editing, then the easing functions and their names. A key is
 * given as time, value, incoming slope and outgoing slope; between two keys the curve uses the
 * outgoing slope of the left one and the incoming slope of the right one. Expected values are
 * worked out by hand from the Hermite basis or the easing formulas, so they do not lean on the
 * code under test.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(AnimationCurveTest, HermiteSegmentsMatchHandComputedValuesAndClampOutside) {
    // Keys (1, 2) leaving with slope 3 and (3, 0) arriving with slope -1; the span is 2.
    const AnimationCurve curve({{1.0f, 2.0f, 0.0f, 3.0f}, {3.0f, 0.0f, -1.0f, 0.0f}});
    // s = 0.5: h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 -> 1 + 0.75 + 0 + 0.25.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 2.0f);
    // s = 0.25: h00 = 0.84375, h10 = 0.140625, h11 = -0.046875 -> 1.6875 + 0.84375 + 0.09375.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2.625f);
    // At a key the result is that key's value. Outside the keys the nearest value is held, and the
    // slopes do not extend the curve: -10 gives 2, not a point on the slope of 3.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-10.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(10.0f), 0.0f);
}

TEST(AnimationCurveTest, DefaultAndHelperCurves) {
    // A default curve is not empty: it is a straight ramp from (0, 0) to (1, 1), clamped at both
    // ends.
    const AnimationCurve ramp;
    EXPECT_FLOAT_EQ(ramp.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(2.0f), 1.0f);

    // Arguments run start time, start value, end time, end value: 10 + (0.5 / 2) * 10 = 12.5.
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0.0f, 10.0f, 2.0f, 20.0f).Evaluate(0.5f), 12.5f);
    // Flat tangents: h01(0.25) = -2/64 + 3/16.
    const AnimationCurve s = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 5.0f).Evaluate(0.3f), 5.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Empty().Evaluate(0.5f), 0.0f);

    // One key makes no segment, so its value holds on both sides; with no key at all the result is
    // 0.
    AnimationCurve single = AnimationCurve::Empty();
    single.AddKey(2.0f, 7.0f);
    EXPECT_FLOAT_EQ(single.Evaluate(-3.0f), 7.0f);
    EXPECT_FLOAT_EQ(single.Evaluate(9.0f), 7.0f);
}

TEST(AnimationCurveTest, KeysStaySortedAndPickTheirSegment) {
    AnimationCurve curve = AnimationCurve::Empty();
    // AddKey returns the index where the key ended up, so the second key also gets 0 by pushing
    // the first one back.
    EXPECT_EQ(curve.AddKey({2.0f, 20.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(curve.AddKey({0.0f, 0.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(curve.AddKey({1.0f, 10.0f, 0.0f, 0.0f}), 1);
    // Two keys may not share a time. The new one is refused with -1 and the old value of 10 stays,
    // which the evaluation at 1.25 relies on.
    EXPECT_EQ(curve.AddKey({1.0f, 99.0f, 0.0f, 0.0f}), -1);
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_FLOAT_EQ(curve[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve[2].time, 2.0f);
    // Second segment, flat tangents: 10 + 10 * h01(0.25).
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 11.5625f);

    // Moving a key past the others sorts it again: times 0, 1, 2 become 1, 2, 3 and the moved key
    // is now at index 2.
    EXPECT_EQ(curve.MoveKey(0, {3.0f, 30.0f, 0.0f, 0.0f}), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 1.0f);
    // An index out of range is ignored, so just the second call removes a key.
    curve.RemoveKey(7);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.Length(), 2u);

    // An infinite tangent holds the earlier key's value: a step.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
    // The loop relies on InOutBounce being the last enumerator with no gaps before it; an ease
    // added after it would not be covered here or in the name test.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
    }
}

// InOut eases squeeze the In form into the first half: InOutBounce at 0.25 is half of InBounce at
// 0.5, 0.234375 / 2 = 0.1171875. Results may leave the 0 to 1 range between the ends, as InBack
// and OutElastic show.
TEST(EaseTest, PennerFormulasAtHandPickedPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.1f, 1.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
}

TEST(EaseTest, NamesParseBothWaysAndUnknownNamesAreRefused) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    Ease out = Ease::InCubic;
    // Case does not matter, but the whole name must match. A refused name leaves the output alone,
    // so it still holds OutQuad at the end.
    EXPECT_TRUE(ParseEase("outquad", out));
    EXPECT_EQ(out, Ease::OutQuad);
    EXPECT_FALSE(ParseEase("OutQuadratic", out));
    EXPECT_FALSE(ParseEase("", out));
    EXPECT_EQ(out, Ease::OutQuad);
}
