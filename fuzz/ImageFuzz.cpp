// Pictures: PNG, JPEG and TIFF decoded (by their leading bytes), then written back as PNG.

#include "FuzzSupport.h"

#include "engine/render/Image.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    auto* image = eng::Image::create();
    if (!image->initWithImageData(std::span<const uint8_t>(data, size), "fuzz.picture", true)) return 0;
    (void)image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    image->unpremultiplyAlpha();
    if (image->getDataLen() <= 256 * 256 * 4) (void)image->encodePNG();
    return 0;
}
