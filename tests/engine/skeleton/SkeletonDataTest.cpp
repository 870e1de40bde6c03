/*
 * Feeds atlas text and skeleton JSON to the readers and checks what they build, what they refuse
 * and what they report. The path is the same throughout the JSON tests: an atlas is parsed, an
 * attachment factory is set on it, a SkeletonReader uses that factory to turn names into regions,
 * and the resulting data is inspected. Failing input must give null together with a message that
 * names the file and the problem, both in the reader's error and in the captured log. The last
 * test skips the reader and maps mesh coordinates by hand-built attachments.
 */
#include "SkeletonTestSupport.h"

#include "engine/skeleton/Animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace eng::skel;
using skeltest::LogCapture;

namespace {

// Writes the text to a file in a shared folder under the system's temporary directory and returns
// its path. A file of the same name is overwritten, so two tests should not use one name.
std::string tempFile(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / "skeleton-tests";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

} // namespace

TEST(SkeletonAtlas, ReadsPagesAndRegionsOfTheRealAtlas) {
    auto atlas = Atlas::createFromFile(skeltest::kSpineboyDir + "spineboy.atlas", nullptr);
    ASSERT_NE(atlas, nullptr);
    // Stops the test here if the count is wrong, since the next line takes page 0 without asking.
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.name, "spineboy.png");
    EXPECT_EQ(page.width, 1024);
    EXPECT_EQ(page.height, 256);
    EXPECT_EQ(page.minFilter, AtlasFilter::Linear);
    EXPECT_EQ(page.magFilter, AtlasFilter::Linear);
    EXPECT_FALSE(page.repeatX || page.repeatY);
    EXPECT_FALSE(page.premultipliedAlpha);

    AtlasRegion* shin = atlas->findRegion("front-shin");
    ASSERT_NE(shin, nullptr);
    EXPECT_TRUE(shin->rotate);
    EXPECT_EQ(shin->x, 665);
    EXPECT_EQ(shin->y, 128);
    // Width and height describe the upright picture even though it is stored turned; the page
    // rectangle further down has them swapped, 92 by 41.
    EXPECT_EQ(shin->width, 41);
    EXPECT_EQ(shin->height, 92);
    EXPECT_EQ(shin->index, -1);
    // Rotated: the region covers height x width pixels of the page.
    EXPECT_FLOAT_EQ(shin->u, 665.f / 1024.f);
    EXPECT_FLOAT_EQ(shin->u2, (665.f + 92.f) / 1024.f);
    EXPECT_FLOAT_EQ(shin->v2, (128.f + 41.f) / 256.f);
    const AtlasRegion::PageRect onPage = shin->getPageRect();
    EXPECT_EQ(onPage.x, 665);
    EXPECT_EQ(onPage.y, 128);
    EXPECT_EQ(onPage.width, 92);
    EXPECT_EQ(onPage.height, 41);
    AtlasRegion* crosshair = atlas->findRegion("crosshair");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_FALSE(crosshair->rotate);
    // An upright region adds its own width to x: 352 + 45.
    EXPECT_FLOAT_EQ(crosshair->u2, (352.f + 45.f) / 1024.f);
    // An unknown name is an ordinary answer for a lookup, not an error.
    EXPECT_EQ(atlas->findRegion("no-such-region"), nullptr);

    auto pma = Atlas::createFromFile(skeltest::kSpineboyDir + "spineboy-pma.atlas", nullptr);
    ASSERT_NE(pma, nullptr);
    EXPECT_TRUE(pma->getPages()[0]->premultipliedAlpha);
}

TEST(SkeletonAtlas, ReadsSeveralPagesSplitsAndTheOneRegionForm) {
    // A blank line ends a page, and the next line names the following one. Region "b" leaves out
    // rotate, orig, offset and index to exercise the defaults.
    const char* text =
        "\nfirst.png\nsize: 32,16\nformat: RGBA4444\nfilter: Nearest,MipMapLinearLinear\nrepeat: xy\n"
        "a\n  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  split: 1, 1, 2, 2\n  pad: 0, 0, 1, 1\n"
        "  orig: 3, 4\n  offset: 0, 0\n  index: 3\n"
        "\nsecond-pma.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: x\n"
        "b\n  xy: 0, 0\n  size: 8, 8\n";
    auto atlas = Atlas::createFromText(text, "dir/", nullptr, "two.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[0]->format, "RGBA4444");
    // The filter line gives the minifying filter first and the magnifying one second.
    EXPECT_EQ(atlas->getPages()[0]->magFilter, AtlasFilter::MipMapLinearLinear);
    EXPECT_TRUE(atlas->getPages()[0]->repeatX && atlas->getPages()[0]->repeatY);
    EXPECT_TRUE(atlas->getPages()[1]->repeatX && !atlas->getPages()[1]->repeatY);
    // Nothing in the text says so except the "-pma" in the page's name.
    EXPECT_TRUE(atlas->getPages()[1]->premultipliedAlpha);
    AtlasRegion* a = atlas->findRegion("a");
    AtlasRegion* b = atlas->findRegion("b");
    ASSERT_TRUE(a && b);
    // Each region points back to the page it was listed under, while findRegion searches across
    // all pages.
    EXPECT_EQ(a->page, atlas->getPages()[0].get());
    EXPECT_EQ(b->page, atlas->getPages()[1].get());
    EXPECT_EQ(a->index, 3);
    EXPECT_EQ(a->splits, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(a->pads, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(b->originalWidth, 8); // orig defaults to size
    EXPECT_FLOAT_EQ(b->u2, 1.f);

    // The text the game writes for a replaced slot picture: flipped origin, decimals.
    const char* generated =
        "\npicture.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzyattachment\n"
        "  rotate: false\n  xy: 0, 0\n  size: 120.000000, 80.000000\n"
        "  orig: 120.000000, -80.000000\n  offset: 0, -80.000000\n  index: -1\n";
    auto one = Atlas::createFromText(generated, "", nullptr, "generated");
    ASSERT_NE(one, nullptr);
    AtlasRegion* region = one->findRegion("zyattachment");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->width, 120);
    EXPECT_EQ(region->originalHeight, -80);
    EXPECT_EQ(region->offsetY, -80);
}

TEST(SkeletonAtlas, MalformedAtlasesGiveNullAndNameTheFile) {
    // Each text breaks one thing, and the problem is a part of the message expected for it. In the
    // last case the region does have numbers, but under keys the reader does not know, so the
    // message quotes the first of these to explain why the size is missing.
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"\npage.png\nsize: 10, 10\nr\n  xy: a, b\n", "bad xy"},
        {"  xy: 1, 2\n", "before the first page"},
        {"\npage.png\nsize: ten\n", "bad page size"},
        {"\npage.png\nfilter: Blurry,Linear\n", "bad filter"},
        {"\n\n\n", "no pages"},
        {"\npage.png\nr\n  size: 4\n", "bad region size"},
        {"\npage.png\nsize: 64, 64\nr\n  bounds: 0, 0, 16, 16\n  offsets: 0, 0, 16, 16\n",
         "region has no size, only the unknown key \"bounds\""},
    };
    for (const Case& c : cases) {
        // A new capture for every case, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(Atlas::createFromText(c.text, "", nullptr, "broken.atlas"), nullptr) << c.text;
        // File name and problem must both appear; the text and the whole log are printed when they
        // do not.
        EXPECT_TRUE(log.contains("broken.atlas", c.problem)) << c.text << "\n" << log.all();
    }
    LogCapture log;
    EXPECT_EQ(Atlas::createFromFile("/nonexistent/missing.atlas", nullptr), nullptr);
    EXPECT_TRUE(log.contains("missing.atlas"));
}

TEST(SkeletonJsonReader, ReadsTheSmallSkeleton) {
    auto rig = skeltest::loadSmallRig();
    ASSERT_NE(rig.data, nullptr);
    const SkeletonData& data = *rig.data;
    EXPECT_EQ(data.version, "3.8.99");
    ASSERT_EQ(data.bones.size(), 4u);
    // Bones keep the order of the file, and a child points to its parent inside the same data.
    EXPECT_EQ(data.bones[2]->parent, data.bones[1].get());
    EXPECT_FLOAT_EQ(data.bones[2]->rotation, 90.f);
    EXPECT_FLOAT_EQ(data.bones[2]->scaleX, 1.f); // omitted scale is 1
    EXPECT_EQ(data.bones[3]->transformMode, TransformMode::OnlyTranslation);
    ASSERT_EQ(data.slots.size(), 3u);
    EXPECT_FLOAT_EQ(data.slots[1]->color.r, 1.f);
    // Colours are hexadecimal pairs, one per channel: an alpha of 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(data.slots[1]->color.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(data.slots[2]->blendMode, BlendMode::Additive);
    ASSERT_NE(data.defaultSkin, nullptr);
    ASSERT_NE(data.findSkin("tall"), nullptr);
    // Attachments are looked up by slot index and name, and 1 is the arm's slot. The cast gives
    // null for another type, which the next line catches.
    auto* arm = dynamic_cast<RegionAttachment*>(data.defaultSkin->getAttachment(1, "arm"));
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getRegion(), rig.atlas->findRegion("arm"));
    auto* armUp = dynamic_cast<RegionAttachment*>(data.defaultSkin->getAttachment(1, "arm-up"));
    ASSERT_NE(armUp, nullptr);
    // The path, not the attachment's name, chooses the region, so "arm" and "arm-up" can share one
    // picture.
    EXPECT_EQ(armUp->path, "arm");
    EXPECT_EQ(armUp->getRegion(), rig.atlas->findRegion("arm"));
    const EventData* step = data.findEvent("step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->intValue, 7);
    EXPECT_EQ(step->stringValue, "left");
    const Animation* walk = data.findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getDuration(), 2.f);
    // A duration of 0 is valid and must not be taken for a failed load.
    EXPECT_FLOAT_EQ(data.findAnimation("blink")->getDuration(), 0.f);
}

TEST(SkeletonJsonReader, AcceptsTheOlderObjectFormOfSkinsAndScales) {
    // Here skins are an object keyed by skin name, where the other form is an array of objects
    // with a name and attachments. An attachment without a type is a region.
    const char* json =
        R"({"bones":[{"name":"root","x":2}],"slots":[{"name":"s","bone":"root","attachment":"body"}],
        "skins":{"default":{"s":{"body":{"width":20,"height":30,"x":1}}},"other":{"s":{"body":{"width":4,"height":4}}}},
        "animations":{"a":{"bones":{"root":{"translate":[{"x":1},{"time":1,"x":3}],"scale":[{"x":2}]}}}}})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    // Has to come before the read, because lengths are multiplied while the file is parsed: width
    // 20 becomes 40 and bone x 2 becomes 4.
    reader.setScale(2.f);
    auto data = reader.readSkeletonData(json, "old.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    ASSERT_EQ(data->skins.size(), 2u);
    ASSERT_NE(data->defaultSkin, nullptr);
    auto* body = dynamic_cast<RegionAttachment*>(data->defaultSkin->getAttachment(0, "body"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->width, 40.f);
    EXPECT_FLOAT_EQ(body->x, 2.f);
    EXPECT_FLOAT_EQ(data->bones[0]->x, 4.f);
    // Translate keys scale with the skeleton, scale keys do not.
    auto* translate = dynamic_cast<BoneTimeline*>(data->animations[0]->getTimelines()[0].get());
    auto* scale = dynamic_cast<BoneTimeline*>(data->animations[0]->getTimelines()[1].get());
    ASSERT_TRUE(translate && scale);
    // Values are stored as x, y pairs per key, so index 2 is the x of the second key: 3 times the
    // scale of 2.
    EXPECT_FLOAT_EQ(translate->values[2], 6.f);
    EXPECT_FLOAT_EQ(scale->values[0], 2.f);
}

TEST(SkeletonJsonReader, MissingRegionSkipsTheAttachmentWithAWarning) {
    const char* json =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"ghost"}],
        "skins":[{"name":"default","attachments":{"s":{"ghost":{"width":2,"height":2},"body":{"width":2,"height":2}}}}]})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    // The name passed here is what the warning uses to say which atlas lacks the region.
    AtlasAttachmentFactory loader(*atlas, "small.atlas");
    SkeletonReader reader(loader);
    LogCapture log;
    auto data = reader.readSkeletonData(json, "ghost.json");
    // A missing picture costs one attachment and not the whole skeleton, even though the slot
    // names "ghost" as its setup attachment.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->defaultSkin->getAttachment(0, "ghost"), nullptr);
    EXPECT_NE(data->defaultSkin->getAttachment(0, "body"), nullptr);
    EXPECT_TRUE(log.contains("small.atlas", "\"ghost\""));
}

TEST(SkeletonJsonReader, MalformedFilesGiveNullAndAMessageNamingFileAndProblem) {
    // Some rows rest on counts. Vertices [3,0,1,1,1] announce three bones but hold one, so they
    // are truncated. Triangle index 7 is out of range with three vertices, bone 9 with one bone,
    // and a draw order offset of 5 with one slot. Two IK bones must be parent and child. Format
    // 10.1.0 is there because it would sort before 3.8 if versions were compared as text.
    struct Case {
        const char* json;
        const char* problem;
    } cases[] = {
        {R"({"bones":[{"name":"root"})", "malformed JSON"},
        {R"([1,2,3])", "not an object"},
        {R"({"bones":[{"name":"a","parent":"nobody"}]})", "bone \"nobody\" not found"},
        {R"({"bones":[{"name":"a"},{"name":"a"}]})", "listed twice"},
        {R"({"bones":[{"name":"a","x":"far"}]})", "\"x\" is not a number"},
        {R"({"bones":[{"name":"a","transform":"sideways"}]})", "unknown bone transform"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"b"}]})", "bone \"b\" not found"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","color":"zz0000ff"}]})",
         "not hexadecimal"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{"x":{"type":"teapot"}}}}]})",
         "unknown attachment type"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[3,0,1,1,1],"triangles":[0,1,2]}}}}]})",
         "truncated"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,7]}}}}]})",
         "triangle index out of range"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[1,9,0,0,1, 1,0,1,0,1, 1,0,1,1,1],"triangles":[0,1,2]}}}}]})",
         "bone that does not exist"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{"l":{"type":"linkedmesh","path":"body","parent":"nothing"}}}}]})",
         "parent mesh \"nothing\" not found"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"time":1},{"time":0.5}]}}}}})",
         "not in time order"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"wobble":[{"time":1}]}}}}})",
         "unknown bone timeline"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"curve":"wiggly"},{"time":1}]}}}}})",
         "unknown curve"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"events":[{"time":0,"name":"boom"}]}}})",
         "event \"boom\" not found"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"animations":{"x":{"drawOrder":[{"offsets":[{"slot":"s","offset":5}]}]}}})",
         "out of range"},
        {R"({"bones":[{"name":"a"},{"name":"b"}],"ik":[{"name":"k","bones":["a","b"],"target":"a"}]})",
         "not a child"},
        {R"({"skeleton":{"spine":"4.2.22"},"bones":[{"name":"a"}]})",
         "skeleton format 4.2.22 is not supported"},
        {R"({"skeleton":{"spine":"4.0"},"bones":[{"name":"a"}]})", "skeleton format 4.0 is not supported"},
        {R"({"skeleton":{"spine":"10.1.0"},"bones":[{"name":"a"}]})", "skeleton format 10.1.0 is not"},
    };
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    for (const Case& c : cases) {
        // A new reader for every case, so getError cannot still hold the message of the one
        // before.
        SkeletonReader reader(loader);
        LogCapture log;
        EXPECT_EQ(reader.readSkeletonData(c.json, "broken.json"), nullptr) << c.json;
        EXPECT_NE(reader.getError().find("broken.json"), std::string::npos) << reader.getError();
        EXPECT_NE(reader.getError().find(c.problem), std::string::npos) << c.json << "\n"
                                                                        << reader.getError();
        // The log has to carry the same facts as getError, for callers who look at only one of
        // them.
        EXPECT_TRUE(log.contains("broken.json", c.problem));
    }
    SkeletonReader reader(loader);
    // A file that cannot be opened follows the same rule as a malformed one: null, and an error
    // with the file's name.
    EXPECT_EQ(reader.readSkeletonDataFile("/nonexistent/gone.json"), nullptr);
    EXPECT_NE(reader.getError().find("gone.json"), std::string::npos);
}

// A name listed twice in one slot replaces the first attachment; a linked mesh that was waiting
// for its parent was freed with it and then written to. Run under the sanitizer build to see it.
TEST(SkeletonJsonReader, ALinkedMeshReplacedByALaterAttachmentOfItsNameIsDropped) {
    // A fragment without outer braces, joined with others into the attachments of one slot.
    const char* kMesh =
        R"("m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,2]})";
    // Links wait until the skins are read and are then joined to their parents. A link replaced
    // before that must leave the waiting list, so a missing parent no longer matters in the second
    // row. In the third row the later link still waits for "gone" and the load fails. The test
    // needs the JSON parser to pass on both members of a repeated name.
    struct Case {
        std::string attachments;
        // When false, no data comes back and kept is not looked at.
        bool loads;
        // Type of whatever "l" is in the end; a linked mesh reports Mesh like any other.
        AttachmentType kept;
    } cases[] = {
        {std::string(kMesh) + R"(,"l":{"type":"linkedmesh","path":"hat","parent":"m"},"l":{"path":"arm"})",
         true, AttachmentType::Region},
        {R"("l":{"type":"linkedmesh","path":"hat","parent":"gone"},"l":{"path":"arm"})", true,
         AttachmentType::Region},
        {R"("l":{"type":"linkedmesh","path":"hat","parent":"gone"},"l":{"type":"linkedmesh","path":"hat","parent":"gone"})",
         false, AttachmentType::Mesh},
        {std::string(kMesh) + R"(,"l":{"path":"arm"},"l":{"type":"linkedmesh","path":"hat","parent":"m"})",
         true, AttachmentType::Mesh},
    };
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachments);
        // The closing brackets end, in turn, the slot, the attachments, the skin, the skins array
        // and the document.
        const std::string json = R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],)"
                                 R"("skins":[{"name":"default","attachments":{"s":{)" +
                                 c.attachments + "}}}]}";
        SkeletonReader reader(loader);
        LogCapture log;
        auto data = reader.readSkeletonData(json, "twice.json");
        ASSERT_EQ(data != nullptr, c.loads) << reader.getError();
        if (!data) {
            // The failure must come from the link that is still waiting, not from the repeated
            // name.
            EXPECT_NE(reader.getError().find("parent mesh \"gone\" not found"), std::string::npos);
            continue;
        }
        Attachment* kept = data->defaultSkin->getAttachment(0, "l");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->getType(), c.kept);
        if (c.kept == AttachmentType::Mesh) {
            auto* mesh = static_cast<MeshAttachment*>(kept);
            // The link names no skin, and its parent is found in the default skin where it stands
            // itself. Three triangle indices show that the geometry arrived in the mesh that was
            // kept.
            EXPECT_EQ(mesh->getParentMesh(), data->defaultSkin->getAttachment(0, "m"));
            EXPECT_EQ(mesh->triangles.size(), 3u);
        }
    }
}

TEST(SkeletonJsonReader, ReadsFilesAndTruncatedFilesSafely) {
    const std::string text = skeltest::kSmallSkeleton;
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto whole = reader.readSkeletonDataFile(tempFile("small.json", text));
    ASSERT_NE(whole, nullptr) << reader.getError();
    // The skeleton is named after the file, without folder or extension.
    EXPECT_EQ(whole->name, "small");
    // Every cut through the file is rejected cleanly.
    for (size_t cut = 1; cut < text.size(); cut += 97) {
        SkeletonReader cutReader(loader);
        // The view has no terminator at the cut and the rest of the document follows it in memory,
        // so a parser that ignored the length would read on and succeed.
        EXPECT_EQ(cutReader.readSkeletonData(std::string_view(text).substr(0, cut), "cut.json"), nullptr)
            << cut;
        EXPECT_FALSE(cutReader.getError().empty());
    }
}

TEST(SkeletonJsonReader, ReadsCurvesIncludingAZeroBezier) {
    // A key's curve shapes the stretch up to the next key, so five keys have four curves, and
    // index 1 runs from angle 10 at time 1 to angle 20 at time 2. The first key gives just curve
    // and c3; c2 falls back to 0 and c4 to 1.
    const char* json = R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[
        {"angle":0,"curve":0,"c3":1},{"time":1,"angle":10,"curve":"stepped"},{"time":2,"angle":20},
        {"time":3,"angle":30,"curve":0.25,"c2":0.1,"c3":0.75,"c4":0.9},{"time":4,"angle":40}]}}}}})";
    auto atlas = Atlas::createFromText(skeltest::kSmallAtlas, "", nullptr, "small.atlas");
    AtlasAttachmentFactory loader(*atlas);
    SkeletonReader reader(loader);
    auto data = reader.readSkeletonData(json, "curves.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    auto* rotate = dynamic_cast<BoneTimeline*>(data->animations[0]->getTimelines()[0].get());
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->curves.getType(0), CurveSet::Type::Bezier); // "curve": 0 is a curve, not "none"
    EXPECT_EQ(rotate->curves.getType(1), CurveSet::Type::Stepped);
    EXPECT_EQ(rotate->curves.getType(2), CurveSet::Type::Linear);
    EXPECT_EQ(rotate->curves.getType(3), CurveSet::Type::Bezier);
    // curve 0, c2 0, c3 1, c4 1: x and y share their controls, so the curve is the identity.
    EXPECT_NEAR(rotate->curves.apply(0, 0.5f), 0.5f, 1e-5);
    // Stepped holds the earlier key right up to the next one, so even 0.99 gives 0.
    EXPECT_FLOAT_EQ(rotate->curves.apply(1, 0.99f), 0.f);
    EXPECT_FLOAT_EQ(rotate->curves.apply(2, 0.3f), 0.3f);
}

TEST(SkeletonAttachments, MeshUVsMapThroughRotatedAndTrimmedRegions) {
    // The page is 100 by 100, so a coordinate is a pixel divided by 100.
    const char* text =
        "\np.png\nsize: 100, 100\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "turned\n  rotate: true\n  xy: 10, 20\n  size: 6, 4\n  orig: 10, 8\n  offset: 1, 2\n  index: -1\n"
        "upright\n  rotate: false\n  xy: 10, 20\n  size: 6, 4\n  orig: 10, 8\n  offset: 1, 2\n  index: -1\n"
        "whole\n  rotate: true\n  xy: 30, 40\n  size: 12, 8\n  orig: 12, 8\n  offset: 0, 0\n  index: -1\n";
    auto atlas = Atlas::createFromText(text, "", nullptr, "uv.atlas");
    ASSERT_NE(atlas, nullptr);
    // The packed 6 x 4 part sits 1 from the left and 2 from the bottom of the 10 x 8 picture, so
    // its top-left corner is the picture's (0.1, 0.25) and its bottom-right (0.7, 0.75).
    MeshAttachment mesh("m");
    // Coordinates within the untrimmed picture, y running down from its top. They must be set
    // before setRegion, which turns them into page coordinates in uvs.
    mesh.regionUVs = {0.1f, 0.25f, 0.7f, 0.75f};
    mesh.setRegion(atlas->findRegion("upright"));
    // The untrimmed picture would start at pixel (9, 18) of the page: 1 left of the packed part
    // and 8 - 2 - 4 = 2 above it. So x 0.1 is 9 + 1 = 10, y 0.25 is 18 + 2 = 20, and the second
    // point is 9 + 7 = 16 and 18 + 6 = 24.
    EXPECT_NEAR(mesh.uvs[0], 0.10f, 1e-6);
    EXPECT_NEAR(mesh.uvs[1], 0.20f, 1e-6);
    EXPECT_NEAR(mesh.uvs[2], 0.16f, 1e-6);
    EXPECT_NEAR(mesh.uvs[3], 0.24f, 1e-6);
    // Turned a quarter counter-clockwise: the picture's top runs down the page's left edge, its
    // left side along the page's bottom edge.
    mesh.setRegion(atlas->findRegion("turned"));
    EXPECT_NEAR(mesh.uvs[0], 0.10f, 1e-6);
    EXPECT_NEAR(mesh.uvs[1], 0.26f, 1e-6);
    EXPECT_NEAR(mesh.uvs[2], 0.14f, 1e-6);
    EXPECT_NEAR(mesh.uvs[3], 0.20f, 1e-6);

    // A mesh over a whole region agrees with a region attachment on the same picture, corner by
    // corner (bottom-left, top-left, top-right, bottom-right).
    RegionAttachment quad("q");
    quad.width = 12.f;
    quad.height = 8.f;
    quad.setRegion(atlas->findRegion("whole"));
    // Written in the quad's corner order, so index i means the same corner and axis in both
    // arrays. There are now four points where there were two, and uvs has to grow with them.
    mesh.regionUVs = {0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f};
    mesh.setRegion(atlas->findRegion("whole"));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(mesh.uvs[i], quad.getUVs()[i], 1e-6) << i;
    // The quad keeps the picture's shape: 12 wide and 8 high around the bone.
    const float* offsets = quad.getOffsets();
    // Indices 0 and 1 are the bottom-left corner, 4 and 5 the top-right: half of 12 and half of 8
    // either way. The turn on the page changes the texture coordinates and must not swap these.
    EXPECT_FLOAT_EQ(offsets[0], -6.f);
    EXPECT_FLOAT_EQ(offsets[1], -4.f);
    EXPECT_FLOAT_EQ(offsets[4], 6.f);
    EXPECT_FLOAT_EQ(offsets[5], 4.f);
}
