#include "services/SoundBank.h"
#include "services/SoundDefinition.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Start-up pays this once: every effect and music loop of content/sounds/ made into clips (the files
// are read outside the loop, as parsing is not synthesis).
void BM_SynthesizeAllSounds(benchmark::State& state) {
    std::vector<std::string> errors;
    const auto definitions = SoundBank::ReadFolder(SoundDefinition::DefaultFolder(), errors);
    double seconds = 0.0;
    for (auto _ : state) {
        SoundBank bank = SoundBank::Synthesize(definitions);
        seconds = 0.0;
        for (const auto& [name, entry] : bank.Entries()) {
            seconds += entry.clip.Seconds();
        }
        benchmark::DoNotOptimize(seconds);
    }
    state.counters["sounds"] = double(definitions.size());
    state.counters["seconds_of_sound"] = seconds;
}
BENCHMARK(BM_SynthesizeAllSounds)->Unit(benchmark::kMillisecond);

}
