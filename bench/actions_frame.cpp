// Per-frame cost of running actions: 10,000 nodes, each with a running sequence of a move, a
// fade, a delay and a call, stepped one frame at a time. The plain loop that moves the same nodes
// by hand is the floor the action machinery is compared with; the ratio is printed at the end.

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUpFrames = 240;

int g_calls = 0; // what the call actions do; read at the end so the work cannot be dropped

// The sequence every node runs, repeated so the benchmark measures a steady state. Delays differ
// a little per node so that, once warmed up, the nodes are spread over every phase of the
// sequence (some moving, some fading, some waiting, some calling) as in a real scene.
eng::Action* makeSequence(int index) {
    const float phase = static_cast<float>(index % 37) / 60.f;
    auto* sequence =
        eng::Sequence::create(eng::MoveBy::create(0.5f, {30.f, 10.f}), eng::FadeTo::create(0.25f, 40),
                              eng::Delay::create(0.25f + phase), eng::Call::create([] { ++g_calls; }));
    return eng::RepeatForever::create(sequence);
}

void setCounters(benchmark::State& state) {
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The action manager alone, as the frame loop calls it.
void BM_ActionManagerFrame(benchmark::State& state) {
    eng::AutoreleasePool pool;
    eng::ActionManager manager;
    std::vector<eng::Node*> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        eng::Node* node = eng::Node::create();
        node->retain();
        nodes.push_back(node);
        manager.addAction(makeSequence(i), node, false);
    }
    pool.drain();
    for (int i = 0; i < kWarmUpFrames; ++i)
        manager.update(kFrame);
    for (auto _ : state) {
        manager.update(kFrame);
        benchmark::ClobberMemory();
    }
    setCounters(state);
    manager.removeAllActions();
    for (eng::Node* node : nodes)
        node->release();
    pool.drain();
}
BENCHMARK(BM_ActionManagerFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the director with the nodes in the running scene (no renderer attached):
// timers, actions and the autorelease drain.
void BM_DirectorFrame(benchmark::State& state) {
    eng::Stage& director = eng::Stage::getInstance();
    director.reset();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.step(kFrame);
    for (int i = 0; i < kNodes; ++i) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        node->runAction(makeSequence(i));
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        director.step(kFrame);
    for (auto _ : state) {
        director.step(kFrame);
        benchmark::ClobberMemory();
    }
    setCounters(state);
    director.reset();
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

// The floor: a hand-written loop that moves each node by a fixed step.
void BM_PlainLoopFrame(benchmark::State& state) {
    eng::AutoreleasePool pool;
    std::vector<eng::Node*> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        eng::Node* node = eng::Node::create();
        node->retain();
        nodes.push_back(node);
    }
    pool.drain();
    const eng::Vec2 step{30.f * kFrame * 2.f, 10.f * kFrame * 2.f};
    for (auto _ : state) {
        for (eng::Node* node : nodes)
            node->setPosition(node->getPosition() + step);
        benchmark::ClobberMemory();
    }
    setCounters(state);
    for (eng::Node* node : nodes)
        node->release();
    pool.drain();
}
BENCHMARK(BM_PlainLoopFrame)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the cost of each action benchmark relative to the plain loop
// (per aggregate when repetitions are asked for: mean against mean, median against median).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0 && run.aggregate_name.empty()) continue;
            if (run.aggregate_name == "stddev" || run.aggregate_name == "cv") continue;
            m_perFrame[run.aggregate_name][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [aggregate, times] : m_perFrame) {
            auto plain = times.find("BM_PlainLoopFrame");
            if (plain == times.end() || plain->second <= 0.0) continue;
            for (const auto& [name, time] : times) {
                if (name == plain->first) continue;
                std::printf("%s%s%s: %.1f ns per node, %.1f x the plain loop (%.1f ns per node)\n",
                            name.c_str(), aggregate.empty() ? "" : " ", aggregate.c_str(),
                            time * 1000.0 / kNodes, time / plain->second, plain->second * 1000.0 / kNodes);
            }
        }
        std::printf("calls made: %d\n", g_calls);
    }

private:
    // microseconds per frame, by aggregate ("" for single runs) and benchmark
    std::map<std::string, std::map<std::string, double>> m_perFrame;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
