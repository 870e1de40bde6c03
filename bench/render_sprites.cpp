// Sprite throughput of the engine's batched renderer against SDL's own GLES2 renderer, both
// headless on the same GL, plus the fill-rate ceiling of that GL measured in the same run.
//
// Each frame moves 2,000 blended 64×64 sprites from 4 textures over a 768×1363 frame, draws them
// and reads one pixel back so the GL work is finished inside the frame; times are wall clock.
// Reported per benchmark: frames per second, main-thread CPU per frame and per sprite (thread CPU
// clock), draw calls. The summary at the end compares the two renderers, each drawing a run of
// frames back to back as a game does, and the scene's fill rate with the ceiling. Run it with
// LP_NUM_THREADS=2 and 6 for the figures the game is held to.

#include "engine/base/AutoreleasePool.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace eng;

constexpr int kWidth = 768;
constexpr int kHeight = 1363;
constexpr int kSprites = 2000;
constexpr int kTextures = 4;
constexpr int kSpriteSize = 64;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A soft disc in one of four colours, straight alpha.
std::vector<uint8_t> spritePixels(int index) {
    static const uint8_t colours[kTextures][3] = {
        {250, 120, 150}, {120, 200, 250}, {250, 220, 120}, {160, 230, 160}};
    std::vector<uint8_t> px(size_t(kSpriteSize) * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            float dx = x + 0.5f - kSpriteSize / 2.f, dy = y + 0.5f - kSpriteSize / 2.f;
            float d = std::sqrt(dx * dx + dy * dy) / (kSpriteSize / 2.f);
            float a = std::clamp((1.f - d) * 3.f, 0.f, 1.f) * 0.85f;
            uint8_t* p = &px[(size_t(y) * kSpriteSize + x) * 4];
            p[0] = colours[index][0], p[1] = colours[index][1], p[2] = colours[index][2];
            p[3] = uint8_t(a * 255.f);
        }
    return px;
}

// One headless context for the whole run (the engine's caches belong to it).
HeadlessGLContext* headlessContext() {
    static std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(kWidth, kHeight);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

struct Placement {
    float x, y, vx, vy;
};

std::vector<Placement> placements() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> px(0.f, float(kWidth - kSpriteSize)),
        py(0.f, float(kHeight - kSpriteSize)), v(-2.f, 2.f);
    std::vector<Placement> out(kSprites);
    for (auto& p : out)
        p = {px(rng), py(rng), v(rng), v(rng)};
    return out;
}

void move(std::vector<Placement>& all) {
    for (auto& p : all) {
        p.x += p.vx, p.y += p.vy;
        if (p.x < 0.f || p.x > kWidth - kSpriteSize) p.vx = -p.vx;
        if (p.y < 0.f || p.y > kHeight - kSpriteSize) p.vy = -p.vy;
    }
}

struct Result {
    double fps = 0.0;
    double cpuPerFrame = 0.0; // seconds
    double drawCalls = 0.0;
    double pixelsPerSecond = 0.0;
};
Result g_engine, g_sdl, g_fill;

void setCounters(benchmark::State& state, Result& result, double wall, double cpu, double drawCalls,
                 double pixelsPerFrame) {
    if (state.iterations() == 0) return;
    double frames = double(state.iterations());
    result.fps = frames / wall;
    result.cpuPerFrame = cpu / frames;
    result.drawCalls = drawCalls;
    result.pixelsPerSecond = pixelsPerFrame * result.fps;
    state.counters["fps"] = result.fps;
    state.counters["cpu_ms_per_frame"] = result.cpuPerFrame * 1e3;
    state.counters["cpu_us_per_sprite"] = result.cpuPerFrame * 1e6 / kSprites;
    state.counters["draw_calls"] = drawCalls;
    state.counters["Mpixels_per_s"] = result.pixelsPerSecond / 1e6;
}

struct EngineScene {
    HeadlessGLContext* context = nullptr;
    Node* root = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<Placement> where = placements();

    bool build() {
        context = headlessContext();
        if (!context) return false;
        Stage& director = Stage::getInstance();
        director.setFrameSize({float(kWidth), float(kHeight)});
        director.setDesignResolutionSize(float(kWidth), float(kHeight), ResolutionPolicy::NoBorder);
        AutoreleasePool pool;
        Texture* textures[kTextures];
        for (int t = 0; t < kTextures; ++t) {
            Image* image = Image::create();
            if (!image->initWithRawData(spritePixels(t), kSpriteSize, kSpriteSize, false)) return false;
            image->premultiplyAlpha();
            textures[t] = Texture::create();
            // Drawn one texel per pixel: nearest filtering, as SDL's default scale quality.
            textures[t]->setAliasTexParameters();
            if (!textures[t]->initWithImage(*image)) return false;
        }
        root = Node::create();
        root->retain();
        // Sprites of one texture are neighbours in the scene, as an atlas-minded layout has them.
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[i * kTextures / kSprites]);
            s->setAnchorPoint({0.f, 0.f});
            root->addChild(s);
            sprites.push_back(s);
        }
        return true;
    }
    ~EngineScene() {
        if (root) root->release();
    }
};

// The engine's scene, SDL's scene and the fill ceiling, each set up once.
struct EngineSide {
    EngineScene scene;
    std::unique_ptr<FrameRenderer> frame;
    bool ready = false;
    EngineSide() {
        ready = scene.build();
        if (ready) frame = std::make_unique<FrameRenderer>(*scene.context);
    }
    double drawFrame() {
        AutoreleasePool pool;
        double c0 = threadCpuSeconds();
        move(scene.where);
        for (int i = 0; i < kSprites; ++i)
            scene.sprites[i]->setPosition(scene.where[i].x, scene.where[i].y);
        frame->renderFrame(*scene.root, nullptr);
        benchmark::DoNotOptimize(Renderer::getInstance().readPixels(0, 0, 1, 1)); // waits for the frame
        return threadCpuSeconds() - c0;
    }
};

struct SdlSide {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* textures[kTextures] = {};
    SDL_GLContext context = nullptr;
    std::vector<Placement> where = placements();
    std::string error;

    SdlSide() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengles2") {
            error = "SDL's opengles2 renderer is not available";
            return;
        }
        context = SDL_GL_GetCurrentContext();
        for (int t = 0; t < kTextures; ++t) {
            std::vector<uint8_t> px = spritePixels(t);
            textures[t] = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                            kSpriteSize, kSpriteSize);
            SDL_UpdateTexture(textures[t], nullptr, px.data(), kSpriteSize * 4);
            SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
        }
    }
    ~SdlSide() {
        // SDL's own context must be current for its deletions, or they land in the engine's.
        if (window && context) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_MakeCurrent(window, context);
        }
        for (auto* t : textures)
            if (t) SDL_DestroyTexture(t);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        // The video subsystem stays up: shutting it down terminates the EGL display, which the
        // engine's headless context shares.
    }
    double drawFrame() {
        // SDL remembers its current context itself and skips a make-current it thinks is done,
        // but the engine's context was made current behind its back: reset its record first.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_MakeCurrent(window, context);
        double c0 = threadCpuSeconds();
        move(where);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            // SDL's y runs down; mirror so both scenes match.
            SDL_FRect dst{where[i].x, float(kHeight - kSpriteSize) - where[i].y, float(kSpriteSize),
                          float(kSpriteSize)};
            SDL_RenderCopyF(sdl, textures[i * kTextures / kSprites], nullptr, &dst);
        }
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4); // waits for the frame
        benchmark::DoNotOptimize(pixel);
        return threadCpuSeconds() - c0;
    }
};

// The ceiling: full-frame blended textured quads in one draw call, so GL fill is all there is.
struct FillSide {
    static constexpr int kLayers = 8;
    HeadlessGLContext* context = nullptr;
    Node* root = nullptr;
    std::unique_ptr<FrameRenderer> frame;
    FillSide() {
        context = headlessContext();
        if (!context) return;
        AutoreleasePool setup;
        Image* image = Image::create();
        (void)image->initWithRawData(spritePixels(0), kSpriteSize, kSpriteSize, false);
        image->premultiplyAlpha();
        Texture* texture = Texture::create();
        texture->setAliasTexParameters();
        (void)texture->initWithImage(*image);
        root = Node::create();
        root->retain();
        for (int i = 0; i < kLayers; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setAnchorPoint({0.f, 0.f});
            s->setScale(float(kWidth) / kSpriteSize, float(kHeight) / kSpriteSize);
            root->addChild(s);
        }
        frame = std::make_unique<FrameRenderer>(*context);
    }
    ~FillSide() {
        if (root) root->release();
    }
    double drawFrame() {
        AutoreleasePool pool;
        double c0 = threadCpuSeconds();
        frame->renderFrame(*root, nullptr);
        benchmark::DoNotOptimize(Renderer::getInstance().readPixels(0, 0, 1, 1));
        return threadCpuSeconds() - c0;
    }
};

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_EngineSprites(benchmark::State& state) {
    EngineSide engine;
    if (!engine.ready) {
        state.SkipWithError("no headless GL context");
        return;
    }
    double cpu = 0.0;
    auto start = Clock::now();
    for (auto _ : state)
        cpu += engine.drawFrame();
    // SD_BENCH_SCREENSHOT=path keeps the last frame for a look.
    if (const char* shot = std::getenv("SD_BENCH_SCREENSHOT")) {
        AutoreleasePool pool;
        if (Image* image = engine.frame->captureFrame()) (void)image->saveToFile(shot);
    }
    setCounters(state, g_engine, seconds(start, Clock::now()), cpu,
                Renderer::getInstance().getLastFrameStats().drawCalls,
                double(kSprites) * kSpriteSize * kSpriteSize);
}
BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The engine's own share: moving, visiting and queueing the 2,000 sprites, without GL.
void BM_EngineSubmissionOnly(benchmark::State& state) {
    EngineSide engine;
    if (!engine.ready) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer& renderer = Renderer::getInstance();
    double cpu = 0.0;
    for (auto _ : state) {
        double c0 = threadCpuSeconds();
        move(engine.scene.where);
        for (int i = 0; i < kSprites; ++i)
            engine.scene.sprites[i]->setPosition(engine.scene.where[i].x, engine.scene.where[i].y);
        engine.scene.root->visit(renderer, AffineTransform::identity(), kVisitTransformDirty);
        renderer.discardQueue();
        cpu += threadCpuSeconds() - c0;
    }
    state.counters["cpu_us_per_sprite"] = cpu * 1e6 / (double(state.iterations()) * kSprites);
}
BENCHMARK(BM_EngineSubmissionOnly)->Unit(benchmark::kMicrosecond);

// Engine, SDL and the ceiling each draw a run of frames back to back (a frame's GL work and the
// driver's caches then carry over from frame to frame as in a game), and the runs take turns, so
// a busy machine slows all three alike.
void BM_EngineVersusSDLAndCeiling(benchmark::State& state) {
    constexpr int kRun = 25;
    EngineSide engine;
    SdlSide sdl;
    FillSide fill;
    if (!engine.ready || !fill.root) {
        state.SkipWithError("no headless GL context");
        return;
    }
    if (!sdl.error.empty()) {
        state.SkipWithError(sdl.error.c_str());
        return;
    }
    double wallE = 0, wallS = 0, wallF = 0, cpuE = 0, cpuS = 0, cpuF = 0;
    uint32_t drawCalls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRun; ++i)
            cpuE += engine.drawFrame();
        drawCalls = Renderer::getInstance().getLastFrameStats().drawCalls;
        auto t1 = Clock::now();
        for (int i = 0; i < kRun; ++i)
            cpuS += sdl.drawFrame();
        auto t2 = Clock::now();
        for (int i = 0; i < kRun; ++i)
            cpuF += fill.drawFrame();
        auto t3 = Clock::now();
        wallE += seconds(t0, t1), wallS += seconds(t1, t2), wallF += seconds(t2, t3);
    }
    const double frames = double(state.iterations()) * kRun;
    g_engine = {frames / wallE, cpuE / frames, double(drawCalls),
                double(kSprites) * kSpriteSize * kSpriteSize * frames / wallE};
    g_sdl = {frames / wallS, cpuS / frames, 0.0,
             double(kSprites) * kSpriteSize * kSpriteSize * frames / wallS};
    g_fill = {frames / wallF, cpuF / frames, 1.0,
              double(FillSide::kLayers + 1) * kWidth * kHeight * frames / wallF};
    state.counters["engine_fps"] = g_engine.fps;
    state.counters["sdl_fps"] = g_sdl.fps;
    state.counters["engine_cpu_us_per_sprite"] = g_engine.cpuPerFrame * 1e6 / kSprites;
    state.counters["sdl_cpu_us_per_sprite"] = g_sdl.cpuPerFrame * 1e6 / kSprites;
    state.counters["engine_draw_calls"] = double(drawCalls);
    state.counters["ceiling_Mpixels_per_s"] = g_fill.pixelsPerSecond / 1e6;
}
BENCHMARK(BM_EngineVersusSDLAndCeiling)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_engine.fps > 0.0) {
        // Figures of the back-to-back runs when they ran (the last one to write them).
        const double sceneFill = g_engine.pixelsPerSecond + double(kWidth) * kHeight * g_engine.fps;
        std::printf("\nsummary (2,000 blended 64x64 sprites, 4 textures, %dx%d):\n", kWidth, kHeight);
        std::printf(
            "  engine: %.1f fps, %.3f ms main-thread CPU per frame (%.3f us per sprite), %.0f draw calls\n",
            g_engine.fps, g_engine.cpuPerFrame * 1e3, g_engine.cpuPerFrame * 1e6 / kSprites,
            g_engine.drawCalls);
        if (g_sdl.fps > 0.0)
            std::printf(
                "  SDL_RenderCopy: %.1f fps, %.3f ms main-thread CPU per frame\n"
                "  engine / SDL: %.2fx frame rate (goal >= 1.0), %.2fx main-thread CPU (goal <= 0.6)\n",
                g_sdl.fps, g_sdl.cpuPerFrame * 1e3, g_engine.fps / g_sdl.fps,
                g_engine.cpuPerFrame / g_sdl.cpuPerFrame);
        if (g_fill.pixelsPerSecond > 0.0)
            std::printf("  fill: scene %.0f MP/s of a %.0f MP/s ceiling = %.0f%% (goal >= 75%%)\n",
                        sceneFill / 1e6, g_fill.pixelsPerSecond / 1e6,
                        100.0 * sceneFill / g_fill.pixelsPerSecond);
    }
    return 0;
}
