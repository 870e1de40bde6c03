/*
 * Each instance owns at most one GL texture object: a full upload replaces it, a partial update
 * writes into it, and a filter change rebinds it. Methods that bind or delete a texture also make
 * the renderer forget its tracked bindings, which would otherwise no longer match GL. Uploads bump
 * the content serial. One white texture is built on first use and shared through s_white until it
 * is purged.
 */
#include "engine/render/Texture.h"

#include "engine/base/Retained.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr const char* kTag = "Texture";
// By hand, not Retained: a static handle would release it at exit, after its GL context is gone.
Texture* s_white = nullptr;
} // namespace

Texture* Texture::create() {
    auto* texture = new Texture();
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    releaseGL();
}

// Zeroing the name makes a second call do nothing. GL may hand a deleted name out again, so a
// binding still remembered by the renderer could wrongly match a new texture.
void Texture::releaseGL() {
    if (m_name) {
        GLuint name = m_name;
        glDeleteTextures(1, &name);
        m_name = 0;
        Renderer::getInstance().forgetBindings();
    }
}

bool Texture::initWithImage(const Image& image) {
    if (image.isEmpty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", image.getFilePath().empty() ? "<image>" : image.getFilePath().c_str(),
                      "empty image");
        return false;
    }
    return initWithData(image.getData(), image.getWidth(), image.getHeight(), image.hasPremultipliedAlpha());
}

bool Texture::initWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A limit of 0 means the query gave nothing, so only the sign is checked. With a limit of
    // 4096, 4096x1 passes and 4097x1 is refused before the old texture is touched.
    if (width <= 0 || height <= 0 || (maxSize > 0 && (width > maxSize || height > maxSize))) {
        ENG_LOG_DEBUG(kTag, "%s: bad texture size %dx%d (limit %d)",
                      m_path.empty() ? "<texture>" : m_path.c_str(), width, height, maxSize);
        return false;
    }
    releaseGL();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "<texture>", "no GL context (glGenTextures gave 0)");
        return false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The setters only record the flag while there is no GL name; it takes effect here.
    GLint filter = m_antiAliased ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The renderer tracks bindings; leave nothing bound that it does not know about.
    glBindTexture(GL_TEXTURE_2D, 0);
    Renderer::getInstance().forgetBindings();
    m_name = name;
    m_width = width;
    m_height = height;
    m_premultiplied = premultiplied;
    markContentChanged();
    return true;
}

// Wrap and filter stay as the maker set them. A name of 0 still drops the old texture, but returns
// false.
bool Texture::initWithName(uint32_t name, int width, int height, bool premultiplied) {
    releaseGL();
    m_name = name;
    m_width = width;
    m_height = height;
    m_premultiplied = premultiplied;
    markContentChanged();
    return name != 0;
}

bool Texture::updateWithData(const uint8_t* rgba, int x, int y, int width, int height) {
    // The rectangle may touch the far edge: in a 64-wide texture, x 60 with width 4 fits and width
    // 5 fails.
    if (!m_name || !rgba || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width ||
        y + height > m_height)
        return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    Renderer::getInstance().forgetBindings();
    markContentChanged();
    return true;
}

static void setFilter(uint32_t name, GLint filter) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    Renderer::getInstance().forgetBindings();
}

void Texture::setAntiAliasTexParameters() {
    m_antiAliased = true;
    if (m_name) setFilter(m_name, GL_LINEAR);
}

void Texture::setAliasTexParameters() {
    m_antiAliased = false;
    if (m_name) setFilter(m_name, GL_NEAREST);
}

Texture* Texture::getWhiteTexture() {
    if (!s_white) {
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        auto texture = Retained<Texture>::adopt(new Texture());
        // Set before the upload, which picks its filter from this flag. If the upload fails,
        // s_white stays null and the next call tries again.
        texture->m_antiAliased = false;
        if (!texture->initWithData(white, 2, 2, true)) return nullptr;
        s_white = texture.takeReference();
    }
    return s_white;
}

void Texture::purgeSharedTextures() {
    if (s_white) {
        // A name of 0 keeps the destructor from calling GL; other holders then see the texture as
        // invalid.
        s_white->m_name = 0; // the context that owned it is gone
        s_white->release();
        s_white = nullptr;
    }
}

} // namespace eng
