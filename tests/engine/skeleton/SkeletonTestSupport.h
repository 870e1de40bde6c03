/*
 * Supplies the skeleton tests with a log recorder, a small atlas and skeleton as text, and a
 * loader that turns the two into usable data. The texts are tied together by name: an attachment
 * finds its region through its path, or through its own name when it has none, so renaming a
 * region means changing both. Tests also rely on the exact sizes and offsets in them.
 */
#pragma once

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace skeltest {

// The macro has to expand to a string literal, since it is joined to the path at compile time. The
// closing slash lets callers append a bare file name.
inline const std::string kSpineboyDir = SD_TEST_DATA_DIR "/realdata/spine/3.8/spineboy/";

/// Collects log lines while alive.
class LogCapture {
public:
    // The sink captures this, so the object must stay where it was built; the mutex member already
    // rules out copying and moving.
    LogCapture() {
        m_id = eng::Log::addSink([this](const eng::LogRecord& record) {
            // Guards the list in case a record arrives from another thread while a test is
            // reading.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(record.message);
        });
    }
    // Unhooks the sink before the members it writes to are destroyed.
    ~LogCapture() { eng::Log::removeSink(m_id); }
    // Both texts have to occur in one and the same line, in either order; hits spread over two
    // lines do not count.
    [[nodiscard]] bool contains(const std::string& a, const std::string& b = "") const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& line : m_lines)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
    [[nodiscard]] std::string all() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        for (const auto& line : m_lines)
            text += line + "\n";
        return text;
    }

private:
    int m_id = 0;
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// A small atlas: one page, an upright region and a rotated one.
inline const char* kSmallAtlas = R"(
small.png
size: 64, 32
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 20, 30
  orig: 20, 30
  offset: 0, 0
  index: -1
arm
  rotate: true
  xy: 20, 0
  size: 10, 4
  orig: 10, 4
  offset: 0, 0
  index: -1
hat
  rotate: false
  xy: 40, 0
  size: 8, 6
  orig: 10, 10
  offset: 1, 2
  index: -1
)";

/// Three bones, three slots, two skins, a few animations of every common kind.
inline const char* kSmallSkeleton = R"({
"skeleton": { "spine": "3.8.99", "width": 40, "height": 60 },
"bones": [
  { "name": "root" },
  { "name": "body", "parent": "root", "y": 10 },
  { "name": "arm", "parent": "body", "x": 5, "rotation": 90, "length": 10 },
  { "name": "hat", "parent": "body", "y": 30, "transform": "onlyTranslation" }
],
"slots": [
  { "name": "body", "bone": "body", "attachment": "body" },
  { "name": "arm", "bone": "arm", "attachment": "arm", "color": "ff000080" },
  { "name": "hat", "bone": "hat", "attachment": "hat", "blend": "additive" }
],
"skins": [
  { "name": "default", "attachments": {
      "body": { "body": { "width": 20, "height": 30 } },
      "arm": { "arm": { "x": 5, "rotation": -90, "width": 10, "height": 4 },
               "arm-up": { "path": "arm", "x": 5, "width": 10, "height": 4 } },
      "hat": { "hat": { "width": 10, "height": 10 } } } },
  { "name": "tall", "attachments": {
      "body": { "body": { "path": "body", "width": 20, "height": 60 } } } }
],
"events": { "step": { "int": 7, "string": "left" }, "beep": {} },
"animations": {
  "wave": {
    "bones": {
      "arm": { "rotate": [ { "angle": 0 }, { "time": 1, "angle": 90 } ] },
      "body": { "translate": [ { "x": 0, "curve": "stepped" }, { "time": 0.5, "x": 10 }, { "time": 1, "x": 20 } ] }
    }
  },
  "walk": {
    "bones": { "body": { "translate": [ { "y": 0 }, { "time": 2, "y": 8 } ] } },
    "events": [ { "time": 0.25, "name": "step" }, { "time": 0.75, "name": "step", "int": 8, "string": "right" } ],
    "slots": {
      "arm": { "attachment": [ { "time": 0.5, "name": "arm-up" }, { "time": 0.9, "name": null } ],
               "color": [ { "color": "ffffffff" }, { "time": 1, "color": "00000000" } ] }
    },
    "drawOrder": [ { "time": 0.5, "offsets": [ { "slot": "body", "offset": 2 } ] }, { "time": 1 } ]
  },
  "jump": {
    "bones": { "body": { "translate": [ { "y": 0 }, { "time": 1, "y": 40 } ],
                         "scale": [ { "x": 1 }, { "time": 1, "x": 2, "y": 3 } ] } }
  },
  "blink": {
    "events": [ { "time": 0, "name": "beep" } ]
  }
}
})";

// Members are destroyed in reverse order, data first and atlas last, so the factory never outlives
// the atlas it was built from. Keep this order.
struct SmallRig {
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    std::unique_ptr<eng::skel::SkeletonData> data;
};

// Returning the rig moves only the pointers; the atlas stays at its heap address, so a reference
// to it remains valid. Nothing is asserted here, so callers that pass their own json should check
// data before using it.
inline SmallRig loadSmallRig(const char* json = kSmallSkeleton) {
    SmallRig rig;
    rig.atlas = eng::skel::Atlas::createFromText(kSmallAtlas, "", nullptr, "small.atlas");
    rig.loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*rig.atlas, "small.atlas");
    eng::skel::SkeletonReader reader(*rig.loader);
    rig.data = reader.readSkeletonData(json, "small.json");
    return rig;
}

} // namespace skeltest
