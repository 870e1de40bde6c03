#include "TestHarness.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

// Null outside a running test, in which case log drops the line.
std::vector<std::string>* s_journal = nullptr;

/// A node that writes its lifecycle calls and draws into the journal.
class Probe final : public Node {
public:
    static Probe* create(std::string label) {
        auto* p = new Probe();
        p->init();
        p->m_label = std::move(label);
        p->autorelease();
        return p;
    }
    // Logs before the base call, which goes on to the children, so a parent's line lands ahead of
    // theirs; swapping the two lines would reverse the recorded order.
    void onEnter() override {
        log("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log("finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log("exitStart");
        Node::onExitTransitionDidStart();
    }
    // Logs after the base call, unlike the other hooks: the children have left by then, which
    // gives c:exit before p:exit.
    void onExit() override {
        Node::onExit();
        log("exit");
    }
    void cleanup() override {
        log("cleanup");
        Node::cleanup();
    }
    void draw(Renderer&, const AffineTransform&, uint32_t) override { log("draw"); }

private:
    void log(const char* what) {
        if (s_journal) s_journal->push_back(m_label + ":" + what);
    }
    std::string m_label;
};

/// Visits a tree with a renderer nobody dereferences (core nodes draw nothing themselves).
void visitTree(Node& root) {
    // Only the address is used, since Probe::draw ignores its renderer. A test node that touched
    // it would read these raw bytes as an object.
    alignas(64) static char fakeRenderer[64];
    root.visit(*reinterpret_cast<Renderer*>(fakeRenderer), AffineTransform::identity(), kVisitTransformDirty);
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { s_journal = &journal; }
    // journal is declared after harness and so is destroyed first. Clearing the pointer here keeps
    // a probe torn down along with the harness from writing to a dead vector.
    void TearDown() override { s_journal = nullptr; }
    sdtest::Harness harness;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(NodeTest, DrawOrderIsLocalZThenInsertionWithNegativeChildrenBehindTheParent) {
    Probe* root = Probe::create("root");
    root->addChild(Probe::create("b"), 1);
    root->addChild(Probe::create("neg"), -1);
    root->addChild(Probe::create("a0"), 0);
    root->addChild(Probe::create("c"), 1);
    root->addChild(Probe::create("a1"), 0);
    visitTree(*root);
    std::vector<std::string> expected = {"neg:draw", "root:draw", "a0:draw", "a1:draw", "b:draw", "c:draw"};
    EXPECT_EQ(journal, expected);

    // Reordering counts as a fresh arrival among equals.
    journal.clear();
    // The visit has left the children sorted as neg, a0, a1, b, c, so index 1 is a0; in insertion
    // order it would be neg.
    root->getChildren()[1]->setLocalZOrder(1); // a0 joins z 1, after c
    visitTree(*root);
    expected = {"neg:draw", "root:draw", "a1:draw", "b:draw", "c:draw", "a0:draw"};
    EXPECT_EQ(journal, expected);
}

TEST_F(NodeTest, InvisibleNodesSkipTheirSubtree) {
    Probe* root = Probe::create("root");
    Probe* hidden = Probe::create("hidden");
    hidden->addChild(Probe::create("child"));
    root->addChild(hidden);
    // The child's own flag stays on; it goes undrawn because the walk stops at hidden.
    hidden->setVisible(false);
    visitTree(*root);
    EXPECT_EQ(journal, std::vector<std::string>{"root:draw"});
}

TEST_F(NodeTest, LifecycleRunsParentFirstOnEnterAndChildrenFirstOnExit) {
    Scene* scene = harness.runScene();
    Probe* parent = Probe::create("p");
    parent->addChild(Probe::create("c"));
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    parent->removeFromParent();
    std::vector<std::string> expected = {"p:enter",     "c:enter", "p:finish", "c:finish",  "p:exitStart",
                                         "c:exitStart", "c:exit",  "p:exit",   "p:cleanup", "c:cleanup"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsActionsAndTimers) {
    Scene* scene = harness.runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // Once removed, the node loses its parent's reference, and stepping frames may drain the pool.
    // This reference keeps it alive until the release at the end.
    node->retain();
    node->removeFromParentAndCleanup(false);
    EXPECT_TRUE(node->isScheduled("tick"));
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 0) << "a node off stage is paused";
    scene->addChild(node);
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 2);
    // Cleanup drops the timer, whose callback refers to the local ticks and so must not outlive
    // the test.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

TEST_F(NodeTest, TransformsHonourAnchorScaleRotationAndParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize({50, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90); // clockwise
    parent->addChild(child);

    // The anchor (centre) sits at the position; the top-right corner turns clockwise.
    Vec2 centre = child->convertToWorldSpace({25, 10});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 220, 1e-4);
    // The corner is (25, 10) from the anchor. A clockwise quarter turn makes that (10, -25), the
    // parent's scale doubles it to (20, -50), and from (120, 220) it lands on (140, 170).
    Vec2 topRight = child->convertToWorldSpace({50, 20});
    EXPECT_NEAR(topRight.x, 120 + 2 * 10, 1e-4);
    EXPECT_NEAR(topRight.y, 220 - 2 * 25, 1e-4);
    Vec2 back = child->convertToNodeSpace(topRight);
    EXPECT_NEAR(back.x, 50, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(child->convertToNodeSpaceAR(centre).x, 0, 1e-4);

    // The box is in the parent's space, so the parent's scale and position don't count: the turn
    // swaps 50 by 20 into 20 by 50, centred on x 10.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 50, 1e-4);
    EXPECT_NEAR(box.getMidX(), 10, 1e-4);
}

TEST_F(NodeTest, IgnoringTheAnchorPlacesTheBottomLeftCorner) {
    Node* node = Node::create();
    node->setContentSize({40, 40});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 80, 1e-4);
    node->setIgnoreAnchorPointForPosition(true);
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 100, 1e-4);
    // The unscaled left edge is at 100 and the anchor at 120. Doubling the width to 80 about the
    // anchor reaches 40 to its left, hence 80.
    node->setScale(2.f); // scaling still happens about the anchor
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 80, 1e-4);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), (RgbColor{255, 0, 128}));
    Node* late = Node::create();
    parent->addChild(late); // a child added later takes the parent's displayed values
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
}

TEST_F(NodeTest, LookupByTagAndNameAndSceneOfANode) {
    Scene* scene = harness.runScene();
    Node* holder = Node::create();
    Node* named = Node::create();
    holder->addChild(named, 0, std::string("btnGirl"));
    holder->addChild(Node::create(), 0, 3103);
    scene->addChild(holder);
    EXPECT_EQ(holder->getChildByName("btnGirl"), named);
    EXPECT_NE(holder->getChildByTag(3103), nullptr);
    EXPECT_EQ(holder->getChildByTag(42), nullptr);
    EXPECT_EQ(named->getScene(), scene);
    holder->removeChildByTag(3103);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

TEST_F(NodeTest, ChildrenDieWithTheirParentAndUserObjectIsRetained) {
    int64_t before = RefCounted::liveObjectCount();
    {
        AutoreleasePool pool;
        Node* parent = Node::create();
        parent->retain();
        Node* user = Node::create();
        parent->setUserObject(user);
        for (int i = 0; i < 5; ++i)
            parent->addChild(Node::create());
        pool.drain();
        EXPECT_EQ(user->getReferenceCount(), 1u);
        EXPECT_EQ(RefCounted::liveObjectCount(), before + 7);
        parent->release();
    }
    EXPECT_EQ(RefCounted::liveObjectCount(), before);
}

TEST_F(NodeTest, RemovingASiblingFromOnExitIsSafe) {
    class Remover final : public Node {
    public:
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            // The parent check makes this do nothing when the victim is already detached.
            if (victim && victim->getParent()) victim->removeFromParent();
        }
    };
    Scene* scene = harness.runScene();
    Node* holder = Node::create();
    auto* remover = new Remover();
    remover->init();
    remover->autorelease();
    Node* victim = Node::create();
    remover->victim = victim;
    holder->addChild(remover);
    holder->addChild(victim);
    scene->addChild(holder);
    // The list changes while it is being emptied, because the remover's onExit can take the victim
    // out in the middle of this call.
    holder->removeAllChildren();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(victim->getParent(), nullptr);
}
