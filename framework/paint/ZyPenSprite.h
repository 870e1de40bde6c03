#pragma once

#include "engine/scene/Sprite.h"

#include <string>

/// The stamp a pen paints with: a sprite of the pen picture, anchored at its centre.
///
/// While the canvases queue their drawing (the class-wide render queue mode of `ZyCanvas`) it draws
/// as an ordinary sprite, so the stamps of one pass share a batch. With queuing off it draws itself
/// straight through the position-texture-colour program as a triangle strip of its four vertices,
/// at its place in the draw order, never merged with its neighbours.
class ZyPenSprite final : public eng::Sprite {
public:
    /// Null (logged by the texture cache) when the picture cannot be loaded.
    [[nodiscard]] static ZyPenSprite* create(const std::string& file);
    /// `texture` may be null: an empty stamp that draws nothing.
    [[nodiscard]] static ZyPenSprite* createWithTexture(eng::Texture* texture);

    bool initWithFile(const std::string& file) override;
    bool initWithTexture(eng::Texture* texture) override;

    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) override;

private:
    ZyPenSprite() = default;
    void drawImmediately(eng::Renderer& renderer, const eng::AffineTransform& transform);
};
