#include "engine/gfx/RenderQuality.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::gfx::RenderQuality;

constexpr double BUDGET = 1.0 / 60.0;

// Feeds the warm-up and then `windows` full windows of frames of `seconds`; answers how many
// frames changed the choice.
int Feed(RenderQuality& q, double seconds, int windows) {
    int changes = 0;
    for (int i = 0; i < RenderQuality::WARM_UP_FRAMES + windows * RenderQuality::WINDOW_FRAMES; ++i) {
        changes += q.AddFrame(seconds, BUDGET) ? 1 : 0;
    }
    return changes;
}

// Feeds `windows` full windows of frames of `seconds` after the warm-up is over.
int FeedWindows(RenderQuality& q, double seconds, int windows) {
    int changes = 0;
    for (int i = 0; i < windows * RenderQuality::WINDOW_FRAMES; ++i) {
        changes += q.AddFrame(seconds, BUDGET) ? 1 : 0;
    }
    return changes;
}

// A machine whose frame costs `full` seconds at full quality, a third less without multisampling and
// in proportion to the pixels drawn: every step down pays.
double PixelBound(const RenderQuality& q, double full) {
    return full * (q.Samples() > 0 ? 1.0 : 0.7) * double(q.Scale()) * double(q.Scale());
}

// Feeds `windows` windows (after the warm-up) of the machine above; answers the changes.
int FeedPixelBound(RenderQuality& q, double full, int windows, bool warmUp = true) {
    int changes = 0;
    const int frames = (warmUp ? RenderQuality::WARM_UP_FRAMES : 0) + windows * RenderQuality::WINDOW_FRAMES;
    for (int i = 0; i < frames; ++i) {
        changes += q.AddFrame(PixelBound(q, full), BUDGET) ? 1 : 0;
    }
    return changes;
}

TEST(RenderQuality, StartsFromTheKindOfRenderer) {
    struct Case {
        const char* renderer;
        bool software;
        int samples;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, 0},
        {"softpipe", true, 0},
        {"Software Rasterizer", true, 0},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false, RenderQuality::GPU_SAMPLES},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, RenderQuality::GPU_SAMPLES},
        {"", false, RenderQuality::GPU_SAMPLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        RenderQuality q(c.renderer, -1, 0.0f);
        EXPECT_EQ(RenderQuality::IsSoftwareRenderer(c.renderer), c.software);
        EXPECT_EQ(q.Samples(), c.samples);
        EXPECT_FLOAT_EQ(q.Scale(), 1.0f);
    }
}

TEST(RenderQuality, SlowFramesDropTheSamplesFirstThenStepTheScaleDownToTheFloor) {
    RenderQuality q("Some GPU", -1, 0.0f);
    const double full = BUDGET * 6.0;
    EXPECT_EQ(FeedPixelBound(q, full, 1), 1);
    EXPECT_EQ(q.Samples(), 0);
    EXPECT_FLOAT_EQ(q.Scale(), 1.0f);
    for (std::size_t step = 1; step < RenderQuality::SCALE_STEPS.size(); ++step) {
        for (int i = 0; i < RenderQuality::WINDOW_FRAMES - 1; ++i) {
            EXPECT_FALSE(q.AddFrame(PixelBound(q, full), BUDGET));
        }
        EXPECT_TRUE(q.AddFrame(PixelBound(q, full), BUDGET));
        EXPECT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS[step]);
    }
    // At the floor nothing is left to give up.
    EXPECT_EQ(FeedPixelBound(q, full, 3, false), 0);
    EXPECT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS.back());
}

TEST(RenderQuality, AStepDownThatSavesNothingIsTakenBackAndNotTriedAgain) {
    // A renderer whose frame is in its triangles, not its pixels: the smaller picture (plus its
    // upscale) is no faster, so it goes back to full resolution and stays there.
    RenderQuality q("Some GPU", 0, 0.0f);
    EXPECT_EQ(Feed(q, BUDGET * 2.0, 1), 1);
    EXPECT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS[1]);
    EXPECT_EQ(FeedWindows(q, BUDGET * 2.0, 1), 1);
    EXPECT_FLOAT_EQ(q.Scale(), 1.0f);
    EXPECT_EQ(FeedWindows(q, BUDGET * 2.0, 10), 0);
    EXPECT_FLOAT_EQ(q.Scale(), 1.0f);

    // On a GPU whose frame the samples do not slow, they are kept for their smooth edges, and the
    // scale is tried next.
    RenderQuality gpu("Some GPU", -1, 0.0f);
    EXPECT_EQ(Feed(gpu, BUDGET * 2.0, 1), 1);
    EXPECT_EQ(gpu.Samples(), 0);
    EXPECT_EQ(FeedWindows(gpu, BUDGET * 2.0, 1), 1);
    EXPECT_EQ(gpu.Samples(), RenderQuality::GPU_SAMPLES);
    EXPECT_EQ(FeedWindows(gpu, BUDGET * 2.0, 1), 1);
    EXPECT_EQ(gpu.Samples(), RenderQuality::GPU_SAMPLES);
    EXPECT_FLOAT_EQ(gpu.Scale(), RenderQuality::SCALE_STEPS[1]);
}

TEST(RenderQuality, FramesWithinTheBudgetAndShortStallsKeepTheQuality) {
    RenderQuality q("Some GPU", -1, 0.0f);
    EXPECT_EQ(Feed(q, BUDGET, 4), 0);
    // A stall in one frame of twenty is a hitch, not a machine too slow for the picture.
    for (int i = 0; i < RenderQuality::WINDOW_FRAMES * 3; ++i) {
        EXPECT_FALSE(q.AddFrame(i % 20 == 0 ? 0.2 : BUDGET, BUDGET));
    }
    // Nor do slow frames during the warm-up (loading, first uploads).
    RenderQuality loading("Some GPU", -1, 0.0f);
    for (int i = 0; i < RenderQuality::WARM_UP_FRAMES; ++i) {
        EXPECT_FALSE(loading.AddFrame(1.0, BUDGET));
    }
    EXPECT_EQ(loading.Samples(), RenderQuality::GPU_SAMPLES);
}

TEST(RenderQuality, FrequentHitchesLowerTheQualityEvenWithAGoodMedian) {
    RenderQuality q("Some GPU", -1, 0.0f);
    int changes = 0;
    for (int i = 0; i < RenderQuality::WARM_UP_FRAMES + RenderQuality::WINDOW_FRAMES; ++i) {
        // One frame in five takes three budgets: the median is on time, the 90th percentile is not.
        changes += q.AddFrame(i % 5 == 0 ? BUDGET * 3.0 : BUDGET * 0.8, BUDGET) ? 1 : 0;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(q.Samples(), 0);
}

TEST(RenderQuality, FastFramesClimbBackOneStepAtATimeScaleFirstSamplesLast) {
    RenderQuality q("Some GPU", -1, 0.0f);
    EXPECT_EQ(FeedPixelBound(q, BUDGET * 6.0, int(RenderQuality::SCALE_STEPS.size())),
              int(RenderQuality::SCALE_STEPS.size()));
    ASSERT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS.back());
    ASSERT_EQ(q.Samples(), 0);
    // Frames on time but not well inside the budget hold the level.
    EXPECT_EQ(FeedWindows(q, BUDGET * 0.9, RenderQuality::CLIMB_WINDOWS * 2), 0);
    auto climb = [&] {
        for (int w = 1; w < RenderQuality::CLIMB_WINDOWS; ++w) {
            for (int i = 0; i < RenderQuality::WINDOW_FRAMES; ++i) {
                EXPECT_FALSE(q.AddFrame(BUDGET * 0.5, BUDGET));
            }
        }
        for (int i = 0; i < RenderQuality::WINDOW_FRAMES - 1; ++i) {
            EXPECT_FALSE(q.AddFrame(BUDGET * 0.5, BUDGET));
        }
        EXPECT_TRUE(q.AddFrame(BUDGET * 0.5, BUDGET));
    };
    for (std::size_t step = RenderQuality::SCALE_STEPS.size() - 1; step > 0; --step) {
        SCOPED_TRACE(step);
        climb();
        EXPECT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS[step - 1]);
        EXPECT_EQ(q.Samples(), 0);
    }
    climb();
    EXPECT_EQ(q.Samples(), RenderQuality::GPU_SAMPLES);
    // Back at the start nothing is left to climb to.
    EXPECT_EQ(FeedWindows(q, BUDGET * 0.5, RenderQuality::CLIMB_WINDOWS * 3), 0);
}

TEST(RenderQuality, AMachineOnTheEdgeSettlesInsteadOfPumping) {
    // Full resolution misses the budget, the next step down is well inside it.
    RenderQuality q("Some GPU", 0, 0.0f);
    const auto frame = [&] { return BUDGET * (q.Scale() >= 1.0f ? 1.3 : 0.6); };
    int changes = 0;
    int windowsOverBudget = 0;
    const int windows = 400;
    for (int i = 0; i < RenderQuality::WARM_UP_FRAMES + windows * RenderQuality::WINDOW_FRAMES; ++i) {
        if (i >= RenderQuality::WARM_UP_FRAMES &&
            (i - RenderQuality::WARM_UP_FRAMES) % RenderQuality::WINDOW_FRAMES == 0) {
            windowsOverBudget += q.Scale() >= 1.0f ? 1 : 0;
        }
        changes += q.AddFrame(frame(), BUDGET) ? 1 : 0;
    }
    // Each failed climb doubles the wait for the next: 5, 10, 20, 40, 80, then every 80 windows.
    EXPECT_EQ(q.ClimbWindows(), RenderQuality::MAX_CLIMB_WINDOWS);
    EXPECT_LE(changes, 15);
    EXPECT_LE(windowsOverBudget, windows / 40);
    EXPECT_FLOAT_EQ(q.Scale(), RenderQuality::SCALE_STEPS[1]);
}

TEST(RenderQuality, ASoftwareRendererKeepsFullResolutionUnlessTheScaleIsSet) {
    // There the scaled pass must be finished before its upscale, which stalls the frame more than
    // the fewer pixels save; slow frames leave the choice alone.
    RenderQuality q("llvmpipe (LLVM 15.0.6, 256 bits)", -1, 0.0f);
    EXPECT_EQ(FeedPixelBound(q, BUDGET * 6.0, 4), 0);
    EXPECT_FLOAT_EQ(q.Scale(), 1.0f);
    EXPECT_NE(q.Describe().find("full resolution"), std::string::npos) << q.Describe();
    RenderQuality pinned("llvmpipe", -1, 0.75f);
    EXPECT_FLOAT_EQ(pinned.Scale(), 0.75f);
}

TEST(RenderQuality, PinnedValuesStayWhateverTheFrameTime) {
    RenderQuality both("llvmpipe", 4, 0.9f);
    EXPECT_EQ(Feed(both, 0.5, 6), 0);
    EXPECT_EQ(both.Samples(), 4);
    EXPECT_FLOAT_EQ(both.Scale(), 0.9f);

    // Pinned samples leave the scale to adapt, and the other way round.
    RenderQuality samplesOnly("Some GPU", 2, 0.0f);
    EXPECT_EQ(Feed(samplesOnly, 0.5, 1), 1);
    EXPECT_EQ(samplesOnly.Samples(), 2);
    EXPECT_FLOAT_EQ(samplesOnly.Scale(), RenderQuality::SCALE_STEPS[1]);

    RenderQuality scaleOnly("Some GPU", -1, 1.0f);
    EXPECT_EQ(FeedPixelBound(scaleOnly, 0.5, 3), 1);
    EXPECT_EQ(scaleOnly.Samples(), 0);
    EXPECT_FLOAT_EQ(scaleOnly.Scale(), 1.0f);

    // A pinned scale below the floor is raised to it; one above 1 is full resolution.
    EXPECT_FLOAT_EQ(RenderQuality("llvmpipe", -1, 0.1f).Scale(), RenderQuality::SCALE_STEPS.back());
    EXPECT_FLOAT_EQ(RenderQuality("llvmpipe", -1, 3.0f).Scale(), 1.0f);
}

TEST(RenderQuality, DescribesTheChoiceAndItsOrigin) {
    const std::string text = RenderQuality("llvmpipe", -1, 0.75f).Describe();
    EXPECT_NE(text.find("0 samples"), std::string::npos) << text;
    EXPECT_NE(text.find("render scale 0.75"), std::string::npos) << text;
    EXPECT_NE(text.find("software renderer"), std::string::npos) << text;
    EXPECT_NE(text.find("samples chosen, scale set"), std::string::npos) << text;
}

}
