// Save-store latency: a record saved (encrypted, flushed, renamed) and loaded through the store, and
// the once-per-run key derivation. Goals: save and load under 2 ms each, derivation under 150 ms.
// The folder is made under $GLOAM_BENCH_DIR if set, else the system temporary folder; point it at
// the disk the game will use, since the flush cost depends on it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PasswordEncoder.h"
#include "platform/SaveStore.h"

namespace gloam {
namespace {

class BenchDir {
  public:
    BenchDir() {
        const char* base = std::getenv("GLOAM_BENCH_DIR");
        std::string tmpl =
            ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
            "gloam-bench-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + tmpl);
        path = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

SavedValue settingsRecord(int coins) {
    return SavedValue{"settings",
                      {{"sound", true},
                       {"vibration", false},
                       {"vfx", true},
                       {"fog", true},
                       {"quality", 2},
                       {"coins", coins}}};
}

void configured(SaveStore& store, const BenchDir& dir) {
    store.setDirectory(dir.path / "saves");
    store.configure(Serializer::Xml, Encoder::Password, "lantern", true, KdfLimits::Interactive);
    store.saveValue("setting", settingsRecord(0));  // derives the key outside the timed loop
}

void BM_SaveStoreSaveRecord(benchmark::State& state) {
    BenchDir dir;
    SaveStore store;
    configured(store, dir);
    int coins = 0;
    for (auto _ : state) {
        if (!store.saveValue("setting", settingsRecord(++coins))) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveStoreSaveRecord)->Unit(benchmark::kMicrosecond);

// What a checkpoint costs its frame: two saves (the flag and the index), on disk at once (0) or left to the
// writer thread (1).
void BM_SaveStoreCheckpointSaves(benchmark::State& state) {
    BenchDir dir;
    SaveStore store;
    configured(store, dir);
    store.setWriteBehind(state.range(0) != 0);
    int32_t index = 0;
    for (auto _ : state) {
        if (!store.save("canchkpnt", true) || !store.save("curchkpnt", ++index))
            state.SkipWithError("save failed");
    }
    store.flush();
}
BENCHMARK(BM_SaveStoreCheckpointSaves)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveStoreLoadRecord(benchmark::State& state) {
    BenchDir dir;
    SaveStore store;
    configured(store, dir);
    for (auto _ : state) {
        auto v = store.loadValue("setting");
        if (!v) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SaveStoreLoadRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveStoreDeriveKeyInteractive(benchmark::State& state) {
    const KdfParams params = KdfParams::create(KdfLimits::Interactive);
    for (auto _ : state) {
        PasswordEncoder encoder("lantern", params);
        benchmark::DoNotOptimize(&encoder);
    }
}
BENCHMARK(BM_SaveStoreDeriveKeyInteractive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gloam
