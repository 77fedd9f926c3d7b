/*
 * Times the two halves of using a template, on a generated tree of 200 objects: parsing JSON into
 * a template, and instantiating the parsed template. MakeTree writes the JSON, and the reader from
 * RegisterBenchPart fills the component's fields from it. Both benchmarks register the component
 * type before they parse, because the JSON names it by string.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Has one field of each kind the reader is asked for: a number, a vector, a string and a reference
// to another object.
class BenchPart : public engine::Component {
public:
    float weight = 1.0f;
    engine::Vector3 offset{0, 0, 0};
    std::string label;
    engine::Ref<engine::GameObject> anchor;
};

// The keys read here must match those MakeTree writes. Both benchmarks call this, so a run of both
// registers the same name twice.
void RegisterBenchPart() {
    engine::ComponentRegistry::Instance().Register<BenchPart>("BenchPart",
                                                              [](BenchPart& p, engine::FieldReader& r) {
                                                                  r.Read("weight", p.weight);
                                                                  r.Read("offset", p.offset);
                                                                  r.Read("label", p.label);
                                                                  r.Read("anchor", p.anchor);
                                                              });
}

// A tree of `count` objects (a root, groups of ten below it), each with one component whose reference
// points at the object's group.
nlohmann::json MakeTree(int count) {
    auto part = [](int i, const std::string& anchor) {
        // Braces holding only pairs that start with a string become a JSON object, other lists an
        // array, so the offset is an array of three. For i = 7 the weight is 3.5, the offset 7, 0,
        // 1 and the label "part7".
        return nlohmann::json{{"type", "BenchPart"},
                              {"weight", 0.5 * i},
                              {"offset", {i, 0, 1}},
                              {"label", fmt::format("part{}", i)},
                              {"anchor", {{"ref", anchor}}}};
    };
    nlohmann::json root{
        {"name", "Root"}, {"components", {part(0, "")}}, {"children", nlohmann::json::array()}};
    // Starts at 1 for the root. A count of 200 gives 19 full groups of ten, which brings the total
    // to 191, then a last group with eight children.
    int made = 1;
    for (int g = 0; made < count; ++g) {
        // Group names must differ, as the anchors refer to them by name; the child names C0 to C8
        // repeat from group to group.
        const std::string group = fmt::format("G{}", g);
        nlohmann::json node{{"name", group},
                            {"transform", {{"position", {g, 0, 0}}}},
                            {"components", {part(made, group)}},
                            {"children", nlohmann::json::array()}};
        ++made;
        for (int c = 0; c < 9 && made < count; ++c, ++made) {
            node["children"].push_back({{"name", fmt::format("C{}", c)},
                                        {"transform", {{"position", {0, c, 0}}}},
                                        {"components", {part(made, group)}}});
        }
        root["children"].push_back(std::move(node));
    }
    return root;
}

void BM_Template_Instantiate200(benchmark::State& state) {
    RegisterBenchPart();
    engine::Engine engine;
    std::vector<std::string> errors;
    auto tree = engine::Template::Parse(MakeTree(200), "bench", errors);
    if (!tree) {
        state.SkipWithError("the benchmark template did not parse");
        return;
    }
    for (auto _ : state) {
        engine::GameObject& root = tree->Instantiate();
        benchmark::DoNotOptimize(&root);
        // Only Instantiate is timed. The tree is destroyed at once, so copies do not pile up and
        // slow later iterations.
        state.PauseTiming();
        engine::GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(tree->ObjectCount());
}
BENCHMARK(BM_Template_Instantiate200)->Unit(benchmark::kMicrosecond);

void BM_Template_Parse200(benchmark::State& state) {
    RegisterBenchPart();
    engine::Engine engine;
    const nlohmann::json json = MakeTree(200);
    for (auto _ : state) {
        // A fresh list per pass keeps messages from piling up. Freeing the list and the parsed
        // template at the end of the pass falls within the timed part.
        std::vector<std::string> errors;
        auto tree = engine::Template::Parse(json, "bench", errors);
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_Template_Parse200)->Unit(benchmark::kMicrosecond);

}
