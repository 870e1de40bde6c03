// Each place built over a damaged copy of its layout, on the real frame loop: the loading scene
// gets nothing, the log says what could not be read, and whatever the frame's set-up had already
// started on the phase (the ad strip's check, its timers, the corner menu) goes with it.

#include "LogCapture.h"
#include "PhaseFixture.h"
#include "ScopedSearchPath.h"

#include "engine/base/RefCounted.h"
#include "engine/io/Files.h"
#include "game/P002.h"
#include "game/P003.h"
#include "game/P004.h"
#include "game/P005.h"
#include "game/P006.h"
#include "game/P007.h"
#include "game/P008.h"
#include "game/P009.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct BrokenPlace {
    const char* name;
    eng::Node* (*build)(void* userData); // what the loading scene calls
    const char* layout;
};

std::ostream& operator<<(std::ostream& out, const BrokenPlace& place) {
    return out << place.name;
}

const BrokenPlace kPlaces[] = {
    {"Spa", &P002::createSceneNode, P002::kSceneFile},
    {"MakeUp", &P003::createSceneNode, P003::kSceneFile},
    {"DressUp", &P004::createSceneNode, P004::kLayoutFile},
    {"Cinema", &P005::createSceneNode, P005::kLayoutFile},
    {"Coffee", &P006::createSceneNode, P006::kLayoutFile},
    {"Park", &P007::createSceneNode, P007::kLayoutFile},
    {"Map", &P008::createSceneNode, P008::kLayoutFile},
    {"Story", &P009::createSceneNode, P009::kLayoutFile},
};

class PhaseBuildFailureTest : public sdtest::PhaseTest, public testing::WithParamInterface<BrokenPlace> {
protected:
    /// Builds the place over the damaged layout and runs a few frames; true when it gave nothing.
    bool buildGivesNothing() {
        eng::Node* phase = GetParam().build(nullptr);
        m_harness.stepFrames(3);
        return phase == nullptr;
    }
};

TEST_P(PhaseBuildFailureTest, DamagedLayoutGivesNoPhaseAndLeavesNothingBehind) {
    const BrokenPlace& place = GetParam();
    // The first half of the real layout: it opens well and breaks off in the middle.
    const std::optional<std::string> whole = eng::Files::getInstance().getStringFromFile(place.layout);
    ASSERT_TRUE(whole && whole->size() > 2) << place.layout;
    sdtest::TempFolder damaged;
    damaged.write(place.layout, whole->substr(0, whole->size() / 2));
    const sdtest::ScopedSearchPath inFront(damaged.path());

    // The first build also fills the caches (pictures of the frame, the menu, the captions).
    sdtest::LogCapture log;
    ASSERT_TRUE(buildGivesNothing());
    EXPECT_TRUE(log.contains({place.layout}, eng::LogLevel::Warning)) << "no warning names the layout";

    // A second build leaves as many live objects as there were before it: no action or timer
    // keeps anything of the phase going.
    const int64_t before = eng::RefCounted::liveObjectCount();
    ASSERT_TRUE(buildGivesNothing());
    EXPECT_EQ(eng::RefCounted::liveObjectCount(), before);

    // The frame loop carries on over whatever was left of them.
    m_harness.advance(1.f);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, PhaseBuildFailureTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<BrokenPlace>& place) { return std::string(place.param.name); });

} // namespace
