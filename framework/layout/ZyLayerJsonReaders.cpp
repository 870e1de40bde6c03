// Which reader a layout file gets: the one place that knows both shapes of layout, so the base
// reader never includes the readers built on it.

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "framework/layout/ZyJsonDocument.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJson1x.h"
#include "framework/layout/ZyLayerJson2x.h"

#include <simdjson.h>

#include <optional>
#include <string>

namespace {
constexpr const char* kTag = "ZyUtils";
} // namespace

ZyLayerJson* ZyLayerJson::create(const std::string& path) {
    ZyJsonDocument document;
    if (!document.load(path)) {
        // The document's error text tells the two failures apart: it is empty when the file could
        // not be read, and holds the parser's message when the text is not JSON.
        const std::string problem = document.getError().empty()
                                        ? "missing or unreadable"
                                        : "not valid JSON (" + document.getError() + ")";
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson::create", (path + ": " + problem).c_str());
        return nullptr;
    }
    const simdjson::dom::element& root = document.getRoot();
    if (!root.is_object()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyLayerJson::create",
                      (path + ": the top level is not an object").c_str());
        return nullptr;
    }
    // Only the presence of the key picks the reader. The fetched value is not used, so even
    // `"widgetTree": null` selects the 1x reader.
    simdjson::dom::element widgetTree;
    ZyLayerJson* layout = nullptr;
    if (root.at_key("widgetTree").get(widgetTree) == simdjson::SUCCESS) {
        layout = new ZyLayerJson1x();
    } else {
        layout = new ZyLayerJson2x();
    }
    // `root` is a view into `document`, which dies when this function returns.
    if (!layout->initFromJson(root, path)) {
        // The reader is not in the autorelease pool yet, so it is deleted directly; after
        // `autorelease` the pool would release it again.
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}
