#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {

/// How the 3D pass is drawn: the multisample count (smooth edges) and the render scale (the 3D pass
/// drawn at a fraction of the window's pixels and stretched up; the UI stays at full resolution).
/// A software rasteriser starts without multisampling and keeps full resolution (it must finish a
/// scaled pass before stretching it, a stall that costs more than the fewer pixels save), a GPU
/// starts with 4 samples; then, unless a setting
/// pins them, the measured frame time lowers the quality while frames miss their budget (the median,
/// or the 90th percentile by far): first the samples go, then the scale steps down to
/// `SCALE_STEPS.back()`. A step down that does not make the next window's median frame at least
/// `MIN_GAIN` faster (a renderer whose cost is not in the pixels, or whose upscale costs what the
/// smaller picture saves) is taken back, and nothing below it is tried again.
/// After `climbWindows` windows in a row well inside the budget it climbs back
/// one step (the scale first, the samples last). A drop that undoes a climb doubles the windows the
/// next climb waits for, so a machine on the edge settles instead of pumping between two levels.
class RenderQuality {
public:
    /// The scales tried in order, from full resolution down.
    static inline const std::vector<float> SCALE_STEPS{1.0f, 0.85f, 0.75f, 0.65f};
    /// Samples a GPU starts with.
    static constexpr int GPU_SAMPLES = 4;
    /// Frames ignored at the start (context creation, first uploads, scene loading).
    static constexpr int WARM_UP_FRAMES = 30;
    /// Frames whose median is compared with the budget.
    static constexpr int WINDOW_FRAMES = 60;
    /// A window whose median frame is over the budget by more than this fraction lowers the quality.
    static constexpr double OVER_BUDGET = 0.1;
    /// So does a window whose 90th-percentile frame takes more than this many budgets (hitches).
    static constexpr double TAIL_BUDGETS = 1.5;
    /// A window whose median frame takes at most this share of the budget, and whose 90th
    /// percentile stays inside it, is fast enough to try one step more.
    static constexpr double CLIMB_BELOW = 0.7;
    /// Share of the median frame a step down must save to be kept.
    static constexpr double MIN_GAIN = 0.05;
    /// Fast windows in a row before the first climb.
    static constexpr int CLIMB_WINDOWS = 5;
    /// The most fast windows a climb ever waits for.
    static constexpr int MAX_CLIMB_WINDOWS = 80;

    /// `pinnedSamples` >= 0 fixes the samples, `pinnedScale` > 0 fixes the scale (clamped to
    /// [SCALE_STEPS.back(), 1]); otherwise each is chosen.
    RenderQuality(const std::string& rendererName, int pinnedSamples, float pinnedScale);

    /// True for Mesa's and other CPU rasterisers, judged by the GL renderer string.
    static bool IsSoftwareRenderer(const std::string& rendererName);

    /// Feeds one frame: the seconds it kept the machine busy (from its start to the next one's, less
    /// any wait of the frame limiter) and the budget (1 / target frame rate). Answers true when the
    /// choice changed with this frame.
    bool AddFrame(double frameSeconds, double budgetSeconds);

    /// Multisample count of the 3D pass (0: none).
    int Samples() const { return samples; }
    /// Fraction of the window's pixels the 3D pass is drawn at, in (0, 1].
    float Scale() const { return scale; }
    /// Fast windows in a row the next climb waits for.
    int ClimbWindows() const { return climbWindows; }
    /// One line for the log: the choice and why.
    std::string Describe() const;

private:
    bool Lower(double median);
    bool Raise();
    bool TakeBackUselessStep(double median);

    std::string renderer;
    bool software = false;
    bool samplesPinned = false;
    bool scalePinned = false;
    int samples = 0;
    int startSamples = 0;
    float scale = 1.0f;
    int fastWindows = 0;
    int climbWindows = CLIMB_WINDOWS;
    bool lastChangeClimbed = false;
    // The step just taken down, while the window after it tells whether it paid.
    enum class Probe { None, Samples, Scale };
    Probe probe = Probe::None;
    double medianBeforeProbe = 0.0;
    int samplesBeforeProbe = 0;
    // No step down is tried below these (a step there was measured not to pay).
    bool samplesFloor = false;
    std::size_t scaleFloor = SIZE_MAX;
    std::size_t scaleStep = 0;
    int seen = 0;
    std::vector<double> window;
};

}
