#include "framework/layout/ZyLayerJson2x.h"

#include "engine/base/Log.h"
#include "framework/layout/ZyJsonValues.h"

#include <simdjson.h>

using namespace zyjson;

namespace {
constexpr const char* kTag = "ZyUtils";
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsImageView(const element& json, eng::Node* node) {
    return readJsonNodeOptionsSprite(json, node);
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsButton(const element& json, eng::Node* node) {
    return readJsonNodeOptionsImageView(json, node);
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsSpine(const element& json, eng::Node*) {
    ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsSpine",
                  (getJsonFileName() + ": skeleton node " + getString(json, "Name") + " skipped").c_str());
    return nullptr;
}

eng::Node* ZyLayerJson2x::readJsonNodeOptionsScrollLayer(const element& json, eng::Node*, JsonNodeType) {
    ENG_LOG_DEBUG(kTag, "%s: %s", "readJsonNodeOptionsScrollLayer",
                  (getJsonFileName() + ": scroll layer " + getString(json, "Name") + " skipped").c_str());
    return nullptr;
}

void ZyLayerJson2x::initScrollItems(eng::Node*) {}

void ZyLayerJson2x::alignVerticalList(eng::Node*) {}
