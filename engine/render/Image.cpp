/*
 * Decodes PNG, JPEG and TIFF bytes into one tightly packed 8-bit RGBA buffer, top row first, and
 * encodes that buffer as PNG or JPEG. The format is picked from the leading bytes, not the file
 * name. Each decoder reads the header, asks PictureLimits before allocating, then fills the pixels
 * and sets size and premultiplied flag. That flag tells the later premultiply step whether there
 * is work left to do.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PictureLimits.h"

#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr const char* kTag = "Image";

// ".JPG" matches ".jpg". The characters go through uint8_t because tolower is undefined for
// negative char values.
bool endsWithNoCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - ptrdiff_t(suffix.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// libtiff reads through callbacks; this is the in-memory "file".
struct TiffMemory {
    std::span<const uint8_t> data;
    toff_t position = 0;
};

// Copies what is left when less than the requested size remains. With 10 bytes of data and
// position 8, a request for 4 copies 2 and the next one returns 0. The position check comes first
// so that the unsigned subtraction cannot wrap.
tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* m = static_cast<TiffMemory*>(handle);
    if (m->position >= m->data.size()) return 0;
    tsize_t n = std::min<tsize_t>(size, tsize_t(m->data.size() - m->position));
    std::memcpy(buffer, m->data.data() + m->position, size_t(n));
    m->position += toff_t(n);
    return n;
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// The offset type is unsigned, so a step backwards arrives as a huge value and the addition wraps
// round to the right place. A position past the end is accepted; tiffRead then returns 0.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(handle);
    toff_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? toff_t(m->data.size()) : 0;
    m->position = base + offset;
    return m->position;
}
// The bytes belong to whoever called the decoder, so there is nothing to release.
int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t handle) {
    return toff_t(static_cast<TiffMemory*>(handle)->data.size());
}
// Returning 0 tells libtiff that mapping is not available, so it uses the read and seek callbacks.
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// Swallows libtiff's own messages; decodeTIFF logs a failure itself.
void tiffQuiet(const char*, const char*, va_list) {}
} // namespace

std::atomic<bool> Image::s_premultiplyOnLoad{true};

// Not autoreleased: the caller has to release it.
Image* Image::createUnmanaged() {
    return new Image();
}

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

// A file that is not found or cannot be read leaves the image as it was, while one that fails to
// decode leaves it empty. The resolved path is recorded only after a successful decode.
bool Image::initWithImageFile(const std::string& path) {
    auto& files = Files::getInstance();
    std::string full = files.fullPathForFilename(path);
    if (full.empty()) {
        ENG_LOG_WARN_ONCE(kTag, path, "%s: %s", path.c_str(), "file not found");
        return false;
    }
    auto data = files.getDataFromFile(full);
    if (!data) {
        ENG_LOG_WARN_ONCE(kTag, full, "%s: %s", full.c_str(), "cannot read file");
        return false;
    }
    if (!initWithImageData(*data, full)) return false;
    m_filePath = full;
    return true;
}

bool Image::initWithImageData(std::span<const uint8_t> data, const std::string& nameForLog) {
    return initWithImageData(data, nameForLog, isPremultiplyOnLoad());
}

bool Image::initWithImageData(std::span<const uint8_t> data, const std::string& nameForLog,
                              bool premultiply) {
    // Emptied first, so that a reused image never keeps the old picture after a failure.
    m_pixels.clear();
    m_width = m_height = 0;
    m_premultiplied = false;
    bool ok = false;
    // Each test checks the length before looking at the bytes. A TIFF starts with its byte order,
    // II or MM, then the number 42 in that order: 42, 0 or 0, 42.
    if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0) {
        ok = decodePNG(data, nameForLog);
    } else if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        ok = decodeJPEG(data, nameForLog);
    } else if (data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                                    (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42))) {
        ok = decodeTIFF(data, nameForLog);
    } else {
        ENG_LOG_WARN_ONCE(kTag, nameForLog, "%s: %s", nameForLog.c_str(),
                          data.empty() ? "empty file" : "not a PNG, JPEG or TIFF picture");
        return false;
    }
    // A decoder may already have sized the buffer before it failed.
    if (!ok) {
        m_pixels.clear();
        m_width = m_height = 0;
        return false;
    }
    // Changes only PNG pixels, as the JPEG and TIFF decoders have already set the flag. Passing
    // false therefore still gives premultiplied colours for a TIFF.
    if (premultiply) premultiplyAlpha();
    return true;
}

bool Image::decodePNG(std::span<const uint8_t> data, const std::string& name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: corrupt PNG (%s)", name.c_str(), image.message);
        return false;
    }
    // Set after the header is read, because that call stores the file's own format here. libpng
    // then converts grey, palette and 16-bit pictures to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    if (std::string why; !PictureLimits::allows(image.width, image.height, &why)) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: PNG refused: %s", name.c_str(), why.c_str());
        png_image_free(&image);
        return false;
    }
    // The size macro uses the format as well as the dimensions, so it must follow the assignment
    // above: 3x2 in RGBA gives 24 bytes.
    m_pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding. The colours come out not multiplied by alpha.
    if (!png_image_finish_read(&image, nullptr, m_pixels.data(), 0, nullptr)) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: corrupt PNG (%s)", name.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    m_width = int(image.width);
    m_height = int(image.height);
    m_premultiplied = false;
    return true;
}

bool Image::decodeJPEG(std::span<const uint8_t> data, const std::string& name) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(handle, data.data(), (unsigned long)data.size(), &width, &height,
                                  &subsampling, &colorspace) == 0;
    if (std::string why; ok && !PictureLimits::allows(width, height, &why)) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: JPEG refused: %s", name.c_str(), why.c_str());
        tjDestroy(handle);
        return false;
    }
    if (ok) {
        m_pixels.resize(size_t(width) * size_t(height) * 4);
        // A pitch of 0 means packed rows. JPEG has no alpha, and the decoder fills that byte with
        // 255.
        ok = tjDecompress2(handle, data.data(), (unsigned long)data.size(), m_pixels.data(), width, 0, height,
                           TJPF_RGBA, TJFLAG_ACCURATEDCT) == 0;
    }
    // The message is fetched through the handle, so it has to be logged before the handle is
    // destroyed.
    if (!ok) ENG_LOG_WARN_ONCE(kTag, name, "%s: corrupt JPEG (%s)", name.c_str(), tjGetErrorStr2(handle));
    tjDestroy(handle);
    if (!ok) return false;
    m_width = width;
    m_height = height;
    m_premultiplied = true; // opaque: both forms are the same
    return true;
}

bool Image::decodeTIFF(std::span<const uint8_t> data, const std::string& name) {
    // These handlers are global to libtiff, so they also silence its other users in the process.
    TIFFSetErrorHandler(tiffQuiet);
    TIFFSetWarningHandler(tiffQuiet);
    // libtiff keeps a pointer to this, so it must live until TIFFClose.
    TiffMemory memory{data, 0};
    TIFF* tiff = TIFFClientOpen(name.c_str(), "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap);
    if (!tiff) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: %s", name.c_str(), "corrupt TIFF");
        return false;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (std::string why; !PictureLimits::allows(width, height, &why)) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: TIFF refused: %s", name.c_str(), why.c_str());
        TIFFClose(tiff);
        return false;
    }
    m_pixels.resize(size_t(width) * size_t(height) * 4);
    // The RGBA reader packs bytes R, G, B, A in memory order and turns unassociated alpha into
    // premultiplied colours.
    const bool ok =
        TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(m_pixels.data()),
                                  ORIENTATION_TOPLEFT, 0) != 0;
    TIFFClose(tiff);
    if (!ok) {
        ENG_LOG_WARN_ONCE(kTag, name, "%s: %s", name.c_str(), "corrupt or unsupported TIFF");
        return false;
    }
    m_width = int(width);
    m_height = int(height);
    m_premultiplied = true;
    return true;
}

// The byte count must match exactly: 2x3 needs 24. A mismatch leaves the current picture
// untouched. The flag is taken on the caller's word and no pixel is converted.
bool Image::initWithRawData(std::span<const uint8_t> rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        ENG_LOG_DEBUG(kTag, "%s: raw data of %zu bytes does not fit %dx%d", "<memory>", rgba.size(), width,
                      height);
        return false;
    }
    m_pixels.assign(rgba.begin(), rgba.end());
    m_width = width;
    m_height = height;
    m_premultiplied = premultiplied;
    return true;
}

// The colour is stored as given; the flag only records which form it is in.
bool Image::initWithColor(int width, int height, RgbaColor color, bool premultiplied) {
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_pixels.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = color.r;
        m_pixels[i + 1] = color.g;
        m_pixels[i + 2] = color.b;
        m_pixels[i + 3] = color.a;
    }
    m_premultiplied = premultiplied;
    return true;
}

// The flag makes a second call harmless, where multiplying twice would darken the picture.
void Image::premultiplyAlpha() {
    if (m_premultiplied) return;
    uint8_t* p = m_pixels.data();
    for (size_t i = 0, n = m_pixels.size(); i < n; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        // Rounded a·c/255, exact for all byte pairs.
        for (int c = 0; c < 3; ++c) {
            // For colour 200 and alpha 128, t is 25728 and the result is 100, matching 200·128/255
            // = 100.4. Alpha 0 gives 0.
            unsigned t = p[i + c] * a + 128;
            p[i + c] = uint8_t((t + (t >> 8)) >> 8);
        }
    }
    m_premultiplied = true;
}

// Expects premultiplied pixels, as it divides without looking at the flag. The way back is not
// exact: 200 at alpha 128 is stored as 100 and returns as 199.
void Image::unpremultiplyAlpha() {
    uint8_t* p = m_pixels.data();
    for (size_t i = 0, n = m_pixels.size(); i < n; i += 4) {
        unsigned a = p[i + 3];
        // Alpha 0 would divide by zero and has no colour left to recover; at 255 both forms are
        // equal. A colour above its alpha would exceed 255, hence the clamp below.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            p[i + c] = uint8_t(std::min(255u, (p[i + c] * 255u + a / 2) / a));
    }
    m_premultiplied = false;
}

// Outside the picture the answer is transparent black. In a picture 10 wide, (3, 2) is pixel 23,
// at byte 92.
RgbaColor Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Writes outside the picture are ignored. The colour must already be in the image's form,
// premultiplied or not.
void Image::setPixel(int x, int y, RgbaColor color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

// Writes the colours as they are held, so a premultiplied image is saved premultiplied. The result
// is empty for an empty image or a failed encode.
std::vector<uint8_t> Image::encodePNG(bool asRGB) const {
    std::vector<uint8_t> out;
    if (isEmpty()) return out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(m_width);
    image.height = uint32_t(m_height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgb;
    const void* source = m_pixels.data();
    // Drops each fourth byte; the colours are neither blended nor divided by alpha.
    if (asRGB) {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(size_t(m_width) * size_t(m_height) * 3);
        for (size_t i = 0, j = 0; i < m_pixels.size(); i += 4, j += 3)
            std::memcpy(&rgb[j], &m_pixels[i], 3);
        source = rgb.data();
    }
    // The first call, without a buffer, only works out the size; the second writes the bytes and
    // the vector is trimmed to what was written.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, 0, nullptr)) return out;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, 0, nullptr)) {
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

// Alpha is ignored and the colours are taken as held. Quality is kept within 1 to 100, and colour
// detail is stored at half resolution both ways (4:2:0).
std::vector<uint8_t> Image::encodeJPEG(int quality) const {
    std::vector<uint8_t> out;
    if (isEmpty()) return out;
    tjhandle handle = tjInitCompress();
    if (!handle) return out;
    // Starting from null makes TurboJPEG allocate the output, so it must go back through tjFree,
    // after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, m_pixels.data(), m_width, 0, m_height, TJPF_RGBA, &buffer, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT) == 0)
        out.assign(buffer, buffer + size);
    else
        ENG_LOG_DEBUG(kTag, "%s: %s", "<jpeg>", tjGetErrorStr2(handle));
    tjFree(buffer);
    tjDestroy(handle);
    return out;
}

// The ending picks the format: .jpg or .jpeg in any case gives JPEG, anything else PNG. asRGB has
// no effect on a JPEG.
bool Image::saveToFile(const std::string& path, bool asRGB) const {
    if (isEmpty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", path.c_str(), "nothing to save (empty image)");
        return false;
    }
    bool jpeg = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg");
    std::vector<uint8_t> bytes = jpeg ? encodeJPEG() : encodePNG(asRGB);
    if (bytes.empty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", path.c_str(), "encoding failed");
        return false;
    }
    if (!Files::getInstance().writeDataToFile(bytes, path)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", path.c_str(), "cannot write file");
        return false;
    }
    return true;
}

} // namespace eng
