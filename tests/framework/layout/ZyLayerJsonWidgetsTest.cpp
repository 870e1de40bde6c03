/*
 * Builds small layouts from inline JSON and checks which widget each node kind becomes and how its
 * keys arrive on it. Each test writes its pictures and a t.json into the fixture's folder, loads
 * that layout and fetches nodes by name through typed getters, which give null when the node is of
 * another type. Buttons, image views, scroll containers and skeletons are covered. The skeleton
 * test also depends on a global data cache, so it empties that cache before each pass and at the
 * end.
 */
#include "LayoutFixture.h"

#include "engine/scene/Label.h"
#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"
#include "framework/layout/ZyLayerJson2x.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySpriteImageView.h"
#include "framework/widgets/ZyScrollLayer.h"

namespace {

using eng::Vec2;
using layouttest::layoutFile;
using layouttest::LayoutTest;

class ZyLayerJsonWidgetsTest : public LayoutTest {};

TEST_F(ZyLayerJsonWidgetsTest, ImageViewsAndButtons) {
    writePicture("ui/panel.png", 30, 30);
    writePicture("ui/ok.png", 40, 20);
    writePicture("ui/okDown.png", 40, 20);
    writePicture("ui/okOff.png", 40, 20);
    // The panel's 30 by 30 picture has its cap rectangle at (10, 10) with size 10 by 10, which
    // divides it into nine equal cells before it is stretched to 90 by 60. The second button names
    // the same file for normal and pressed on purpose, and the first names three different ones.
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"ImageViewObjectData","Name":"panel","FileData":{"Path":"ui/panel.png"},"Size":{"X":90,"Y":60},
         "Scale9Enable":true,"Scale9OriginX":10,"Scale9OriginY":10,"Scale9Width":10,"Scale9Height":10,"ActionTag":5},
        {"ctype":"ButtonObjectData","Name":"ok","NormalFileData":{"Path":"ui/ok.png"},"PressedFileData":{"Path":"ui/okDown.png"},
         "DisabledFileData":{"Path":"ui/okOff.png"},"ButtonText":"Go","FontSize":22,"TextColor":{"R":0,"G":0,"B":0},
         "DisplayState":false,"Size":{"X":80,"Y":40}},
        {"ctype":"ButtonObjectData","Name":"same","NormalFileData":{"Path":"ui/ok.png"},"PressedFileData":{"Path":"ui/ok.png"}}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    ZySpriteImageView* panel = layout->getSubImageView("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isScale9Enabled());
    EXPECT_EQ(panel->getCapInsets(), (eng::Rect{10, 10, 10, 10}));
    EXPECT_EQ(panel->getContentSize(), (eng::Size{90, 60}));
    EXPECT_EQ(panel->getAnimationActionTag(), 5);
    // The getter checks the type: a plain image view is not handed out as a button, while the
    // reverse lookup further down succeeds.
    EXPECT_EQ(layout->getSubButton("panel"), nullptr);

    ZyButton* ok = layout->getSubButton("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(layout->getSubImageView("ok"), ok); // a button is an image view too
    EXPECT_EQ(ok->getNormalFileName(), "ui/ok.png");
    EXPECT_EQ(ok->getSelectedFile(), "ui/okDown.png");
    EXPECT_EQ(ok->getDisabledFile(), "ui/okOff.png");
    EXPECT_EQ(ok->getContentSize(), (eng::Size{80, 40}));
    // Comes from "DisplayState": false. The second button leaves the key out and is expected to be
    // enabled.
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_NE(ok->getTitleControl(), nullptr);
    EXPECT_EQ(ok->getTitleControl()->getString(), "Go");
    EXPECT_FLOAT_EQ(ok->getTitleControl()->getSystemFontSize(), 22.f);
    // A pressed picture other than the normal one replaces the pressed look.
    EXPECT_EQ(ok->getEffectColor(), eng::RgbColor::white());

    ZyButton* same = layout->getSubButton("same");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->isEnabled());
    // With the same picture for both states nothing would change on a press, so the button keeps a
    // non-white effect colour as its pressed look.
    EXPECT_NE(same->getEffectColor(), eng::RgbColor::white());
}

TEST_F(ZyLayerJsonWidgetsTest, ScrollLayersTakeTheirChildrenAsItems) {
    writePicture("ui/item.png", 50, 50);
    const std::string item = R"({"ctype":"SpriteObjectData","Name":"item","FileData":{"Path":"ui/item.png"},
        "AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":25,"Y":%Y%}})";
    // Each call works on its own copy of the template and swaps the three characters %Y% for the
    // number, so the same item can be placed at several heights.
    auto itemAt = [&](int y) {
        std::string s = item;
        s.replace(s.find("%Y%"), 3, std::to_string(y));
        return s;
    };
    // The direction key differs by kind: the list and page views use "DirectionType", the scroll
    // view "ScrollDirectionType". The bar's three items share one name and one position, so its
    // count shows that equal names do not merge items.
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"ListViewObjectData","Name":"list","DirectionType":"Vertical","Size":{"X":60,"Y":100},"ClipAble":true,
         "Children":[)" + itemAt(115) +
                               "," + itemAt(60) + R"(]},
        {"ctype":"ScrollViewObjectData","Name":"bar","ScrollDirectionType":"Horizontal","Size":{"X":200,"Y":60},
         "ComboBoxIndex":1,"Children":[)" +
                               itemAt(30) + "," + itemAt(30) + "," + itemAt(30) + R"(]},
        {"ctype":"PageViewObjectData","Name":"pages","DirectionType":"Vertical","Size":{"X":60,"Y":60},
         "Children":[)" + itemAt(30) +
                               R"(]}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);

    ZyScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    // The direction picks the concrete class, vertical here and horizontal for the bar. Paging
    // depends on the node kind: the page view has it on, the list has it off.
    EXPECT_NE(dynamic_cast<ZyVScrollLayer*>(list), nullptr);
    EXPECT_EQ(list->getItemCount(), 2);
    EXPECT_FALSE(list->getIsPageScrollAni());

    ZyScrollLayer* bar = layout->getSubScrollLayer("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(dynamic_cast<ZyHScrollLayer*>(bar), nullptr);
    EXPECT_EQ(bar->getItemCount(), 3);

    ZyScrollLayer* pages = layout->getSubScrollLayer("pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(dynamic_cast<ZyVScrollLayer*>(pages), nullptr);
    EXPECT_TRUE(pages->getIsPageScrollAni());
}

TEST_F(ZyLayerJsonWidgetsTest, VerticalListMovesItsChildrenBelowItsTop) {
    // The first item's top edge (115 + 25) stands 40 above the list: every item moves down by 40
    // and keeps that as its saved position.
    writePicture("ui/item.png", 50, 50);
    // The list sits inside a panel, so its items are two levels below the layout's direct children
    // and are still found by plain name.
    write(
        "t.json",
        layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[{"ctype":"PanelObjectData","Name":"holder",
        "Children":[{"ctype":"ListViewObjectData","Name":"list","DirectionType":"Vertical","Size":{"X":60,"Y":100},
        "Children":[{"ctype":"SpriteObjectData","Name":"a","FileData":{"Path":"ui/item.png"},"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},
                     "Position":{"X":25,"Y":115}},
                    {"ctype":"SpriteObjectData","Name":"b","FileData":{"Path":"ui/item.png"},"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},
                     "Position":{"X":25,"Y":60}}]}]}]})"));
    ZyLayerJson* layout = load("t.json");
    ASSERT_NE(layout, nullptr);
    ZySprite* a = layout->getSubSprite("a");
    ZySprite* b = layout->getSubSprite("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The shift is 115 + 25 - 100 = 40, so a goes from 115 to 75 and b from 60 to 20. The 55
    // between them is unchanged, since the whole group moves by one amount.
    EXPECT_FLOAT_EQ(a->getSavedPosition().y, 75.f);
    EXPECT_FLOAT_EQ(b->getSavedPosition().y, 20.f);
}

} // namespace

namespace {

// The smallest rig that answers the test's questions: one bone, one slot and a one-second "idle".
// The "red" skin has no attachments but must exist, because the layout selects it by name.
constexpr const char* kHeroSkeleton =
    R"({"skeleton":{"spine":"3.8.99","width":4,"height":4},"bones":[{"name":"root"}],
    "slots":[{"name":"body","bone":"root","attachment":"r"}],
    "skins":[{"name":"default","attachments":{"body":{"r":{"width":4,"height":4}}}},{"name":"red","attachments":{}}],
    "animations":{"idle":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}]}}}}})";
// The page name follows an empty line, and region "r" has to match the attachment name in the
// skeleton JSON for the picture to be found.
constexpr const char* kHeroAtlas =
    "\nhero.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n"
    "  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";

TEST_F(ZyLayerJsonWidgetsTest, SkeletonsFromTheCacheOrTheirFiles) {
    writePicture("sk/hero.png", 4, 4);
    write("sk/hero.json", kHeroSkeleton);
    write("sk/hero.atlas", kHeroAtlas);
    // The nodes name only their JSON file; the atlas path is expected to be derived from it,
    // sk/hero.json giving sk/hero.atlas. The four nodes cover a normal skeleton, one that does not
    // play by itself, one whose file is absent and one meant for the editor alone.
    write("t.json", layoutFile(R"({"ctype":"SingleNodeObjectData","Children":[
        {"ctype":"NxSpineObjectData","Name":"hero","JsonFile":{"Path":"sk/hero.json"},"Skin":"red","Animation":"idle","Loop":false,
         "ActionTag":9},
        {"ctype":"NxSpineObjectData","Name":"still","JsonFile":{"Path":"sk/hero.json"},"Animation":"idle","AutoPlay":false},
        {"ctype":"NxSpineObjectData","Name":"ghost","JsonFile":{"Path":"sk/none.json"}},
        {"ctype":"NxSpineObjectData","Name":"editor","EditorOnly":true,"JsonFile":{"Path":"sk/hero.json"}}]})"));
    ZySkeletonDataCache* cache = ZySkeletonDataCache::getInstance();
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "data in the cache" : "data from the files");
        // The cache is a singleton, so it is emptied before each pass. Otherwise data left by
        // earlier code could make the uncached pass find an entry.
        cache->removeAllSkeletonData();
        if (cached) {
            ASSERT_NE(cache->addSkeletonData("sk/hero.json", "sk/hero.atlas"), nullptr);
        }
        // Created before the load and anew for each pass, so the message about the absent file has
        // to come from this pass.
        sdtest::LogCapture log;
        ZyLayerJson* layout = load("t.json");
        ASSERT_NE(layout, nullptr);
        ZySkeletonAnimation* hero = layout->getSubSkeleton("hero");
        ASSERT_NE(hero, nullptr);
        // Data taken from the cache belongs to the cache; data read for this node alone belongs to
        // the node.
        EXPECT_EQ(hero->isOwnsSkeletonData(), !cached);
        EXPECT_EQ(hero->getSkeletonDataFile(), "sk/hero.json");
        EXPECT_EQ(hero->getAtlasFile(), "sk/hero.atlas");
        EXPECT_EQ(hero->getAnimationActionTag(), 9);
        ASSERT_NE(hero->getSkeleton()->getSkin(), nullptr);
        EXPECT_EQ(hero->getSkeleton()->getSkin()->getName(), "red");
        ASSERT_NE(hero->getCurrent(0), nullptr);
        EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "idle");
        EXPECT_FALSE(hero->getCurrent(0)->getLoop());
        ZySkeletonAnimation* still = layout->getSubSkeleton("still");
        ASSERT_NE(still, nullptr);
        // "AutoPlay": false leaves track 0 empty even though an animation is named.
        EXPECT_EQ(still->getCurrent(0), nullptr);
        // A skeleton that cannot be read leaves a plain node under its name.
        EXPECT_NE(layout->getSubNode("ghost"), nullptr);
        EXPECT_EQ(layout->getSubSkeleton("ghost"), nullptr);
        EXPECT_TRUE(log.contains({"sk/none.json"}));
        EXPECT_EQ(layout->getSubNode("editor"), nullptr);
        // Takes this pass's layout out of the tree before the cache is emptied again.
        layout->removeFromParent();
    }
    cache->removeAllSkeletonData();
}

} // namespace
