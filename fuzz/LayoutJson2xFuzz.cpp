// Layouts of the newer shape (an "ObjectData" tree): read into a layout that then plays every
// animation on a running stage for a few frames.

#include "FuzzSupport.h"

#include "framework/layout/ZyLayerJson2x.h"

#include <simdjson.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    if (!fuzz::startGL()) return 0;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(simdjson::padded_string(fuzz::asText(data, size))).get(root) != simdjson::SUCCESS)
        return 0;
    auto* layout = new ZyLayerJson2x();
    layout->autorelease();
    if (!layout->initFromJson(root, "fuzz.json")) return 0;
    layout->playAllAnimation(true, true, nullptr, {});
    fuzz::playOnStage(layout, 6, 0.2f);
    return 0;
}
