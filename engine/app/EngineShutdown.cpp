/*
 * Takes the engine apart from the users down to what they use: the scene goes first, then frames,
 * textures and programs, then audio and fonts.
 */
#include "engine/app/EngineShutdown.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TextRasterizer.h"

namespace eng {

void releaseEngineResources(bool glContextCurrent) {
    Stage& director = Stage::getInstance();
    director.setOverlayNode(nullptr);
    director.reset();
    AutoreleasePool::current().drain();
    // Frames hold textures, so they go first.
    AtlasFrameCache::getInstance().removeSpriteFrames();
    if (glContextCurrent) {
        TextureCache::getInstance().removeAllTextures();
        ProgramCache::getInstance().purge();
        Texture::purgeSharedTextures();
    }
    Renderer::getInstance().resetGLState();
    AudioEngine::end();
    TextRasterizer::purgeFonts();
    // The first drain ran before the caches were emptied; this one lets go of whatever the steps
    // since then left in the pool.
    AutoreleasePool::current().drain();
}

} // namespace eng
