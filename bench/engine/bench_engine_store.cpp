#include "platform/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One committed single-key write: the cost every save of the game pays at the moment of change.
void BM_StoreWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "swerve-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    {
        platform::SqliteKeyValueStore store((folder / platform::SqliteKeyValueStore::FILE_NAME).string());
        for (int i = 0; i < 200; ++i) {
            store.SetString("other_key_" + std::to_string(i), "value");
        }
        std::int32_t value = 0;
        for (auto _ : state) {
            // A new value each time, so the store cannot skip the write as unchanged.
            if (!store.SetInt("player_coins_count", ++value)) {
                state.SkipWithError("write failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

}
