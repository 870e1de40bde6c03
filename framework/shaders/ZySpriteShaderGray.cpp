/*
 * Makes a sprite whose own program is the grey one and which turns its grey look on as it is
 * created.
 */
#include "framework/shaders/ZySpriteShaderGray.h"

#include "framework/shaders/ZyShaderPrograms.h"

ZySpriteShaderGray* ZySpriteShaderGray::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderGray>(file);
}

ZySpriteShaderGray* ZySpriteShaderGray::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderGray>(texture);
}

eng::Program* ZySpriteShaderGray::getShader() {
    return addShader(kShaderName, std::string(zyshaders::kFragmentHeader) + zyshaders::kGrayBody);
}

std::string ZySpriteShaderGray::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kGrayBody;
}

// Called on the first initialisation only, so a later change of picture does not come back through
// here.
void ZySpriteShaderGray::onInit() {
    setGrayEnabled(true, true);
}
