/*
 * Supplies the factories and fragment texts of seven mask blends. The drawing itself is the base
 * class's: during a sprite's first initialisation it asks for the name and the text, and gets the
 * shared program for them from the cache. Each text is the common header followed by one body; the
 * four HSL blends put the conversion functions between the two.
 */
#include "framework/shaders/ZySpriteShaderBlends.h"

#include "framework/shaders/ZyShaderPrograms.h"

// Null when the picture fails to load, the sprite having been deleted by then. On success it is
// autoreleased, so a caller that wants to keep it must retain it.
ZySpriteShaderHue* ZySpriteShaderHue::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderHue>(file);
}

// A null texture is turned away before a sprite is allocated.
ZySpriteShaderHue* ZySpriteShaderHue::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderHue>(texture);
}

// The order matters: GLSL ES needs the precision and a function's declaration ahead of their use.
// The std::string around the first piece is needed too, as two character pointers cannot be joined
// with +.
std::string ZySpriteShaderHue::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kHslFunctions + zyshaders::kHueBody;
}

ZySpriteShaderSaturation* ZySpriteShaderSaturation::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderSaturation>(file);
}

ZySpriteShaderSaturation* ZySpriteShaderSaturation::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderSaturation>(texture);
}

std::string ZySpriteShaderSaturation::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kHslFunctions + zyshaders::kSaturationBody;
}

ZySpriteShaderColor* ZySpriteShaderColor::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderColor>(file);
}

ZySpriteShaderColor* ZySpriteShaderColor::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderColor>(texture);
}

std::string ZySpriteShaderColor::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kHslFunctions + zyshaders::kColorBody;
}

ZySpriteShaderLuminosity* ZySpriteShaderLuminosity::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderLuminosity>(file);
}

ZySpriteShaderLuminosity* ZySpriteShaderLuminosity::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderLuminosity>(texture);
}

std::string ZySpriteShaderLuminosity::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kHslFunctions + zyshaders::kLuminosityBody;
}

ZySpriteShaderScreen* ZySpriteShaderScreen::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderScreen>(file);
}

ZySpriteShaderScreen* ZySpriteShaderScreen::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderScreen>(texture);
}

// No HSL functions here: the blend works on the channels directly. By the class's formula, a
// picture value of 0.5 under a mask of 0.5 gives 0.25.
std::string ZySpriteShaderScreen::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kScreenBody;
}

ZySpriteShaderMultiply* ZySpriteShaderMultiply::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderMultiply>(file);
}

ZySpriteShaderMultiply* ZySpriteShaderMultiply::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderMultiply>(texture);
}

// The same 0.5 and 0.5 give 1 - 0.5 * 0.5 = 0.75 here, so this blend lightens where "screen"
// darkens.
std::string ZySpriteShaderMultiply::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kMultiplyBody;
}

ZySpriteShaderOverlay* ZySpriteShaderOverlay::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderOverlay>(file);
}

ZySpriteShaderOverlay* ZySpriteShaderOverlay::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderOverlay>(texture);
}

std::string ZySpriteShaderOverlay::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kOverlayBody;
}
