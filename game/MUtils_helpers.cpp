/*
 * Supplies helpers that scenes call on nodes they already have: actions, particles, pixel hit
 * tests, coordinate conversion, clipping, progress bars, outlines, delayed calls and small text
 * rules. Looping actions that can be stopped by a helper carry a tag, and that tag on the node is
 * the only link between start and stop. The two hit tests share one decoded picture, fetched
 * through pixelTestImage and kept until another sprite or picture is tested or the cache is
 * released. A null node usually ends a helper early with null, false or a zero vector.
 */
#include "game/MUtils.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kTag = "ZyUtils";

// Here y counts rows from the top of the picture, so callers turn the node's upward y round first.
// An alpha equal to the limit is not yet solid.
bool isSolid(const eng::Image& image, int x, int y) {
    return image.getPixel(x, y).a > MUtils::kSolidAlpha;
}

} // namespace

// There is room for one picture only, so testing two sprites in turn decodes a file at each
// change.
MUtils::PixelTestCache MUtils::s_pixelTestCache;

// Attention animations ---------------------------------------------------------------------------

void MUtils::runActionBreathing(eng::Node* node, float duration, float scale) {
    if (!node) return;
    // Growing and then reversing brings the node back to its starting scale, so the endless repeat
    // does not drift. One breath lasts twice the duration.
    auto* breathe = eng::ScaleBy::create(duration, scale);
    auto* action = eng::RepeatForever::create(eng::Sequence::create(breathe, breathe->reverse()));
    action->setTag(kTagBreathing);
    node->runAction(action);
}

// The scale stays where the breath was at that moment; a caller that needs the resting scale sets
// it afterwards.
void MUtils::stopActionBreathing(eng::Node* node) {
    if (node) node->stopActionByTag(kTagBreathing);
}

void MUtils::runActionRotateTip(eng::Node* node) {
    if (!node) return;
    std::vector<eng::FiniteAction*> steps;
    // Eight turns of 0.1 s and a rest of 0.5 s make a cycle of 1.3 s. The angles are absolute, so
    // they replace a rotation the node had before.
    for (float degrees : {-15.f, 0.f, 15.f, 0.f, -10.f, 0.f, 10.f, 0.f})
        steps.push_back(eng::RotateTo::create(0.1f, degrees));
    steps.push_back(eng::Delay::create(0.5f));
    auto* action = eng::RepeatForever::create(eng::Sequence::create(steps));
    action->setTag(kTagRotateTip);
    node->runAction(action);
}

void MUtils::stopActionRotateTip(eng::Node* node) {
    // The tag is checked before the reset below, so a node that is not swinging keeps its own
    // rotation.
    if (!node || !node->getActionByTag(kTagRotateTip)) return;
    node->stopActionByTag(kTagRotateTip);
    // The stop can fall in mid-swing, which would leave the node tilted.
    node->setRotation(0.f);
}

void MUtils::runActionJump(eng::Node* node, int times) {
    if (!node) return;
    const eng::Vec2 lift(0.f, 20.f);
    // -1 means jump without end. This form leaves the shadow alone and carries no tag, so the stop
    // helpers above do not find it.
    if (times == -1) {
        auto* up = eng::EaseBackIn::create(eng::MoveBy::create(0.2f, lift));
        auto* down = eng::EaseBackOut::create(eng::MoveBy::create(0.2f, -lift));
        node->runAction(eng::RepeatForever::create(eng::Sequence::create(up, down)));
        return;
    }
    // Other counts below 1 do nothing. This must come before the cast to unsigned below, where -2
    // would become a huge number of jumps.
    if (times <= 0) return;
    // A child named "shadow" comes first; otherwise the user data is taken as the shadow. It is
    // cast unchecked, so a node given to this method must have either no user data or a node
    // pointer there.
    eng::Node* found = node->getChildByName("shadow");
    if (!found) found = static_cast<eng::Node*>(node->getUserData());
    // The jumps hold the shadow, so a shadow taken away meanwhile is not touched after it is gone.
    const eng::Retained<eng::Node> shadow(found);
    std::vector<eng::FiniteAction*> jump;
    // The hiding and showing are part of the repeated sequence, so the shadow returns between
    // jumps. Three jumps take 1.2 s and end at the starting height.
    if (shadow) jump.push_back(eng::Call::create([shadow] { shadow->setVisible(false); }));
    jump.push_back(eng::MoveBy::create(0.2f, lift));
    jump.push_back(eng::MoveBy::create(0.2f, -lift));
    if (shadow) jump.push_back(eng::Call::create([shadow] { shadow->setVisible(true); }));
    node->runAction(eng::Repeat::create(eng::Sequence::create(jump), static_cast<unsigned>(times)));
}

void MUtils::runActionFalling(eng::Node* node) {
    if (!node) return;
    // After a short rise of 30 the node drops 100 while fading, ending 70 below its start after
    // 0.7 s. It is then removed from its parent, so a caller must not count on it afterwards
    // unless it holds its own reference.
    auto* fall =
        eng::Together::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, -100.f)), eng::FadeOut::create(0.5f));
    node->runAction(
        eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Vec2(0.f, 30.f)), fall, eng::Remove::create()));
}

void MUtils::runActionVisible(eng::Node* node, bool visible, float delay) {
    if (!node) return;
    if (delay > 0.f) {
        // The two branches have different pointer types, and the cast gives the conditional a
        // common one.
        eng::FiniteAction* change =
            visible ? static_cast<eng::FiniteAction*>(eng::Show::create()) : eng::Hide::create();
        // The wait runs as an action of the node, so stopping the node's actions also cancels the
        // change.
        node->runAction(eng::Sequence::create(eng::Delay::create(delay), change));
    } else {
        node->setVisible(visible);
    }
}

// Particles --------------------------------------------------------------------------------------

eng::ParticleSystem* MUtils::runActionParticle(eng::Node* node, const std::string& plist,
                                               const eng::Vec2& position, int z) {
    if (!node) return nullptr;
    // The file name doubles as node name: the holder carries it under the node, and the effect is
    // looked up by it inside the holder. A repeated call thus moves the holder and restarts the
    // effect in place of adding another. The z order counts only when the holder is first made.
    eng::Node* holder = node->getChildByName(plist);
    if (!holder) {
        holder = eng::Node::create();
        node->addChild(holder, z, plist);
    }
    holder->setPosition(position);
    if (auto* effect = dynamic_cast<eng::ParticleSystem*>(holder->getChildByName(plist))) {
        effect->resetSystem();
        return effect;
    }
    return ZyUtils::playParticle(plist, holder, 0, false, true);
}

eng::ParticleSystem* MUtils::createFollowParticle(eng::Node* node, const std::string& plist, int z,
                                                  eng::Node* target) {
    if (!node) return nullptr;
    // The layer of an earlier call with the same file goes first, so repeated calls leave one
    // following effect and not a pile of them.
    if (auto* old = dynamic_cast<ZyLayer*>(node->getChildByName(plist))) old->removeFromParent();
    ZyLayer* layer = ZyLayer::create();
    if (!layer) return nullptr;
    node->addChild(layer, z, plist);
    if (target) layer->followNode(target, eng::Vec2());
    return ZyUtils::playParticle(plist, layer, 0, true, false, eng::Vec2());
}

// Pixel hit tests --------------------------------------------------------------------------------

const eng::Image* MUtils::pixelTestImage(const eng::Sprite* sprite) {
    // The sprite is used unchecked, so callers test it for null first. The returned picture
    // belongs to the cache and lasts only until another sprite is tested or the cache is released.
    eng::Texture* texture = sprite->getTexture();
    const std::string file = texture ? texture->getPath() : std::string();
    // The sprite pointer alone could match a new sprite at a freed one's address; the file makes
    // sure the picture is still the one decoded.
    if (s_pixelTestCache.image && s_pixelTestCache.sprite == sprite && s_pixelTestCache.file == file)
        return s_pixelTestCache.image;
    releasePixelTestCache();
    // The key is stored before the decoding, so a failed read is remembered too and the file is
    // not tried again at each touch.
    s_pixelTestCache.sprite = sprite;
    s_pixelTestCache.file = file;
    s_pixelTestCache.image = eng::Retained<eng::Image>::adopt(eng::Image::createUnmanaged());
    if (file.empty() || !s_pixelTestCache.image->initWithImageFile(file)) {
        ENG_LOG_DEBUG(kTag, "%s: cannot read the picture \"%s\"; no pixel is hit", "pixelTest", file.c_str());
        // An empty picture answers every test with false until another sprite is tested.
        s_pixelTestCache.image = eng::Retained<eng::Image>::adopt(eng::Image::createUnmanaged());
    }
    return s_pixelTestCache.image;
}

void MUtils::releasePixelTestCache() {
    s_pixelTestCache = PixelTestCache{};
}

bool MUtils::isTouchInPixel(eng::Sprite* sprite, eng::Touch* touch) {
    if (!sprite || !touch) return false;
    const eng::Vec2 point = sprite->convertToNodeSpace(touch->getLocation());
    const eng::Size& size = sprite->getContentSize();
    // Done before the picture is fetched, so a touch outside the sprite neither reads a file nor
    // pushes out the cached picture.
    if (point.x < 0.f || point.y < 0.f || point.x > size.width || point.y > size.height) return false;
    const eng::Image* image = pixelTestImage(sprite);
    if (image->isEmpty()) return false;
    const int x = static_cast<int>(point.x);
    const int y = static_cast<int>(point.y);
    // Node y grows upward and picture rows grow downward: in a picture 100 high, y 0 is row 99 and
    // y 99 is row 0.
    return isSolid(*image, x, image->getHeight() - y - 1);
}

// The point must already be in the sprite's own space; unlike isTouchInPixel, nothing is converted
// here.
bool MUtils::isSpriteInSpriteByPixel(const eng::Vec2& point, eng::Sprite* sprite, float margin) {
    if (!sprite) return false;
    const eng::Size& size = sprite->getContentSize();
    if (point.x < 0.f || point.y < 0.f || point.x > size.width || point.y > size.height) return false;
    const eng::Image* image = pixelTestImage(sprite);
    if (image->isEmpty()) return false;
    const float width = static_cast<float>(image->getWidth());
    const float height = static_cast<float>(image->getHeight());
    // Keeps the four probes below inside the picture: with width 100 and margin 10, x must lie
    // between 10 and 90. A margin of half the width or height or more lets no point through.
    if (!(point.x > margin && point.x < width - margin && point.y > margin && point.y < height - margin))
        return false;
    const int h = image->getHeight();
    auto solidAt = [&](float px, float py) {
        return isSolid(*image, static_cast<int>(px), h - static_cast<int>(py) - 1);
    };
    // The point itself must be solid, and so must at least one of the four pixels a margin away,
    // so a lone speck smaller than the margin does not count as a hit.
    if (!solidAt(point.x, point.y)) return false;
    return solidAt(point.x - margin, point.y) || solidAt(point.x + margin, point.y) ||
           solidAt(point.x, point.y - margin) || solidAt(point.x, point.y + margin);
}

// Positions --------------------------------------------------------------------------------------

eng::Vec2 MUtils::getNodePosition(eng::Node* node, eng::Node* target) {
    if (!node) return {};
    // Without a target the answer stays in the space of the node's parent and is not a world
    // position.
    if (!target) return node->getPosition();
    const eng::Vec2 world = getWorldPosition(node);
    return target->convertToNodeSpace(world);
}

eng::Vec2 MUtils::getWorldPosition(eng::Node* node) {
    if (!node) return {};
    eng::Node* parent = node->getParent();
    // A node's position is given in its parent's space, so the parent does the conversion, not the
    // node itself.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

eng::Vec2 MUtils::getPositionFromTo(const eng::Vec2& point, eng::Node* to, eng::Node* from) {
    // A null "from" means the point is already in world space, and a null "to" leaves the result
    // there.
    const eng::Vec2 world = from ? from->convertToWorldSpace(point) : point;
    return to ? to->convertToNodeSpace(world) : world;
}

// Shapes and labels ------------------------------------------------------------------------------

eng::Sprite* MUtils::createClippingArea(eng::Sprite* sprite) {
    if (!sprite) return nullptr;
    eng::Texture* texture = sprite->getTexture();
    // The stencil is a second sprite made from the same picture file, since the given sprite stays
    // in the scene as the visible one.
    eng::Sprite* stencil = texture ? eng::Sprite::create(texture->getPath()) : nullptr;
    if (!stencil) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "createClippingArea", "the sprite has no picture to clip with");
        // The sprite comes back without a "Clipping" child, so a caller that adds content there
        // must check that the child exists.
        return sprite;
    }
    if (stencil->getTexture()) stencil->getTexture()->setAntiAliasTexParameters();
    const eng::Size& size = sprite->getContentSize();
    // The clipping node is a child of the sprite, so the sprite's own scale already applies to
    // the stencil; scaling it again would make the area miss the picture.
    stencil->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
    auto* clipping = eng::ClipNode::create(stencil);
    clipping->setAlphaThreshold(0.95f);
    clipping->setContentSize(size);
    clipping->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    clipping->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f));
    // The return value is the sprite, not the clipping node; what should be cut to its outline
    // goes under the child named "Clipping".
    sprite->addChild(clipping, 10, "Clipping");
    return sprite;
}

eng::ProgressBar* MUtils::createProgressBar(ZyLayerJson* layout, const std::string& name,
                                            const std::string& direction) {
    if (!layout) return nullptr;
    auto* sprite = dynamic_cast<eng::Sprite*>(layout->getSubNode(name));
    if (!sprite) {
        ENG_LOG_DEBUG(kTag, "%s: no sprite \"%s\" in the layout", "createProgressBar", name.c_str());
        return nullptr;
    }
    eng::ProgressBar* bar = eng::ProgressBar::create(sprite);
    if (!bar) return nullptr;
    bar->setType(eng::ProgressBar::Type::Bar);
    // The midpoint is the edge the bar grows from and the change rate picks the axis. "LR" starts
    // at x 0 and changes only in width, "BT" starts at y 0 and changes only in height.
    if (direction == "LR") {
        bar->setMidpoint(eng::Vec2(0.f, 0.5f));
        bar->setBarChangeRate(eng::Vec2(1.f, 0.f));
    } else if (direction == "RL") {
        bar->setMidpoint(eng::Vec2(1.f, 0.5f));
        bar->setBarChangeRate(eng::Vec2(1.f, 0.f));
    } else if (direction == "BT") {
        bar->setMidpoint(eng::Vec2(0.5f, 0.f));
        bar->setBarChangeRate(eng::Vec2(0.f, 1.f));
    } else {
        // Every other direction text, an empty one included, fills from the top down.
        bar->setMidpoint(eng::Vec2(0.5f, 1.f));
        bar->setBarChangeRate(eng::Vec2(0.f, 1.f));
    }
    bar->setAnchorPoint(sprite->getAnchorPoint());
    layout->replaceSubNode(name, bar, true);
    return bar;
}

void MUtils::createOutline(eng::Label* label, const eng::RgbColor& color, float width) {
    // The copies become siblings of the label, so it must be in the scene tree before this call.
    if (!label || !label->getParent()) return;
    // The outline is four copies shifted to the diagonal corners, so a width of 2 puts them at 2
    // and -2 on both axes.
    const eng::Vec2 offsets[] = {{width, width}, {width, -width}, {-width, width}, {-width, -width}};
    for (const eng::Vec2& offset : offsets) {
        eng::Label* copy = eng::Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                                            label->getSystemFontSize());
        if (!copy) continue;
        copy->setColor(color);
        copy->setAnchorPoint(label->getAnchorPoint());
        copy->setPosition(label->getPosition() + offset);
        // Order -1 places the copies behind a label of order 0. They hold the text and position of
        // this moment and do not follow later changes to the label.
        label->getParent()->addChild(copy, -1);
    }
}

// Sound and text ---------------------------------------------------------------------------------

void MUtils::playEffectWithCallback(eng::Node* node, const std::string& soundKey,
                                    std::function<void()> callback, float delay) {
    Common::sound.play(soundKey);
    // Calling an empty std::function would throw, so the sound alone is enough here.
    if (!callback) return;
    if (!node) {
        // Without a node the call still has to come, so it goes to the shared timer.
        ZyUtils::delayExecute(delay, [callback = std::move(callback)](float) { callback(); });
        return;
    }
    // The delay is the caller's and is not tied to the length of the sound. Since the wait belongs
    // to the node, stopping its actions drops the callback.
    node->runAction(eng::Sequence::create(eng::Delay::create(delay), eng::Call::create(std::move(callback))));
}

int MUtils::randomIntExcept(int n, int a, int b) {
    // randomInt(n) draws from 0..n-1 (0 for n <= 0); when every one of those is excluded, drawing
    // again could never end.
    bool anyAllowed = false;
    // Two exclusions can rule out at most two numbers, so this ends by the third step. With n 2, a
    // 0 and b 1 nothing is left; with n 3 the number 2 is.
    for (int v = 0; v < std::max(n, 1) && !anyAllowed; ++v)
        anyAllowed = v != a && v != b;
    if (!anyAllowed) {
        ENG_LOG_DEBUG(kTag, "%s: no number below %d differs from %d and %d", "randomIntExcept", n, a, b);
        // Here the result is one of the excluded numbers, so callers with a very small n must be
        // ready for that.
        return ZyUtils::randomInt(n);
    }
    int value = ZyUtils::randomInt(n);
    while (value == a || value == b)
        value = ZyUtils::randomInt(n);
    return value;
}

std::string MUtils::getLastKey(const std::string& text) {
    // "a:b:c" gives "c", text without a colon comes back whole, and text ending in a colon gives
    // an empty string.
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

std::string MUtils::newImageFilePath(const std::string& path, const std::string& number) {
    // ".jpg" and ".png" are both four characters long.
    constexpr size_t kExtensionLength = 4;
    // The sizes are unsigned, so without this check the subtraction further down would wrap round
    // for a short path.
    if (path.size() < kExtensionLength + number.size()) {
        ENG_LOG_DEBUG(kTag, "%s: \"%s\" is too short for the number \"%s\"", "newImageFilePath", path.c_str(),
                      number.c_str());
        return path;
    }
    const std::string extension = ZyUtils::endWith(path, ".jpg") ? ".jpg" : ".png";
    const size_t stem = path.size() - kExtensionLength;
    // Replaces as many characters before the extension as the number has: "x005.png" with "12"
    // becomes "x012.png". The number therefore needs the same padding as the digits it should
    // overwrite.
    return path.substr(0, stem - number.size()) + number + extension;
}
