// Bitmap fonts: a .fnt file parsed, then a label set in it (with a page picture beside it, so the
// glyph rectangles are cut from a real texture).

#include "FuzzSupport.h"

#include "engine/render/Image.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string text(fuzz::asText(data, size));
    auto font = eng::BitmapFont::parse(text, "fuzz.fnt");
    if (!font) return 0;
    const std::string sample = "Mira & Kevin, 2 cafés!\n\xED\x95\x9C";
    size_t i = 0;
    uint32_t previous = 0;
    while (i < sample.size()) {
        const uint32_t codePoint = eng::nextCodePoint(sample, i);
        (void)font->findGlyph(codePoint);
        (void)font->getKerning(previous, codePoint);
        previous = codePoint;
    }
    if (!fuzz::startGL()) return 0;
    // The pages the file names, as one small picture each, beside the file.
    const auto folder = fuzz::scratchFolder();
    for (const std::string& page : font->getPages()) {
        if (page.find("..") != std::string::npos || page.empty() || page.front() == '/') continue;
        auto* image = eng::Image::create();
        if (image->initWithColor(16, 16, {255, 255, 255, 255}, true))
            (void)image->saveToFile((folder / page).string());
    }
    const std::string path = (folder / "fuzz.fnt").string();
    std::ofstream(path, std::ios::binary) << text;
    if (auto* label = eng::Label::createWithBMFont(path, sample)) {
        label->setString("again\tand again");
        label->setDimensions(40, 0);
    }
    return 0;
}
