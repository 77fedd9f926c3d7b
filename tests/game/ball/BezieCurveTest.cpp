/*
 * Checks the quadratic curve of a kick: its points are found from offsets relative to the ball,
 * and its length is summed over steps in the ground plane.
 */
#include "ball/BezieCurve.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {

TEST(BezieCurveTest, PointsFollowTheQuadraticFromTheBall) {
    const BezieCurve curve{Vector3(2.0f, 0.0f, 4.0f), Vector3(0.0f, 0.0f, 8.0f), 1.0f};
    const Vector3 origin(1.0f, 0.5f, 1.0f);
    const Vector3 start = curve.PointAt(origin, 0.0f);
    const Vector3 middle = curve.PointAt(origin, 0.5f);
    const Vector3 end = curve.PointAt(origin, 1.0f);
    EXPECT_EQ(start, origin);
    // 0.25 P0 + 0.5 P1 + 0.25 P2 with P1 = (3, 0.5, 5), P2 = (1, 0.5, 9).
    EXPECT_FLOAT_EQ(middle.x, 2.0f);
    EXPECT_FLOAT_EQ(middle.y, 0.5f);
    EXPECT_FLOAT_EQ(middle.z, 5.0f);
    EXPECT_FLOAT_EQ(end.x, 1.0f);
    EXPECT_FLOAT_EQ(end.z, 9.0f);
}

TEST(BezieCurveTest, HorizontalLengthSumsWholeStepsInThePlane) {
    // With P1 halfway, B(t) moves evenly: z = 10 t, while the height is ignored.
    const Vector3 p0(0.0f, 0.0f, 0.0f);
    const Vector3 p1(0.0f, 7.0f, 5.0f);
    const Vector3 p2(0.0f, -3.0f, 10.0f);
    struct Case {
        float step;
        float length;
    };
    // Steps that do not fit whole are dropped: 0.3 reaches t = 0.9 and measures 9 of the 10, and
    // 1.5 fits no step at all. A step of zero or less gives 0, as it would make no headway along
    // the curve.
    for (const Case& c : {Case{0.25f, 10.0f}, Case{0.3f, 9.0f}, Case{1.0f, 10.0f}, Case{1.5f, 0.0f},
                          Case{0.0f, 0.0f}, Case{-0.1f, 0.0f}}) {
        EXPECT_NEAR(BezieCurve::HorizontalLength(p0, p1, p2, c.step), c.length, 1e-4f) << c.step;
    }
}

TEST(BezieCurveTest, HorizontalLengthOfABentCurveApproachesItsArc) {
    const BezieCurve bent{Vector3(-4.0f, 0.0f, 6.0f), Vector3(-2.0f, 0.0f, 12.0f), 1.0f};
    const float fine = bent.HorizontalLength(Vector3(3.0f, 1.0f, -2.0f), 0.0005f);
    const float coarse = bent.HorizontalLength(Vector3(0.0f), 0.02f);
    // The arc must be longer than the straight line between its ends and shorter than the path
    // over the control point, here about 12.17 and 13.54. The two calls use different origins
    // because the length depends on the offsets alone.
    EXPECT_GT(fine, std::hypot(2.0f, 12.0f));
    EXPECT_LT(fine, std::hypot(4.0f, 6.0f) + std::hypot(2.0f, 6.0f));
    EXPECT_NEAR(coarse, fine, 0.01f);
    EXPECT_FLOAT_EQ(BezieCurve{}.HorizontalLength(Vector3(5.0f), 0.02f), 0.0f);
}

}
