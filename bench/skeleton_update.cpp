// Per-frame cost of one skeleton: animation state update and apply, bone world transforms and
// triangle vertex generation, for a character-sized rig of 30 bones and 40 slots.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/skeleton/SkeletonReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a synthetic skeleton in memory and times two ways of stepping it, then times the parsing
// of a skeleton file read from disk. The rig's JSON and a one-region atlas go through the same
// reader as that file, and a fixture owns the data, atlas, GL context and node. The frame
// benchmarks start their animations first, then repeat an update followed by vertex building, in
// that order because the vertices come from the pose the update leaves. The parsing benchmark does
// not use the fixture.
constexpr int kBones = 30;
constexpr int kSlots = 40;
// The last 8 slots (32 to 39) carry weighted meshes and the other 32 carry plain rectangles, so
// this must not exceed kSlots.
constexpr int kMeshes = 8;

// Bone i is both named "b" plus i and written at index i. Slots and timelines refer to it by name
// but mesh weights by index, so the two must stay in step.
std::string rigJson() {
    std::string j = "{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[{\"name\":\"b0\"}";
    for (int i = 1; i < kBones; ++i) {
        // Five limbs of six bones hanging off the root.
        const int parent = (i - 1) % 6 == 0 ? 0 : i - 1;
        // A parent is written before its children, as Spine's format expects. Limbs start at bones
        // 1, 7, 13, 19 and 25. The rotation stays within -180 to 179: bone 1 gets 37 - 180 = -143.
        j += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(parent) +
             "\",\"length\":20,\"x\":18,\"rotation\":" + std::to_string((i * 37) % 360 - 180) + "}";
    }
    j += "],\"slots\":[";
    for (int s = 0; s < kSlots; ++s) {
        if (s) j += ",";
        // The modulo wraps the surplus slots round, so slots 30 to 39 share bones 0 to 9 with
        // earlier slots.
        j += "{\"name\":\"s" + std::to_string(s) + "\",\"bone\":\"b" + std::to_string(s % kBones) +
             "\",\"attachment\":\"a" + std::to_string(s) + "\"}";
    }
    j += "],\"skins\":[{\"name\":\"default\",\"attachments\":{";
    for (int s = 0; s < kSlots; ++s) {
        if (s) j += ",";
        j += "\"s" + std::to_string(s) + "\":{\"a" + std::to_string(s) + "\":";
        if (s < kSlots - kMeshes) {
            j += "{\"path\":\"part\",\"width\":24,\"height\":16,\"x\":10,\"rotation\":5}";
        } else {
            // Six vertices, each shared by the slot's bone and the next one.
            const int b0 = s % kBones, b1 = (s + 1) % kBones;
            j += "{\"type\":\"mesh\",\"path\":\"part\",\"uvs\":[0,0,0.5,0,1,0,1,1,0.5,1,0,1],\"triangles\":["
                 "0,1,4,0,4,5,1,2,3,1,3,4],"
                 "\"hull\":6,\"vertices\":[";
            for (int v = 0; v < 6; ++v) {
                if (v) j += ",";
                // Each vertex is a bone count, then index, x, y and weight for each bone. The
                // weights 0.6 and 0.4 add up to 1. Slot 32, vertex 1 gives
                // 2,2,4,0,0.6,3,-16,8,0.4.
                j += "2," + std::to_string(b0) + "," + std::to_string(v * 4) + ",0,0.6," +
                     std::to_string(b1) + "," + std::to_string(v * 4 - 20) + ",8,0.4";
            }
            j += "]}";
        }
        j += "}";
    }
    j += "}}],\"events\":{\"step\":{}},\"animations\":{\"move\":{\"bones\":{";
    for (int i = 0; i < kBones; ++i) {
        if (i) j += ",";
        // Every bone swings from 0 to 10 + i degrees and back within one second, so bone 29 peaks
        // at 39. Equal first and last keys keep the rotation from jumping when the loop restarts.
        j += "\"b" + std::to_string(i) +
             "\":{\"rotate\":[{\"angle\":0,\"curve\":0.25,\"c3\":0.75},{\"time\":0.5,\"angle\":" +
             std::to_string(10 + i) +
             ",\"curve\":0.3,\"c2\":0.1,\"c3\":0.7,\"c4\":0.9},{\"time\":1,\"angle\":0}]";
        if (i % 2 == 0) j += ",\"translate\":[{\"x\":0},{\"time\":1,\"x\":4,\"y\":2}]";
        if (i % 3 == 0)
            j += ",\"scale\":[{\"x\":1,\"curve\":\"stepped\"},{\"time\":0.5,\"x\":1.2,\"y\":0.9},{\"time\":1}"
                 "]";
        j += "}";
    }
    j += "},\"slots\":{";
    for (int s = 0; s < 5; ++s) {
        if (s) j += ",";
        j += "\"s" + std::to_string(s) +
             "\":{\"color\":[{\"color\":\"ffffffff\"},{\"time\":1,\"color\":\"ff8080c0\"}]}";
    }
    j += "},\"events\":[{\"time\":0.5,\"name\":\"step\"}]},"
         "\"still\":{\"bones\":{\"b1\":{\"rotate\":[{\"angle\":30}]}}}}}";
    return j;
}

// The page name must equal the registered texture name, and the region name must equal the "path"
// of the attachments.
const char* kAtlas =
    "\nrig.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "part\n  rotate: false\n  xy: 0, 0\n  size: 24, 16\n  orig: 24, 16\n  offset: 0, 0\n  index: -1\n";

struct Rig {
    // Declared first so that it is destroyed last, after the pool has let go of its objects.
    std::unique_ptr<eng::HeadlessGLContext> context;
    eng::AutoreleasePool pool;
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<eng::skel::SkeletonData> data;
    eng::SkeletonNode* node = nullptr;

    Rig() {
        context = eng::HeadlessGLContext::create(64, 64);
        eng::Texture* page = eng::Texture::createUnmanaged();
        std::vector<uint8_t> pixels(64 * 64 * 4, 255);
        if (context) (void)page->initWithData(pixels.data(), 64, 64, true);
        // Registered before the atlas is created, so the page name is already known when the
        // texture loader is asked for it.
        eng::skel::Atlas::registerNamedTexture("rig.png", page);
        page->release();
        atlas = eng::skel::Atlas::createFromText(kAtlas, "", &eng::skel::Atlas::defaultTextureLoader(),
                                                 "rig.atlas");
        loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*atlas);
        eng::skel::SkeletonReader reader(*loader);
        data = reader.readSkeletonData(rigJson(), "rig.json");
        if (data) {
            node = eng::SkeletonNode::createWithData(data.get());
            // Keeps the node alive independently of the pool; the destructor gives this reference
            // back.
            node->retain();
        }
    }
    ~Rig() {
        if (node) node->release();
        eng::skel::Atlas::unregisterNamedTexture("rig.png");
    }
};

void BM_SkeletonFrame(benchmark::State& state) {
    Rig rig;
    // A missing context or unreadable data leaves a null here. SkipWithError only marks the run,
    // so the return is needed as well.
    if (!rig.node || !rig.context) {
        state.SkipWithError("rig or GL context unavailable");
        return;
    }
    rig.node->setAnimation(0, "move", true);
    const eng::AffineTransform transform = eng::AffineTransform::translation(384.f, 200.f);
    for (auto _ : state) {
        rig.node->update(1.f / 60.f);
        rig.node->buildVertices(transform);
        benchmark::DoNotOptimize(rig.node->getVertices().data());
    }
    // Read after the loop, so the vertex and batch counts describe the last frame built.
    state.counters["bones"] = static_cast<double>(rig.node->getSkeleton()->getBones().size());
    state.counters["slots"] = static_cast<double>(rig.node->getSkeleton()->getSlots().size());
    state.counters["vertices"] = static_cast<double>(rig.node->getVertices().size());
    state.counters["batches"] = static_cast<double>(rig.node->getBatches().size());
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMicrosecond);

/// The same with a mix between two animations in progress every frame.
void BM_SkeletonFrameMixing(benchmark::State& state) {
    Rig rig;
    if (!rig.node || !rig.context) {
        state.SkipWithError("rig or GL context unavailable");
        return;
    }
    // Set before the second animation starts, because the mix length is taken when an animation is
    // set. At 1/60 s a frame, 1e6 seconds lasts about 60 million frames.
    rig.node->setDefaultMix(1e6f); // never finishes
    rig.node->setAnimation(0, "move", true);
    // Plays "move" for a moment first: Spine's runtime replaces an entry that was never applied
    // without mixing from it.
    rig.node->update(0.1f);
    rig.node->setAnimation(0, "still", true);
    const eng::AffineTransform transform = eng::AffineTransform::translation(384.f, 200.f);
    for (auto _ : state) {
        rig.node->update(1.f / 60.f);
        rig.node->buildVertices(transform);
        benchmark::DoNotOptimize(rig.node->getVertices().data());
    }
}
BENCHMARK(BM_SkeletonFrameMixing)->Unit(benchmark::kMicrosecond);

/// Reading the larger real skeleton file (167 KB of JSON, meshes, constraints, 11 animations)
/// from memory, as the preloader's worker does after reading the file.
void BM_SkeletonJsonRead(benchmark::State& state) {
    const std::string dir = SD_TEST_DATA_DIR "/realdata/spine/3.8/spineboy/";
    // Returns an empty string when the file cannot be opened, which the check on the JSON below
    // turns into a skip.
    auto readAll = [](const std::string& path) {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    };
    const std::string json = readAll(dir + "spineboy-pro.json");
    const std::string atlasText = readAll(dir + "spineboy.atlas");
    // No texture loader is passed, as parsing needs the regions but no pixels.
    auto atlas = eng::skel::Atlas::createFromText(atlasText, "", nullptr, "spineboy.atlas");
    if (json.empty() || !atlas) {
        state.SkipWithError("real skeleton files not found");
        return;
    }
    eng::skel::AtlasAttachmentFactory loader(*atlas);
    for (auto _ : state) {
        eng::skel::SkeletonReader reader(loader);
        // The data is freed at the end of each pass, so the time includes destroying it as well as
        // parsing.
        auto data = reader.readSkeletonData(json, "spineboy-pro.json");
        benchmark::DoNotOptimize(data.get());
    }
    // Turns the run into a throughput figure: 100 passes over 167 KB count as 16.7 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_SkeletonJsonRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
