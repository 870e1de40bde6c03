/*
 * Draws a picture stretched to the node's content size, either as one quad or as a three-by-three
 * grid whose borders keep their size while the middle stretches. The init functions and the
 * setters for frame and texture record the texture region, its rotation, the untrimmed size and
 * the trim origin, which must always describe the same picture. Each draw then has buildQuads cut
 * that picture along the cap insets, map the pieces into content space and look up texture
 * coordinates through uvAt, before the corners are transformed and handed to the renderer.
 */
#include "engine/scene/NineSliceSprite.h"

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"

#include <algorithm>

namespace eng {

namespace {
// Takes over a newly allocated sprite: a failed init deletes it and yields null, while success
// leaves it to the autorelease pool, so callers must retain what they want to keep.
template <typename Init> NineSliceSprite* make(NineSliceSprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
} // namespace

// The constructor is protected; these helpers live inside the class's own functions.
NineSliceSprite* NineSliceSprite::create() {
    return make(new NineSliceSprite(), [](NineSliceSprite* s) { return s->init(); });
}
NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    return make(new NineSliceSprite(), [&](NineSliceSprite* s) { return s->initWithFile(file); });
}
NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    return make(new NineSliceSprite(), [&](NineSliceSprite* s) { return s->initWithFile(file, capInsets); });
}
NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture, const Rect& capInsets) {
    // Checked before make because the lambda reads the texture's size.
    if (!texture) return nullptr;
    return make(new NineSliceSprite(), [&](NineSliceSprite* s) {
        return s->initWithTexture(texture, Rect(Vec2{}, texture->getContentSize()), false, capInsets);
    });
}
NineSliceSprite* NineSliceSprite::createWithSpriteFrame(AtlasFrame* frame, const Rect& capInsets) {
    return make(new NineSliceSprite(),
                [&](NineSliceSprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

NineSliceSprite::~NineSliceSprite() {
    m_texture = nullptr;
    m_spriteFrame = nullptr;
    m_grayState = nullptr;
}

bool NineSliceSprite::init() {
    return initWithTexture(nullptr, Rect{}, false, Rect{});
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2{}, texture->getContentSize()), false, capInsets);
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    // An empty rect stands for the whole picture.
    Rect r = rect.isEmpty() ? Rect(Vec2{}, texture->getContentSize()) : rect;
    return initWithTexture(texture, r, false, capInsets);
}

// Common end of every init path. A null texture is accepted and gives an empty sprite that draws
// nothing until a picture is set. The picture is taken as untrimmed here, so a trimmed frame has
// to correct the original size and trim origin afterwards.
bool NineSliceSprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                      const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_originalSize = rect.size;
    m_trimOrigin = {};
    m_capInsets = capInsets;
    if (m_texture && !m_texture->hasPremultipliedAlpha()) m_blendFunc = BlendFactors::alphaNonPremultiplied();
    setContentSize(m_originalSize);
    return true;
}

namespace {
// The untrimmed size of a frame and where its picture sits in it (top-down pixels).
void trimOf(const AtlasFrame& frame, Size& original, Vec2& origin) {
    const Size shown = frame.getRect().size;
    original = frame.getOriginalSize();
    if (original.width <= 0.f || original.height <= 0.f) original = shown;
    origin = {(original.width - shown.width) * 0.5f + frame.getOffset().x,
              (original.height - shown.height) * 0.5f - frame.getOffset().y};
}
} // namespace

bool NineSliceSprite::initWithSpriteFrame(AtlasFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets)) return false;
    m_spriteFrame = frame;
    // Must follow initWithTexture, which resets both values to those of an untrimmed picture.
    trimOf(*frame, m_originalSize, m_trimOrigin);
    setContentSize(m_originalSize);
    return true;
}

// Swaps the picture but keeps the current content size if one was already shown, so a button
// stretched to 200×50 stays that size when its frame changes. A sprite that had no picture, or has
// zero width, takes the new frame's original size. A null frame changes nothing.
void NineSliceSprite::setSpriteFrame(AtlasFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    bool hadPicture = m_texture != nullptr;
    Size preferred = m_contentSize;
    m_spriteFrame = frame;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    trimOf(*frame, m_originalSize, m_trimOrigin);
    m_capInsets = capInsets;
    setContentSize(hadPicture && preferred.width > 0.f ? preferred : m_originalSize);
}

void NineSliceSprite::setTexture(Texture* texture) {
    if (!texture) return;
    bool hadPicture = m_texture != nullptr;
    Size preferred = m_contentSize;
    m_texture = texture;
    // The whole texture replaces any frame, so rotation and trim from that frame must be cleared
    // too, or uvAt would read the wrong texels. The cap insets are kept.
    m_spriteFrame = nullptr;
    m_rect = Rect(Vec2{}, texture->getContentSize());
    m_rotated = false;
    m_originalSize = m_rect.size;
    m_trimOrigin = {};
    setContentSize(hadPicture && preferred.width > 0.f ? preferred : m_originalSize);
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
}

void NineSliceSprite::setScale9Enabled(bool enabled) {
    // No geometry is cached: buildQuads reads this flag and the insets on each draw.
    m_scale9Enabled = enabled;
}

void NineSliceSprite::setState(State state) {
    m_state = state;
    if (state == State::Gray) {
        // Repeated calls with Gray reuse the existing state. If the program is unavailable the
        // state stays null, and the next call with Gray tries again.
        if (!m_grayState) {
            Program* gray = ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColorGray);
            if (gray) m_grayState = ProgramState::create(gray);
        }
    } else {
        m_grayState = nullptr;
    }
}

// Returns the centre cell in top-down picture pixels. All-zero insets mean equal thirds: a 90×60
// picture gives (30, 20, 30, 20). Otherwise both edges are clamped, so x = 80 with width 30 in a
// picture 90 wide becomes x = 80 with width 10.
Rect NineSliceSprite::effectiveInsets() const {
    const float w = m_originalSize.width, h = m_originalSize.height;
    Rect insets = m_capInsets;
    if (insets.size.width <= 0.f && insets.size.height <= 0.f && insets.origin.x == 0.f &&
        insets.origin.y == 0.f)
        insets = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // Keep the centre inside the picture whatever the editor wrote.
    float x0 = std::clamp(insets.origin.x, 0.f, w), y0 = std::clamp(insets.origin.y, 0.f, h);
    float x1 = std::clamp(insets.origin.x + std::max(0.f, insets.size.width), x0, w);
    float y1 = std::clamp(insets.origin.y + std::max(0.f, insets.size.height), y0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void NineSliceSprite::uvAt(float px, float py, float& u, float& v) const {
    // (px, py): a point of the picture in pixels from its top-left corner.
    if (m_flippedX) px = m_originalSize.width - px;
    if (m_flippedY) py = m_originalSize.height - py;
    px -= m_trimOrigin.x;
    py -= m_trimOrigin.y;
    const float tw = float(m_texture->getPixelsWide()), th = float(m_texture->getPixelsHigh());
    if (!m_rotated) {
        u = (m_rect.origin.x + px) / tw;
        v = (m_rect.origin.y + py) / th;
    } else {
        // Stored turned 90° clockwise: picture (px, py) sits at region (height − py, px).
        u = (m_rect.origin.x + m_rect.size.height - py) / tw;
        v = (m_rect.origin.y + px) / th;
    }
}

// Writes up to nine quads in content space and returns how many; `out` must have room for all
// nine. The early return also guards uvAt, which divides by the texture's size without checking
// for null.
size_t NineSliceSprite::buildQuads(Quad* out) const {
    if (!m_texture || m_originalSize.width <= 0.f || m_originalSize.height <= 0.f ||
        m_contentSize.width <= 0.f || m_contentSize.height <= 0.f)
        return 0;
    RgbaColor color(m_displayedColor, m_displayedOpacity);
    if (m_texture->hasPremultipliedAlpha()) {
        // Adding 127 rounds to the nearest value: 200 at opacity 128 becomes 100, and opacity 255
        // leaves the channel unchanged.
        auto scale = [a = unsigned(m_displayedOpacity)](uint8_t c) { return uint8_t((c * a + 127) / 255); };
        color = {scale(color.r), scale(color.g), scale(color.b), color.a};
    }
    // Source edges in picture pixels (top-down) and destination edges in points (bottom-up).
    float sx[4], sy[4], dx[4], dy[4];
    size_t columns = 1, rows = 1;
    const float W = m_originalSize.width, H = m_originalSize.height;
    const float cw = m_contentSize.width, ch = m_contentSize.height;
    if (m_scale9Enabled) {
        const Rect in = effectiveInsets();
        sx[0] = 0.f, sx[1] = in.getMinX(), sx[2] = in.getMaxX(), sx[3] = W;
        sy[0] = 0.f, sy[1] = in.getMinY(), sy[2] = in.getMaxY(), sy[3] = H;
        float left = sx[1], right = W - sx[2];
        float top = sy[1], bottom = H - sy[2];
        // When the content is narrower than both borders together, they shrink in proportion.
        // Borders of 40 and 40 in a width of 40 become 20 and 20, so both inner edges meet at 20
        // and the middle column vanishes.
        if (left + right > cw && left + right > 0.f) {
            float k = cw / (left + right);
            left *= k, right *= k;
        }
        if (top + bottom > ch && top + bottom > 0.f) {
            float k = ch / (top + bottom);
            top *= k, bottom *= k;
        }
        dx[0] = 0.f, dx[1] = left, dx[2] = cw - right, dx[3] = cw;
        // Row 0 of the source is the top of the picture: it lands at the top of the content.
        dy[0] = ch, dy[1] = ch - top, dy[2] = bottom, dy[3] = 0.f;
        columns = rows = 3;
    } else {
        sx[0] = 0.f, sx[1] = W, sy[0] = 0.f, sy[1] = H;
        dx[0] = 0.f, dx[1] = cw, dy[0] = ch, dy[1] = 0.f;
    }
    // Where the picture really is (a trimmed frame leaves an empty border), as shown (flips
    // mirror it inside the original).
    const Size shown = m_rect.size;
    // A flip swaps the empty margins: with an original width of 100, a trim origin of 25 and a
    // shown width of 60, the picture starts at 100 − 85 = 15.
    float px0 = m_flippedX ? W - (m_trimOrigin.x + shown.width) : m_trimOrigin.x;
    float py0 = m_flippedY ? H - (m_trimOrigin.y + shown.height) : m_trimOrigin.y;
    const float px1 = px0 + shown.width, py1 = py0 + shown.height;
    size_t n = 0;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            // Drops collapsed cells. The source check on the next line also keeps mapX and mapY
            // from dividing by zero.
            if (dx[c + 1] - dx[c] <= 0.f || dy[r] - dy[r + 1] <= 0.f) continue;
            if (sx[c + 1] - sx[c] <= 0.f || sy[r + 1] - sy[r] <= 0.f) continue;
            // The part of this cell the picture covers, and where that lands.
            const float ax = std::max(sx[c], px0), bx = std::min(sx[c + 1], px1);
            const float ay = std::max(sy[r], py0), by = std::min(sy[r + 1], py1);
            if (bx <= ax || by <= ay) continue;
            // Interpolates within the cell, so trimmed edges stretch along with it: if source 30
            // to 60 lands on 30 to 150, a picture starting at 45 begins at 90.
            auto mapX = [&](float x) {
                return dx[c] + (x - sx[c]) / (sx[c + 1] - sx[c]) * (dx[c + 1] - dx[c]);
            };
            auto mapY = [&](float y) {
                // The dy edges run downwards, so this factor is negative and turns top-down rows
                // into bottom-up positions.
                return dy[r] + (y - sy[r]) / (sy[r + 1] - sy[r]) * (dy[r + 1] - dy[r]);
            };
            Quad& q = out[n++];
            q.tl.x = q.bl.x = mapX(ax);
            q.tr.x = q.br.x = mapX(bx);
            q.tl.y = q.tr.y = mapY(ay);
            q.bl.y = q.br.y = mapY(by);
            uvAt(ax, ay, q.tl.u, q.tl.v);
            uvAt(bx, ay, q.tr.u, q.tr.v);
            uvAt(ax, by, q.bl.u, q.bl.v);
            uvAt(bx, by, q.br.u, q.br.v);
            q.tl.color = q.tr.color = q.bl.color = q.br.color = color;
        }
    }
    return n;
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!m_texture || !m_texture->isValid()) return;
    // Nine is the most buildQuads can write, one per grid cell.
    Quad quads[9];
    size_t n = buildQuads(quads);
    for (size_t i = 0; i < n; ++i)
        for (Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            Vec2 p = transform.apply(Vec2{v->x, v->y});
            v->x = p.x;
            v->y = p.y;
        }
    renderer.addQuads(m_globalZOrder, m_texture, m_state == State::Gray ? m_grayState : nullptr, m_blendFunc,
                      quads, n);
}

} // namespace eng
