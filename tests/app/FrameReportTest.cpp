/*
 * Checks the timing report through its text and through its percentile function. Each report test
 * fills a FrameReport with times in seconds, formats it once and searches the text for fragments
 * in milliseconds, so column spacing and rounding are part of what is tested. Start-up marks are
 * set apart from frames, and a mark that was not set must still be accounted for in the text. The
 * last test covers the command line switch that asks for the report.
 */
#include "app/FrameReport.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app::FrameReport;

TEST(FrameReport, PercentilesTakeTheNearestRank) {
    std::vector<double> hundred;
    // Filled from 100 down to 1, so a percentile taken without ordering the samples first would
    // fail.
    for (int i = 100; i >= 1; --i) {
        hundred.push_back(double(i));
    }
    struct Case {
        std::vector<double> samples;
        double q;
        double expected;
    };
    // The rank is q times the sample count, rounded up and kept between 1 and the count. Four
    // samples at 0.5 give rank 2, so the answer is the sample 2.0 and not the average 2.5. No
    // samples give 0, and a q of 2.0 gives the largest sample.
    const Case cases[] = {
        {{}, 0.5, 0.0},
        {{7.0}, 0.99, 7.0},
        {{3.0, 1.0, 2.0}, 0.5, 2.0},
        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0},
        {hundred, 0.5, 50.0},
        {hundred, 0.95, 95.0},
        {hundred, 0.99, 99.0},
        {hundred, 1.0, 100.0},
        {hundred, 0.0, 1.0},
        {hundred, 2.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples.size() << " samples, q " << c.q);
        EXPECT_DOUBLE_EQ(FrameReport::Percentile(c.samples, c.q), c.expected);
    }
}

TEST(FrameReport, PrintsEveryPartAndSaysWhichMarksWereNotReached) {
    FrameReport report;
    for (int i = 1; i <= 20; ++i) {
        // One slow frame in twenty shows in the tail, not in the median.
        const double drawing = i == 20 ? 0.030 : 0.004;
        // The order is whole frame, game logic, drawing, presentation; the first is the sum of the
        // other three.
        report.AddFrame({0.002 + drawing + 0.001, 0.002, drawing, 0.001});
    }
    report.SetFirstFrame(0.120);
    const std::string text = report.Format();
    EXPECT_NE(text.find("20 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("game logic       2.00 /    2.00 /    2.00"), std::string::npos) << text;
    // With 20 samples the single 30 ms frame holds rank 20 alone, so a 0.95 percentile (rank 19)
    // still reads 4.00 while a 0.99 one (19.8, rounded up to 20) reads 30.00.
    EXPECT_NE(text.find("drawing          4.00 /    4.00 /   30.00"), std::string::npos) << text;
    EXPECT_NE(text.find("presentation     1.00"), std::string::npos) << text;
    EXPECT_NE(text.find("first frame     120.0 ms after process start"), std::string::npos) << text;
    EXPECT_NE(text.find("input ready   not reached"), std::string::npos) << text;
    // With no frame of play, or only frames of play, there is no separate line for them.
    EXPECT_EQ(text.find("in play"), std::string::npos) << text;
}

TEST(FrameReport, StartUpMarksSayWhenInputWasDueAndHowMuchLaterItCame) {
    struct Case {
        const char* name;
        bool realTime;
        std::optional<double> configReady;
        bool timedOut;
        std::optional<double> inputReady;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    // The due time is config ready plus 2.0 s, and the extra wait is input ready minus that:
    // 2184.3 - 2180.0 gives +4.3 ms, and 2187.5 - 2200.0 gives -12.5 ms. Without real time no due
    // time is printed, even though both marks are set.
    const Case cases[] = {
        {"input a little after it was due",
         true,
         0.180,
         false,
         2.1843,
         {"config ready    180.0 ms after process start\n",
          "input due      2180.0 ms after process start (config ready + 2.0 s of bar and fade)",
          "input ready    2184.3 ms after process start", "extra wait       +4.3 ms"},
         {"ran out"}},
        // A tween counts the whole frame it is made in, so input may come up to a frame early.
        {"input a frame early", true, 0.200, false, 2.1875, {"extra wait      -12.5 ms"}, {}},
        {"the wait for the configuration ran out",
         true,
         5.130,
         true,
         7.131,
         {"config ready   5130.0 ms after process start (the wait for it ran out; its defaults hold)",
          "input due      7130.0 ms", "extra wait       +1.0 ms"},
         {}},
        {"no answer yet",
         true,
         std::nullopt,
         false,
         std::nullopt,
         {"config ready  not reached", "input ready   not reached"},
         {"input due", "extra wait"}},
        {"answered, input not taken yet",
         true,
         0.180,
         false,
         std::nullopt,
         {"input due      2180.0 ms", "input ready   not reached"},
         {"extra wait"}},
        {"a run of fixed steps",
         false,
         0.180,
         false,
         0.9,
         {"config ready  not timed: the frames step a fixed time", "input ready     900.0 ms"},
         {"input due", "extra wait"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReport report;
        report.SetRealTime(c.realTime);
        report.SetFirstFrame(0.130);
        // An empty optional leaves its setter uncalled, which is how a mark stays "not reached".
        if (c.configReady) {
            report.SetConfigReady(*c.configReady, 2.0, c.timedOut);
        }
        if (c.inputReady) {
            report.SetInputReady(*c.inputReady);
        }
        const std::string text = report.Format();
        for (const std::string& line : c.shown) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        for (const std::string& line : c.absent) {
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
        }
    }
}

TEST(FrameReport, FramesOfPlayGetALineOfTheirOwnAfterSlowLoadingFrames) {
    FrameReport report;
    for (int i = 0; i < 10; ++i) {
        FrameReport::Frame loading{0.050, 0.001, 0.020, 0.029};
        report.AddFrame(loading);
    }
    for (int i = 0; i < 30; ++i) {
        FrameReport::Frame play{0.010, 0.001, 0.005, 0.004};
        // The loading frames leave this flag at its default, so they count only in the line for
        // all frames.
        play.inPlay = true;
        report.AddFrame(play);
    }
    const std::string text = report.Format();
    EXPECT_NE(text.find("frame in play   10.00 /   10.00 /   10.00"), std::string::npos) << text;
    // Of 40 frames the 10 slow ones take ranks 31 to 40: the median at rank 20 stays at 10 ms,
    // while rank 38 for 0.95 already reads 50 ms.
    EXPECT_NE(text.find("frame           10.00 /   50.00 /   50.00"), std::string::npos) << text;
}

TEST(FrameReport, IsAskedForOnTheCommandLine) {
    EXPECT_TRUE(app::CommandLine::Parse({"--fps-report"}).options.fpsReport);
    EXPECT_FALSE(app::CommandLine::Parse({"--headless"}).options.fpsReport);
    // The switch takes no value, so giving it one makes the parse fail.
    EXPECT_FALSE(app::CommandLine::Parse({"--fps-report=1"}).Ok());
}

}
