#pragma once

#include "TestHarness.h"

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace actiontest {

/// A running scene with one node in it, stepped by the real frame loop at a frame time that is an
/// exact binary fraction (0.25 s) so frame counts in the tests are exact.
class ActionTest : public ::testing::Test {
protected:
    explicit ActionTest(float framesPerSecond = 4.f) : m_harness(framesPerSecond) {}

    void SetUp() override {
        m_scene = m_harness.runScene();
        m_node = addNode();
    }

    eng::Node* addNode() {
        eng::Node* node = eng::Node::create();
        m_scene->addChild(node);
        return node;
    }

    /// One frame of the real loop.
    void frame() {
        ++m_frame;
        m_harness.stepFrames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    /// One frame with an arbitrary delta (a stall, a slow device).
    void longFrame(float dt) {
        ++m_frame;
        eng::Stage::getInstance().step(dt);
    }

    /// A call-function action that appends `label` to the log.
    eng::Call* note(const std::string& label) {
        return eng::Call::create([this, label] { m_log.push_back(label); });
    }
    /// A call-function action that records the frame it ran on.
    eng::Call* stamp(int& frameOut) {
        return eng::Call::create([this, &frameOut] { frameOut = m_frame; });
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
    eng::Node* m_node = nullptr;
    int m_frame = 0; // the frame being stepped (or last stepped), counted from SetUp
    std::vector<std::string> m_log;
};

} // namespace actiontest
