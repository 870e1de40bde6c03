/*
 * Runs a park scene where a tagged, repeating timer alternately shows a bubble and three hot
 * spots, each opening its own interaction. A tapped spot plays an effect, adds love and restarts
 * the timer; a tapped bubble stops the timer and opens the flower stall, whose close handler
 * starts it again. Colours picked in the stall are stored as skins on its skeletons, and
 * confirming clones the flowers into the scene, where chained actions carry them to the boy and
 * then the girl. Spoken lines share one busy flag, so taps made during speech stay silent. Node
 * pointers are filled while the layout loads and may stay null, which is why the handlers test
 * them first.
 */
#include "game/P007.h"

#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/Animation.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <cstdio>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kFlowerPrefix = "flowerItem";
constexpr const char* kPaperPrefix = "paperItem";
// The one kind number that belongs to wrapping paper; kindLayer and onFlowerItemClick both branch
// on it.
constexpr const char* kPaperKind = "006";
constexpr const char* kFlowerColourPrefix = "chrysanthemum0";
// The trailing zero belongs to the prefix, so "paper002" leaves the skin name "02".
constexpr const char* kPaperColourPrefix = "paper0";
constexpr const char* kHeartsAnimation = "aniidle1";
constexpr float kPopSeconds = 0.2f;
// Negative, so colours pop up from, and drop back to, a point below their layer's bottom edge.
constexpr float kPopDropY = -50.f;
constexpr float kBouquetFlySeconds = 0.5f;
constexpr float kBouquetScale = 0.6f;
constexpr float kBouquetPassSeconds = 0.2f;
// Counted from the moment the boy lets go, so it includes the pass and the short wait before the
// girl's bone takes over.
constexpr float kBouquetHeldSeconds = 3.f;
constexpr float kPetalsSeconds = 5.f;
const eng::Vec2 kBouquetInBoysHand{-20.f, -20.f};

// Built during static initialisation; its constructor receives the scene number and both static
// entry points, and nothing below refers to the object again.
const PLoader s_loader(GameNumberOuting, &P007::createSceneNode, &P007::asyncLoadSceneResource);

// Pads with zeros to match node names in the layouts: 3 gives "003". Sixteen bytes hold the
// longest 32-bit int with its sign and terminator.
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

bool startsWith(const std::string& text, const std::string& head) {
    // compare clamps the length to what text has, so a text shorter than head compares unequal
    // instead of throwing.
    return text.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test must come first: the sizes are unsigned, and a longer tail would make the
    // subtraction wrap around.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// `name` without `prefix` ("chrysanthemum003" gives "03"); "" when it does not start with it.
std::string skinOf(const std::string& name, const std::string& prefix) {
    // A name equal to the prefix also gives "", so an empty result does not prove that the prefix
    // was absent.
    return startsWith(name, prefix) ? name.substr(prefix.size()) : std::string();
}

// Keeps visibility and touch in step, so a hidden sprite does not go on taking taps. Null is
// accepted, which lets callers pass layout lookups unchecked.
void setShownAndEnabled(ZySprite* sprite, bool on) {
    if (!sprite) return;
    sprite->setVisible(on);
    sprite->setEnabled(on, false);
}

/// The sprites of a stall colour layer (its interactive children).
template <typename Fn> void forEachColour(eng::Node* layer, Fn&& fn) {
    // Covers direct children alone, and a null layer counts as having none, so the result of
    // kindLayer can be passed straight in.
    if (!layer) return;
    for (eng::Node* child : layer->getChildren())
        if (auto* sprite = dynamic_cast<ZySprite*>(child)) fn(sprite);
}

/// Every skeleton below `node`, the node itself included.
template <typename Fn> void forEachSkeleton(eng::Node* node, Fn&& fn) {
    // Visits the node before its children. The child list is being walked while fn runs, so fn
    // should not add or remove nodes in this subtree.
    if (!node) return;
    if (auto* skeleton = dynamic_cast<ZySkeletonAnimation*>(node)) fn(skeleton);
    for (eng::Node* child : node->getChildren())
        forEachSkeleton(child, fn);
}

// A missing skeleton or animation gives 0, which turns a delay built on it into no wait, and the
// sequence still reaches its later steps.
float animationSeconds(ZySkeletonAnimation* skeleton, const std::string& name) {
    eng::skel::Animation* animation = skeleton ? skeleton->getAnimation(name) : nullptr;
    return animation ? animation->getDuration() : 0.f;
}

} // namespace

// Shared by all parks created in this process: leaving and re-entering the scene does not set it
// back to true.
bool P007::s_firstPhoneAnswer = true;

eng::Node* P007::createSceneNode(void*) {
    return create();
}

void P007::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
}

// Two-step construction: the object joins the autorelease pool after init succeeds, so the caller
// must add or retain the result. A failed build goes to discardFailedBuild and the caller gets
// null.
P007* P007::create() {
    auto* phase = new P007();
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

bool P007::init() {
    if (!PBase::init()) return false;
    m_girlTaps = 0;
    m_boyTaps = 0;
    // Both toggles must be 0 or 1, because onPeopleClick flips them with 1 - toggle. The random
    // start varies which of a person's two lines is heard first.
    m_girlToggle = ZyUtils::randomInt(2);
    m_boyToggle = ZyUtils::randomInt(2);
    m_speaking = false;
    m_bouquetLove = {kBouquetLoveCap, 0};
    m_spotLove = {kSpotLoveCap, 0};
    initSceneJson(kLayoutFile);
    // initSceneJson returns nothing, so a failed load shows up here as a missing scene and makes
    // create give up.
    if (!getSceneJson()) return false;
    if (NxToolbar* toolbar = NxToolbar::createBackKey([this]() { leaveToMap(); })) addChild(toolbar);
    return true;
}

// Shared exit for the back key and the map button, so both play the same sound and pass the same
// argument.
void P007::leaveToMap() {
    Common::sound.play("Common:button");
    Loading::gotoScene(GameNumberMap, const_cast<char*>(kMapArgument));
}

// The base call has to come first, since it provides the scene that all lookups below depend on. A
// node the layout lacks leaves its pointer null and the rest of the setup continues.
void P007::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;

    m_hearts = scene->getSubSkeleton("ani_effects002");
    if (m_hearts) m_hearts->setVisible(false);

    for (int n = 1; n <= 3; ++n) {
        ZySprite* spot = scene->getSubSprite("effects" + threeDigits(n));
        m_spots[n - 1] = spot;
        if (!spot) continue;
        setShownAndEnabled(spot, false);
        // The layout's "effects002" sits at index 1 and is renamed "002"; onEffectClick picks its
        // effect by this short name, so the two must agree.
        spot->setName(threeDigits(n));
        spot->noClickMoveEffect();
        spot->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onEffectClick(node); });
    }
    m_bubble = scene->getSubSprite("bubble");
    if (m_bubble) {
        setShownAndEnabled(m_bubble, false);
        m_bubble->noClickMoveEffect();
        m_bubble->setOnClick([this](eng::Node*, ZyTouchEvent*) { onBubbleClick(); });
    }
    m_girlLayer = scene->getSubLayer("girlLayer");
    m_boyLayer = scene->getSubLayer("boyLayer");
    // Both people share one handler, which tells them apart by the start of the layer's name.
    for (ZyLayer* layer : {m_girlLayer, m_boyLayer}) {
        if (!layer) continue;
        layer->noClickMoveEffect();
        layer->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onPeopleClick(node); });
    }

    m_girl = scene->getSubSkeleton("girl");
    m_boy = scene->getSubSkeleton("boy");
    if (m_girl) {
        for (const char* name : {"dog", "qiqiu"}) {
            if (ZySkeletonAnimation* companion = scene->getSubSkeleton(name)) {
                companion->setVisible(false);
                // The companion's node name doubles as the bone name. The "qiqiu" bone is used
                // again later to hold the given bouquet.
                m_girl->bindNodeToBone(companion, name, {}, false, 0.f, false, 1.f);
            }
        }
        MUtils::setDressInfo(m_girl);
    } else {
        // The scene still opens without her, but onCloseClick then returns early and no bouquet
        // can be given.
        ENG_LOG_ERROR(kTag, "%s: %s", "P007", "the park has no heroine");
    }
    if (!m_boy) ENG_LOG_ERROR(kTag, "%s: %s", "P007", "the park has no boy");
    m_love = scene->getSubSprite("love");

    initLoveUI();
    replaceButtons();

    // The speech frames leave the layout so they stand above everything in it.
    for (const char* name : {"frame001", "frame002"}) {
        ZySprite* frame = scene->getSubSprite(name);
        if (!frame) continue;
        // Holds a reference across the move: once the layout lets go of the frame, nothing else
        // here would keep it alive until addChild.
        const eng::Retained<ZySprite> held = frame;
        // The world position must be read while the frame still has its parent; it is converted
        // back below into this node's space so the frame does not jump.
        const eng::Vec2 world = frame->getParent()->convertToWorldSpace(frame->getPosition());
        scene->removeSubNode(name, false);
        frame->setPosition(convertToNodeSpace(world));
        frame->setVisible(false);
        // Right after this, the eighth character of the name picks the member: "frame001" becomes
        // the girl's frame and "frame002" the boy's.
        addChild(frame, kFrameZOrder);
        (name[7] == '1' ? m_girlFrame : m_boyFrame) = frame;
    }
}

// Swaps two layout sprites for real buttons on the upper UI layer, reusing each sprite's picture
// and place.
void P007::replaceButtons() {
    ZyLayerJson* scene = getSceneJson();
    const eng::Rect& visible = getVisibleRect();
    auto replace = [this, scene, &visible](const char* name, ZyTouchCallback click) -> ZyButton* {
        ZySprite* sprite = scene->getSubSprite(name);
        // A null result leaves the layout as it was: the sprite is removed at the very end, after
        // its replacement exists.
        if (!sprite) return nullptr;
        ZyButton* button = ZyButton::create(sprite->getSpriteFileName());
        if (!button) return nullptr;
        button->setClickAniType(2);
        button->noClickMoveEffect();
        const eng::Vec2 world = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        // Down by as much as the screen crops at the bottom: the top is cropped the same.
        button->setPosition(getUpperUILayer()->convertToNodeSpace({world.x, world.y - visible.getMinY()}));
        button->setOnClick(std::move(click));
        getUpperUILayer()->addChild(button, kButtonZOrder);
        // Must follow the reads of the sprite's picture name and world position, since the sprite
        // may not outlive this call.
        scene->removeSubNode(name, true);
        return button;
    };
    m_cameraButton = replace("camera", [this](eng::Node*, ZyTouchEvent*) { onCameraClick(); });
    m_mapButton = replace("map", [this](eng::Node*, ZyTouchEvent*) { leaveToMap(); });
}

void P007::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::Tem("BGM:show003")) Common::sound.playBackgroundMusic("BGM:show003");
    // Raised before the greeting starts and lowered by its callback, so taps in between trigger
    // effects but no second voice.
    m_speaking = true;
    MUtils::playEffectWithCallback(
        this, "Show:025", [this]() { m_speaking = false; }, 3.f);
    // Records the bubble as the last item shown, so the first choice made by showCycleItem is the
    // hot spots.
    m_displayMode = kModeBubble;
    // The first bubble's timer runs under the cycle's tag, so whatever stops the cycle (the
    // bubble tapped, a person tapped) stops it too.
    stopActionByTag(kTagCycle);
    auto* first =
        eng::Sequence::create(eng::Delay::create(kFirstBubbleDelay), eng::Call::create([this]() {
                                  Common::sound.play("Show:031");
                                  setBubbleShown(true);
                                  if (m_bubble) {
                                      const eng::Size size = m_bubble->getContentSize();
                                      MUtils::runActionParticle(m_bubble, kBubbleParticle,
                                                                {size.width * 0.5f, size.height * 0.5f}, 10);
                                  }
                              }),
                              eng::Delay::create(kShownSeconds), eng::Call::create([this]() {
                                  setBubbleShown(false);
                                  // Has to be the last step: runActionEffect stops this very
                                  // sequence by its tag and puts the repeating cycle in its place.
                                  runActionEffect();
                              }));
    first->setTag(kTagCycle);
    runAction(first);
}

void P007::onExit() {
    // The hearts' loop would outlive the park.
    if (Common::sound.isPlaying("Show:036")) Common::sound.stop("Show:036");
    PBase::onExit();
}

// The bubble and hot-spot cycle ------------------------------------------------------------------

ZySprite* P007::getSpot(int n) const {
    // n counts from 1 as in the node names, so 1 reads index 0; anything outside 1 to 3 gives
    // null.
    return n >= 1 && n <= 3 ? m_spots[n - 1] : nullptr;
}

void P007::setSpotsShown(bool shown) {
    for (ZySprite* spot : m_spots)
        setShownAndEnabled(spot, shown);
}

void P007::setBubbleShown(bool shown) {
    setShownAndEnabled(m_bubble, shown);
}

// Returns the park to its resting state and begins a fresh cycle. Whatever was showing disappears,
// and a full kHiddenSeconds passes before the next item.
void P007::runActionEffect() {
    setSpotsShown(false);
    setBubbleShown(false);
    if (m_bubble) {
        // The sparkle belongs to the bubble's first appearance; left attached, it would come back
        // whenever the bubble is shown again.
        if (eng::Node* particle = m_bubble->getChildByName(kBubbleParticle)) particle->removeFromParent();
    }
    // The old timer has to go before the new one starts, or two cycles would show and hide items
    // against each other.
    stopActionByTag(kTagCycle);
    auto* cycle = eng::RepeatForever::create(eng::Sequence::create(
        eng::Delay::create(kHiddenSeconds), eng::Call::create([this]() { showCycleItem(); }),
        eng::Delay::create(kShownSeconds), eng::Call::create([this]() { hideCycleItem(); })));
    cycle->setTag(kTagCycle);
    runAction(cycle);
}

void P007::showCycleItem() {
    // Two modes with the previous one excluded leave a single choice, so bubble and spots strictly
    // alternate.
    m_displayMode = MUtils::randomIntExcept(2, m_displayMode, -1);
    if (m_displayMode == kModeBubble) {
        setBubbleShown(true);
    } else {
        setSpotsShown(true);
        if (ZyLayerJson* scene = getSceneJson())
            scene->playAnimationOnly("effect", false, false, nullptr, {});
    }
    Common::sound.play("Show:031");
}

void P007::hideCycleItem() {
    // Relies on m_displayMode being unchanged since showCycleItem. A tap that changes the mode
    // also restarts the cycle, so this step cannot run for the wrong item.
    if (m_displayMode == kModeBubble)
        setBubbleShown(false);
    else
        setSpotsShown(false);
}

void P007::onEffectClick(eng::Node* spot) {
    if (!spot) return;
    Common::sound.play("Show:033");
    // All three spots go at once, so one appearance yields one effect and one award of love.
    setSpotsShown(false);
    const std::string name = spot->getName();
    if (name == "001") {
        // A voice already playing suppresses the line alone; the heart, the sounds and the love
        // still follow.
        if (!m_speaking) speakLine("028", "Show:028", 1.5f);
        showLoveHeart();
        Common::sound.play("Show:037");
    } else if (name == "002") {
        if (!m_speaking) speakLine("029", "Show:029", 1.5f);
        Common::sound.play("Show:036");
        playHearts();
    } else if (name == "003") {
        if (!m_speaking) speakLine("029", "Show:029", 1.5f);
        Common::sound.play("Show:038");
        playFallingPetals();
    }
    addLove(m_spotLove, kSpotLove);
    // The bubble comes next.
    m_displayMode = kModeSpots;
    runActionEffect();
}

void P007::showLoveHeart() {
    ZyLayerJson* scene = getSceneJson();
    if (!m_love || !scene) return;
    m_love->setVisible(true);
    scene->playAnimationOnly("love", false, true, nullptr, {});
    MUtils::runActionParticle(scene, "particles/show_012.plist", m_love->getPosition(), 1000);
}

void P007::playHearts() {
    ZySkeletonAnimation* hearts = m_hearts;
    if (!hearts) return;
    // Hearts started again cut the earlier run short, whose end would have stopped their sound:
    // every run ends it.
    hearts->stopAllActions();
    hearts->playAnimation(kHeartsAnimation, false, 0);
    // The delay equals the animation's length, so the sound stops and the skeleton hides as the
    // hearts end. If the animation is missing the delay is 0 and both happen almost at once.
    hearts->runAction(eng::Sequence::create(
        eng::Show::create(), eng::Delay::create(animationSeconds(hearts, kHeartsAnimation)),
        eng::Call::create([]() { Common::sound.stop("Show:036"); }), eng::Hide::create()));
}

void P007::playFallingPetals() {
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const eng::Rect& visible = getVisibleRect();
    // The top middle of the visible area is converted into the scene's space because the petals
    // become its children.
    const eng::Vec2 top = scene->convertToNodeSpace({visible.getMidX(), visible.getMaxY()});
    for (const char* plist : {"particles/show_008_01.plist", "particles/show_008_02.plist"}) {
        eng::ParticleSystem* petals = eng::ParticleSystem::create(plist);
        if (!petals) {
            ENG_LOG_WARN(kTag, "%s: %s %s", "P007", "cannot read", plist);
            // One unreadable emitter does not prevent the other from falling.
            continue;
        }
        petals->setPosition(top);
        petals->setDuration(kPetalsSeconds);
        // Each emitter runs for five seconds and then removes itself, so no pointer is kept;
        // repeated calls simply overlap.
        petals->setAutoRemoveOnFinish(true);
        scene->addChild(petals, kFallingPetalsZOrder);
    }
}

void P007::addLove(LoveCounter& counter, int amount) {
    // The cap is tested before adding, so the last award counts in full: with a cap of 5, 4 added
    // and an amount of 2, the total ends at 6 and later calls do nothing.
    if (counter.added >= counter.cap) return;
    counter.added += amount;
    // The counter has already risen, so love counts against the cap even when there is no love
    // display to update.
    if (MLove* love = getLoveUI()) {
        const eng::Rect& visible = getVisibleRect();
        love->closeTo(amount, {visible.getMidX(), visible.getMidY()});
    }
}

// Speaking ---------------------------------------------------------------------------------------

void P007::speakLine(const std::string& line, const std::string& soundKey, float delay) {
    // Set before the sound starts and cleared in the same callback that hides the text. This
    // function does not test the flag itself: callers reacting to taps must do that first.
    m_speaking = true;
    showSoundText(line);
    MUtils::playEffectWithCallback(
        this, soundKey,
        [this]() {
            hideSoundText();
            m_speaking = false;
        },
        delay);
}

void P007::showSoundText(const std::string& line) {
    struct Line {
        const char* number;
        int frame; // 0 the heroine's, 1 the boy's
        const char* picture;
    };
    static constexpr Line lines[] = {
        {"027", 0, "game/11_ui/flower/mira007.png"},  {"030", 1, "game/11_ui/flower/kevin001.png"},
        {"039", 1, "game/11_ui/flower/kevin002.png"}, {"040", 0, "game/11_ui/flower/mira005.png"},
        {"041", 0, "game/11_ui/flower/mira006.png"},
    };
    // The first matching number wins, and a line without an entry shows no frame while its sound
    // plays as usual.
    for (const Line& entry : lines) {
        if (line != entry.number) continue;
        ZySprite* frame = getSpeechFrame(entry.frame);
        if (!frame) return;
        frame->setVisible(true);
        // The frame is already visible here, so a missing text child means it appears with the
        // picture it had before.
        if (auto* text = dynamic_cast<ZySprite*>(frame->getChildByName("text")))
            text->loadSpriteTexture(entry.picture, false, true);
        return;
    }
    // "028" and "029" are only heard.
}

// Hides both frames because the callback does not know whose line has ended.
void P007::hideSoundText() {
    if (m_girlFrame) m_girlFrame->setVisible(false);
    if (m_boyFrame) m_boyFrame->setVisible(false);
}

void P007::onPeopleClick(eng::Node* layer) {
    if (!layer) return;
    // Negating the scale turns the person to face the other way; a second tap turns them back.
    layer->setScaleX(-layer->getScaleX());
    // Happens before the name and tap checks, so any tap on a person hides the bubble or spots and
    // restarts the wait.
    runActionEffect();
    const bool girl = startsWith(layer->getName(), "girl");
    const bool boy = startsWith(layer->getName(), "boy");
    if (!girl && !boy) return;
    int& taps = girl ? m_girlTaps : m_boyTaps;
    ++taps;
    // The count has already risen, so taps made during speech are not lost. With a limit of 3, the
    // fourth tap is the first that can speak, and if a voice is busy then, the next tap after it
    // ends will.
    if (taps <= kTapsBeforeLine || m_speaking) return;
    if (girl) {
        if (m_girlToggle == 0)
            speakLine("040", "Show:040", 3.f);
        else
            speakLine("041", "Show:041", 3.f);
        // 1 - 0 gives 1 and 1 - 1 gives 0, so her two lines take turns.
        m_girlToggle = 1 - m_girlToggle;
    } else {
        if (m_boyToggle == 0)
            speakLine("030", "Show:030", 1.5f);
        else
            speakLine("039", "Show:039", 3.f);
        m_boyToggle = 1 - m_boyToggle;
    }
    // Reached after a line has started, so the person needs a full new round of taps before
    // speaking again.
    taps = 0;
}

// The flower stall -------------------------------------------------------------------------------

void P007::onBubbleClick() {
    setBubbleShown(false);
    if (m_bubble) {
        if (eng::Node* particle = m_bubble->getChildByName(kBubbleParticle)) particle->removeFromParent();
    }
    Common::sound.play("Show:026");
    // The cycle stays stopped while the stall is open. Both the failure paths and the close
    // handler of showFlowerDialog restart it, and a new way out would have to do the same.
    stopActionByTag(kTagCycle);
    showFlowerDialog();
}

// Turns a kind number into its colour layer: "002" gives "flowerItem002" and "006" gives
// "paperItem006". With no stall open or no kind chosen it gives null.
ZyLayer* P007::kindLayer(const std::string& kind) const {
    if (!m_stall || kind.empty()) return nullptr;
    return m_stall->getSubLayer((kind == kPaperKind ? kPaperPrefix : kFlowerPrefix) + kind);
}

void P007::showFlowerDialog() {
    // A dialog still open keeps its selection and its handlers; building a second one would
    // overwrite the pointers they use.
    if (m_stallDialog) return;
    m_selectedKind.clear();
    ZyLayerJson* stall = ZyLayerJson::create(kStallLayoutFile);
    if (!stall) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P007::showFlowerDialog", "cannot read", kStallLayoutFile);
        runActionEffect();
        return;
    }
    // Must be set before the loop over the kinds, because kindLayer looks layers up through this
    // member.
    m_stall = stall;
    stall->setIgnoreAnchorPointForPosition(false);
    stall->setAnchorPoint({0.5f, 0.5f});
    stall->setPosition(getWinSize().width * 0.5f, getWinSize().height * 0.5f);

    // One bottom bar stands in until a kind is chosen; onFlowerClick reveals the other.
    if (ZySprite* bar = stall->getSubSprite("bottomBar001")) bar->setVisible(false);
    if (ZySprite* bar = stall->getSubSprite("bottomBar002")) bar->setVisible(true);

    for (int n = 1; n <= 6; ++n) {
        forEachColour(kindLayer(threeDigits(n)), [this](ZySprite* colour) {
            colour->noClickMoveEffect();
            // Records the layout's place and scale before anything moves. onFlowerClick uses them
            // as the target of the pop-up, so saving later would store a shrunken or displaced
            // state.
            colour->saveCurrentProperties();
            colour->setEnabled(false, false);
            colour->setVisible(false);
            colour->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onFlowerItemClick(node); });
        });
    }

    ZyScrollLayer* bar = stall->getSubScrollLayer("iocnScrollView");
    if (bar) {
        bar->setIsPageScrollAni(true);
        for (ZyScrollItem* item : bar->getItems()) {
            ZyBase* kind = item->getContentBase();
            if (!kind) continue;
            kind->saveCurrentProperties();
            kind->noClickMoveEffect();
            // Icons accept a touch while the bar is enabled and the touch falls inside it, so
            // those scrolled out of view, or moving during the introduction, do not react.
            kind->setOnTouchAble([bar](eng::Node*, ZyTouchEvent* event) {
                return bar->isEnabled() && event && event->touch && bar->containsTouchLocation(event->touch);
            });
            kind->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onFlowerClick(node); });
        }
        bar->setOnPageChange([this, bar](eng::Node*, int page, int) {
            // Pages count from 0 and names from 1: page 0 selects "001". Turning a page therefore
            // has the same effect as tapping that icon.
            const std::string name = threeDigits(page + 1);
            for (ZyScrollItem* item : bar->getItems()) {
                eng::Node* node = item->getContentNode();
                if (node && node->getName() == name) onFlowerClick(node);
            }
        });
        const std::string key = getGameName() + bar->getName();
        // The introduction scrolls from the last page to the first. It needs a first run for this
        // key and a bar with more than one page position.
        if (MUtils::isScrollThumbFirstRun(key) && bar->getFirstPagePosition() != bar->getLastPagePosition()) {
            bar->setFirstPageLoaded(true);
            bar->setPosition(bar->getLastPagePosition());
            // The bar is disabled for the one-second wait and the one-second slide; the icons and
            // arrows test the same flag, so nothing is picked meanwhile.
            bar->runAction(eng::Sequence::create(
                eng::Call::create([bar]() { bar->setEnabled(false, false); }), eng::Delay::create(1.f),
                eng::MoveTo::create(1.f, bar->getFirstPagePosition()),
                eng::Call::create([bar]() { bar->setEnabled(true, false); })));
        }
        // The arrows beside the bar turn its pages too.
        for (auto [name, step] : {std::pair{"arrowLeft", -1}, std::pair{"arrowRight", 1}}) {
            if (ZySprite* arrow = stall->getSubSprite(name)) {
                // step = step makes a copy in the closure, since C++17 does not let a lambda
                // capture a structured binding directly.
                arrow->setOnClick([bar, step = step](eng::Node*, ZyTouchEvent*) {
                    if (!bar->isEnabled()) return;
                    Common::sound.play("Common:choose_001");
                    if (step < 0)
                        bar->showPrevPage();
                    else
                        bar->showNextPage();
                });
            }
        }
    }

    if (ZySprite* yes = stall->getSubSprite("yes")) {
        // There is nothing to confirm yet; the first colour picked in onFlowerItemClick enables
        // it.
        setShownAndEnabled(yes, false);
        yes->setOnClick([this](eng::Node*, ZyTouchEvent*) { onCloseClick(); });
    }

    m_stallDialog = NxModalDialog::create(stall, true);
    if (!m_stallDialog) {
        // Without a dialog the close handler will never run, so the stall pointer is dropped and
        // the cycle restarted here.
        m_stall = nullptr;
        runActionEffect();
        return;
    }
    if (ZySprite* close = stall->getSubSprite("close")) {
        NxModalDialog* dialog = m_stallDialog;
        close->setOnClick([dialog](eng::Node*, ZyTouchEvent*) { dialog->close(); });
    }
    m_stallDialog->setClickOutsideClose(true);
    // Common end for the close button, a tap outside and a confirmed bouquet. Both pointers are
    // cleared so that the next bubble tap can open a new stall.
    m_stallDialog->setOnDialogClose([this](NxModalDialog*) {
        m_stallDialog = nullptr;
        m_stall = nullptr;
        Common::sound.play("Common:close");
        runActionEffect();
    });
    addChild(m_stallDialog, kStallZOrder);
    Common::sound.play("Common:popup");
    m_stallDialog->show(1);
}

void P007::onFlowerClick(eng::Node* item) {
    if (!item || !m_stall) return;
    const std::string kind = item->getName();
    // Choosing the same kind again skips the drop and just replays its pop-up; the very first
    // choice has no earlier colours to put away.
    if (!m_selectedKind.empty() && m_selectedKind != kind) {
        ZyLayer* old = kindLayer(m_selectedKind);
        // For a layer 200 wide the colours gather at (100, -50), its middle just below the bottom
        // edge.
        const eng::Vec2 below = old ? eng::Vec2{old->getContentSize().width * 0.5f, kPopDropY} : eng::Vec2{};
        forEachColour(old, [&below](ZySprite* colour) {
            // Ends a pop-up still under way, whose last step would otherwise enable a colour that
            // is on its way out.
            colour->stopAllActions();
            colour->setEnabled(false, false);
            colour->runAction(
                eng::Sequence::create(eng::Together::create(eng::ScaleTo::create(kPopSeconds, 0.f),
                                                            eng::MoveTo::create(kPopSeconds, below)),
                                      eng::Hide::create()));
        });
    }
    ZyLayer* layer = kindLayer(kind);
    const eng::Vec2 below = layer ? eng::Vec2{layer->getContentSize().width * 0.5f, kPopDropY} : eng::Vec2{};
    forEachColour(layer, [&below](ZySprite* colour) {
        colour->stopAllActions();
        // Colours take no taps until their pop-up ends, when the last step enables them.
        colour->setEnabled(false, false);
        colour->setPosition(below);
        colour->setScale(0.f);
        // Grows towards the saved scale and position, not the current ones, which were just
        // overwritten and may have come from an interrupted move.
        colour->runAction(eng::Sequence::create(
            eng::Show::create(),
            eng::Together::create(
                eng::ScaleTo::create(kPopSeconds, colour->getSavedScaleX(), colour->getSavedScaleY()),
                eng::MoveTo::create(kPopSeconds, colour->getSavedPosition())),
            eng::Call::create([colour]() { colour->setEnabled(true, false); })));
    });
    m_selectedKind = kind;
    if (ZySprite* bar = m_stall->getSubSprite("bottomBar001")) bar->setVisible(true);
    Common::sound.play("Show:032");
}

void P007::onFlowerItemClick(eng::Node* colour) {
    if (!colour || !m_stall || !colour->getParent()) return;
    // The parent layer's name, not the colour's, tells whether paper or flowers change.
    const std::string layerName = colour->getParent()->getName();
    auto wear = [](ZySkeletonAnimation* skeleton, const std::string& skin) {
        if (!skeleton) return;
        if (!skeleton->setSkin(skin))
            ENG_LOG_WARN(kTag, "%s: %s %s", "P007", "no bouquet skin", skin.c_str());
        // Slots keep the attachments of the old skin until they are reset, so this must follow
        // setSkin.
        skeleton->setSlotsToSetupPose();
        // Remembers the choice on the stall's skeleton; onCloseClick reads it back to dress the
        // clone alike.
        skeleton->setUserString(skin);
    };
    if (endsWith(layerName, kPaperKind)) {
        const std::string skin = skinOf(colour->getName(), kPaperColourPrefix);
        // The paper consists of two skeletons, which need the same skin to match.
        wear(m_stall->getSubSkeleton("ani_paperBack"), skin);
        wear(m_stall->getSubSkeleton("ani_paperUp"), skin);
    } else if (startsWith(layerName, kFlowerPrefix)) {
        // "flowerItem002" gives "ani_flower002", and its partner is "ani_flower002_001"; the
        // colour "chrysanthemum003" dresses both in skin "03".
        const std::string skeleton = "ani_flower" + layerName.substr(std::string(kFlowerPrefix).size());
        const std::string skin = skinOf(colour->getName(), kFlowerColourPrefix);
        wear(m_stall->getSubSkeleton(skeleton), skin);
        wear(m_stall->getSubSkeleton(skeleton + "_001"), skin);
    } else {
        return;
    }
    const eng::Size size = m_stall->getContentSize();
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("particles/show_010.plist")) {
        sparkle->setPosition(size.width * 0.5f, size.height * 0.5f);
        sparkle->setAutoRemoveOnFinish(true);
        m_stall->addChild(sparkle, kStallParticleZOrder);
    }
    Common::sound.play("Show:038");
    ZySprite* yes = m_stall->getSubSprite("yes");
    // The enabled flag doubles as a memory of the first pick, so the button's entrance plays once
    // per opened stall.
    if (yes && !yes->isEnabled()) {
        yes->setEnabled(true, false);
        m_stall->playAnimation("aniShowYes", false, false, nullptr, {});
    }
}

void P007::onCloseClick() {
    if (!m_stall || !m_stallDialog || !m_boy || !m_girl) return;
    ZyLayer* flowers = m_stall->getSubLayer("flowerLayer");
    if (!flowers) return;
    // A second tap on the button while the dialog closes would otherwise give the bouquet twice.
    if (ZySprite* yes = m_stall->getSubSprite("yes")) yes->setEnabled(false, false);
    // Taps may have mirrored him. He is turned back before the bone is measured, or the hand would
    // be found on the wrong side.
    if (eng::Node* holder = m_boy->getParent()) holder->setScaleX(1.f);
    const eng::Vec2 hand = convertToNodeSpace(m_boy->getBoneWorldPosition("b10"));

    // A bouquet still on its way from an earlier gift goes first.
    if (m_givenBouquet) {
        // The earlier bouquet may hang on either person, depending on how far it got, so both
        // release it before it leaves the scene.
        m_boy->removeBindNode(m_givenBouquet);
        m_girl->removeBindNode(m_givenBouquet);
        m_givenBouquet->removeFromParent();
        m_givenBouquet = nullptr;
    }
    // The stall goes away with its dialog, so a copy made as a child of this node flies on alone.
    auto* bouquet = dynamic_cast<ZyLayer*>(flowers->cloneToNode(this, kBouquetZOrder, false, true));
    if (!bouquet) return;
    m_givenBouquet = bouquet;
    ZyLayerJson* stall = m_stall;
    forEachSkeleton(bouquet, [stall](ZySkeletonAnimation* skeleton) {
        skeleton->playAnimation("aniIdle", true, 0);
        // Copies keep their names, which leads each one back to its original and the skin stored
        // there; an original never recoloured falls back to "01".
        ZySkeletonAnimation* original = stall->getSubSkeleton(skeleton->getName());
        const std::string skin =
            original && !original->getUserString().empty() ? original->getUserString() : "01";
        skeleton->setSkin(skin);
        skeleton->setSlotsToSetupPose();
    });
    flowers->setVisible(false);
    // Keeps people and spots from starting a line during the flight; speakLine takes the flag over
    // when the bouquet is passed and clears it at the end.
    m_speaking = true;

    ZySkeletonAnimation* boy = m_boy;
    ZySkeletonAnimation* girl = m_girl;
    // How long the boy holds the bouquet before passing it: exactly his animation's length, or no
    // time if he lacks that animation.
    const float special = animationSeconds(boy, "aniSpecial");
    auto inBoysHand = eng::Call::create([boy, bouquet]() {
        bouquet->setLocalZOrder(kBouquetHeldZOrder);
        boy->bindNodeToBone(bouquet, "b10", kBouquetInBoysHand, false, 0.f, false, 1.f);
        boy->playAnimation("aniSpecial", false, 0);
    });
    auto toHer = eng::Call::create([this, boy, girl, bouquet]() {
        boy->playAnimation("aniIdle", true, 0);
        speakLine("027", "Show:027", 2.f);
        // The bone has to let go before the move below, or binding and action would both set the
        // bouquet's position.
        boy->removeBindNode(bouquet);
        // 0.2 s to move, 0.2 s to wait, then 3 - 2 * 0.2 = 2.6 s on her bone: three seconds in all
        // before it is removed.
        bouquet->runAction(eng::Sequence::create(
            eng::MoveTo::create(kBouquetPassSeconds, convertToNodeSpace(girl->getBoneWorldPosition("qiqiu"))),
            eng::Delay::create(kBouquetPassSeconds), eng::Call::create([girl, bouquet]() {
                girl->bindNodeToBone(bouquet, "qiqiu", {}, false, 0.f, false, 1.f);
            }),
            eng::Delay::create(kBouquetHeldSeconds - 2.f * kBouquetPassSeconds),
            eng::Call::create([this, girl, bouquet]() {
                girl->removeBindNode(bouquet);
                // Compared first so that a newer bouquet stored there in the meantime is not
                // forgotten.
                if (m_givenBouquet == bouquet) m_givenBouquet = nullptr;
                bouquet->removeFromParent();
            })));
        showLoveHeart();
        playHearts();
        playFallingPetals();
    });
    // Half a second to shrink to 0.6 and reach the hand, then the boy's animation, then the
    // handover. The hand position was measured once, at the start.
    bouquet->runAction(
        eng::Sequence::create(eng::Together::create(eng::ScaleTo::create(kBouquetFlySeconds, kBouquetScale),
                                                    eng::MoveTo::create(kBouquetFlySeconds, hand)),
                              inBoysHand, eng::Delay::create(special), toHer));

    addLove(m_bouquetLove, kBouquetLove);
    Common::sound.play("Show:026");
    // Comes last because the close handler clears the stall and dialog pointers used above.
    m_stallDialog->close();
}

// The photo --------------------------------------------------------------------------------------

void P007::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    for (int i = 0; i < 3; ++i) {
        m_snapshotVisible[i] = m_spots[i] && m_spots[i]->isVisible();
        if (m_spots[i]) m_spots[i]->setVisible(false);
    }
    m_snapshotVisible[3] = m_bubble && m_bubble->isVisible();
    if (m_bubble) m_bubble->setVisible(false);
}

// Must follow onSnapshotBefore, whose record it restores; without that call the stored flags would
// be stale.
void P007::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    for (int i = 0; i < 3; ++i)
        if (m_spots[i]) m_spots[i]->setVisible(m_snapshotVisible[i]);
    if (m_bubble) m_bubble->setVisible(m_snapshotVisible[3]);
}

void P007::onCameraClick() {
    // A photo still waiting for an answer blocks a new one.
    if (getPhoneDialog()) return;
    Common::sound.play("Common:camera");
    ZyLayer* layers[] = {getUpperUILayer(), getLowerUILayer()};
    for (ZyLayer* layer : layers)
        if (layer) layer->setVisible(false);
    // The UI layers, spots and bubble are hidden, captured and restored within this one call, so
    // the cycle's timer has no chance to change them in between.
    onSnapshotBefore();
    eng::Texture* photo = ZyUtils::captureScreen(this, false);
    onSnapshotAfter();
    for (ZyLayer* layer : layers)
        if (layer) layer->setVisible(true);
    showPhone(photo);
}

void P007::showPhone(eng::Texture* texture) {
    showPhoneFrame(texture, kPhoneZOrder, [this] { pressPhoneNo(); },
                   [this](ZySprite* yes, ZySprite* heart) { pressPhoneYes(yes, heart); });
}

// The first answer in the process, yes or no, passes without an interstitial; each later one
// requests it.
void P007::requestInterstitialAfterAnswer() {
    if (s_firstPhoneAnswer) {
        s_firstPhoneAnswer = false;
        return;
    }
    Common::showChartBoost(3);
}

void P007::pressPhoneNo() {
    Common::sound.play("Map:010");
    Common::sound.play("Common:close");
    if (NxModalDialog* dialog = getPhoneDialog()) dialog->close();
    requestInterstitialAfterAnswer();
}

void P007::pressPhoneYes(ZySprite* yes, ZySprite* heart) {
    showPhoneFrameHeart(yes, heart);
    keepLastScreenShotInAlbum("P007");
    requestInterstitialAfterAnswer();
    NxModalDialog* dialog = getPhoneDialog();
    if (!dialog) return;
    // Leaves the heart in view for one second. The action runs on the dialog itself, so the wait
    // is tied to the node it will close.
    dialog->runAction(
        eng::Sequence::create(eng::Delay::create(1.f), eng::Call::create([dialog]() { dialog->close(); })));
}
