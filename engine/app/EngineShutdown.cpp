/*
 * Takes the engine apart in order: the scene first, then the caches, then GL state, audio and
 * fonts, with the autorelease pool drained once the scene has ended and again at the close.
 */
#include "engine/app/EngineShutdown.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextRasterizer.h"

namespace eng {

void releaseEngineResources(bool glContextCurrent) {
    Director& director = Director::getInstance();
    director.setOverlayNode(nullptr);
    director.reset();
    // Objects autoreleased by the ending scene go now, before the caches they may point into are
    // emptied.
    AutoreleasePool::current().drain();
    // Frames hold textures, so they go first.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    if (glContextCurrent) {
        TextureCache::getInstance().removeAllTextures();
        ProgramCache::getInstance().purge();
        Texture2D::purgeSharedTextures();
    }
    Renderer::getInstance().resetGLState();
    AudioEngine::end();
    TextRasterizer::purgeFonts();
    AutoreleasePool::current().drain();
}

} // namespace eng
