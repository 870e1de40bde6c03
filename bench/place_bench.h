#pragma once

// What the benchmarks of the game's places share: one headless GL context in the game's headless
// window, the cooked resources, the design stage, and the measuring of builds and frames
// (main-thread CPU, the whole frame with the GL finished, frames per second).

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "game/MUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <memory>

namespace placebench {

// The game's headless window.
constexpr int kWidth = 384;
constexpr int kHeight = 682;

inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// One context for the process: the texture cache keeps pictures from one benchmark to the next.
/// Null when there is no headless GL.
inline eng::HeadlessGLContext* headlessContext() {
    static std::unique_ptr<eng::HeadlessGLContext> context = eng::HeadlessGLContext::create(kWidth, kHeight);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

/// Searches SWEETDAYS_RESOURCES, else the build's own cooked resources; whether every one of
/// `files` is there.
inline bool findResources(std::initializer_list<const char*> files) {
    eng::Files& search = eng::Files::getInstance();
    const char* env = std::getenv("SWEETDAYS_RESOURCES");
    search.addSearchPath(env ? env : SD_RESOURCES_DIR, false);
    for (const char* file : files)
        if (!search.isFileExist(file)) return false;
    return true;
}

/// A fresh stage in the headless window, laid out for the game's design size.
inline void setUpStage() {
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
}

/// `frames` frames of the stage at 60 per second, untimed.
inline void steps(int frames) {
    for (int i = 0; i < frames; ++i)
        eng::Stage::getInstance().step(1.f / 60.f);
}

/// Wall and main-thread CPU time since it was made.
class Stopwatch {
public:
    [[nodiscard]] double wallMs() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall0).count() * 1e3;
    }
    [[nodiscard]] double cpuMs() const { return (threadCpuSeconds() - m_cpu0) * 1e3; }

private:
    double m_cpu0 = threadCpuSeconds();
    std::chrono::steady_clock::time_point m_wall0 = std::chrono::steady_clock::now();
};

/// Runs `place` in a scene of its own and times its first frame, GL finished (first_frame_ms).
inline void enterPlace(benchmark::State& state, eng::Node* place) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(place);
    eng::Stage& stage = eng::Stage::getInstance();
    stage.runWithScene(scene);
    const Stopwatch first;
    stage.step(1.f / 60.f);
    benchmark::DoNotOptimize(eng::Renderer::getInstance().readPixels(0, 0, 1, 1));
    state.counters["first_frame_ms"] = first.wallMs();
}

/// Builds a place once per iteration and reports its main-thread CPU (cpu_ms). `build` returns
/// what it built, or null when the place came out incomplete, which ends the run with `failure`;
/// between builds, untimed, `dispose` takes the built place and the pool is drained.
template <class Build, class Dispose>
void measureBuilds(benchmark::State& state, eng::AutoreleasePool& pool, const char* failure, Build&& build,
                   Dispose&& dispose) {
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        auto* place = build();
        cpu += threadCpuSeconds() - c0;
        if (!place) {
            state.SkipWithError(failure);
            break;
        }
        state.PauseTiming();
        dispose(place);
        pool.drain();
        state.ResumeTiming();
        ++builds;
    }
    state.counters["cpu_ms"] = builds ? cpu * 1e3 / double(builds) : 0.0;
}

template <class Build>
void measureBuilds(benchmark::State& state, eng::AutoreleasePool& pool, const char* failure, Build&& build) {
    measureBuilds(state, pool, failure, std::forward<Build>(build), [](auto*) {});
}

/// Frame after frame of a running place: the main-thread CPU of what `measure` is given, and the
/// whole frame with the GL finished (reading one pixel waits for it).
class FrameMeter {
public:
    template <class Frame> void measure(Frame&& frame) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        frame();
        m_cpu += threadCpuSeconds() - c0;
        benchmark::DoNotOptimize(eng::Renderer::getInstance().readPixels(0, 0, 1, 1));
        m_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        eng::AutoreleasePool::current().drain();
        ++m_frames;
    }
    /// One step of the stage at 60 frames per second.
    void measureStep() {
        measure([] { eng::Stage::getInstance().step(1.f / 60.f); });
    }

    [[nodiscard]] int64_t frames() const { return m_frames; }
    [[nodiscard]] double wallSeconds() const { return m_wall; }

    /// cpu_ms, frame_ms and fps per frame, and the last frame's draw calls.
    void report(benchmark::State& state) const {
        state.counters["cpu_ms"] = m_frames ? m_cpu * 1e3 / double(m_frames) : 0.0;
        state.counters["frame_ms"] = m_frames ? m_wall * 1e3 / double(m_frames) : 0.0;
        state.counters["fps"] = m_wall > 0.0 ? double(m_frames) / m_wall : 0.0;
        state.counters["draw_calls"] = eng::Renderer::getInstance().getLastFrameStats().drawCalls;
    }

private:
    double m_cpu = 0.0;
    double m_wall = 0.0;
    int64_t m_frames = 0;
};

/// Puts everything a frame benchmark set up back: the stage emptied and without its renderer, the
/// GL state forgotten, the pool drained and the game's state as in a new process.
inline void finishFrames() {
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setSceneRenderer(nullptr);
    eng::Renderer::getInstance().resetGLState();
    eng::AutoreleasePool::current().drain();
    MUtils::resetForNewProcess();
}

} // namespace placebench
