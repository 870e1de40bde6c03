/*
 * Sends simulated touches, keys and custom events through the Stage's dispatcher and checks which
 * listeners hear them and in what order. The harness supplies a running scene and the fingers;
 * listeners made by listen() write "name:phase" into a shared log, which a test then compares with
 * the expected sequence. Order comes from fixed priorities and from the drawing order of the
 * nodes, and a touch travels down that order until a listener both claims and swallows it. Several
 * tests change listeners or the scene between touches, or in the middle of one.
 */
#include "TestHarness.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { scene = harness.runScene(); }

    /// A touch listener on `node` that records "name:phase" and claims when `claim` says so.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The lambdas outlive this call, so name and claim are captured by value; only the log is
        // reached through the fixture.
        l->onTouchBegan = [=, this](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [=, this](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [=, this](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [=, this](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // Without a node the listener is returned unregistered, and the caller adds it with a
        // fixed priority.
        if (node) {
            dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        }
        return l;
    }

    Node* addNode(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    // Members are built in the order they are declared, so the harness exists before the Stage is
    // asked for its dispatcher.
    sdtest::Harness harness;
    EventDispatcher& dispatcher = Stage::getInstance().getEventDispatcher();
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(DispatcherTest, FrontMostNodeFirstThenFixedPriorities) {
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 1);
    Node* frontChild = addNode(front, -1); // drawn before `front`, so behind it
    Node* top = addNode(scene, 0);
    top->setGlobalZOrder(10); // global z wins over the tree
    listen(back, "back", false, false);
    listen(front, "front", false, false);
    listen(frontChild, "frontChild", false, false);
    listen(top, "top", false, false);
    auto* early = listen(nullptr, "fixed-5", false, false);
    dispatcher.addEventListenerWithFixedPriority(early, -5);
    auto* late = listen(nullptr, "fixed+1", false, false);
    dispatcher.addEventListenerWithFixedPriority(late, 1);

    // No listener claims the touch, so it passes all six and the log shows the full order:
    // negative priority, then the scene from front to back, then positive priority.
    harness.touchDown(0, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-5:began", "top:began", "front:began", "frontChild:began",
                                             "back:began", "fixed+1:began"}));
}

TEST_F(DispatcherTest, ClaimerAloneGetsTheRestAndSwallowingHidesTheTouch) {
    // The node behind claims and swallows in each case; only the front one varies. Swallowing
    // takes effect only together with a claim: in the third case the front listener swallows but
    // does not claim, so the touch reaches the back one.
    struct Case {
        bool frontClaims, frontSwallows;
        std::vector<std::string> expected;
    } cases[] = {
        {true, true, {"front:began", "front:moved", "front:ended"}},
        {true,
         false,
         {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
        {false, true, {"front:began", "back:began", "back:moved", "back:ended"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Listeners and nodes of the previous case have to go, or they would write into the log of
        // this one.
        dispatcher.removeAllEventListeners();
        scene->removeAllChildren();
        Node* back = addNode(scene, 0);
        Node* front = addNode(scene, 1);
        listen(back, "back", true, true);
        listen(front, "front", c.frontClaims, c.frontSwallows);
        harness.touchDown(0, {1, 1});
        harness.touchMove(0, {5, 5});
        harness.touchUp(0, {5, 5});
        EXPECT_EQ(log, c.expected) << c.frontClaims << c.frontSwallows;
    }
}

TEST_F(DispatcherTest, ListenersPauseWithTheirNodeAndStopWhenOffStage) {
    Node* node = addNode(scene, 0);
    listen(node, "n", true, true);
    node->pause();
    harness.tap({1, 1});
    EXPECT_TRUE(log.empty());
    node->resume();
    harness.tap({1, 1});
    // One tap writes two entries, began and ended. The earlier tap on the paused node added none.
    EXPECT_EQ(log.size(), 2u);
    // The extra reference keeps the node alive once its parent lets go of it, so the next tap
    // tests a living node that is off the stage.
    node->retain();
    node->removeFromParentAndCleanup(false);
    harness.tap({1, 1});
    EXPECT_EQ(log.size(), 2u);
    node->release(); // destroying the node removes its listener
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

TEST_F(DispatcherTest, RemovingListenersDuringDispatchIsSafe) {
    Node* a = addNode(scene, 2);
    Node* b = addNode(scene, 1);
    auto* la = TouchListener::create();
    auto* lb = listen(b, "b", true, false);
    // a lies in front of b, so this runs first and takes b's listener away before its turn in the
    // same touch. Returning false lets the touch go on, so b's silence is due to the removal.
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a:began");
        dispatcher.removeEventListener(lb);
        // A listener added now first hears the next touch.
        listen(scene, "new", true, false);
        return false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(la, a);
    harness.touchDown(0, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"a:began"}));
    harness.touchUp(0, {1, 1});
    // On this second touch a's callback runs again and writes first, so only the last entry is
    // compared.
    harness.touchDown(1, {1, 1});
    EXPECT_EQ(log.back(), "new:began");
}

TEST_F(DispatcherTest, FingersAreClaimedIndependently) {
    Node* node = addNode(scene, 0);
    int began = 0;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        ++began;
        // Finger 0 is refused and finger 1 claimed, so began is called for both but ended only for
        // finger 1.
        return t->getId() == 1; // claims only the second finger
    };
    std::vector<int> ended;
    l->onTouchEnded = [&](Touch* t, Event*) { ended.push_back(t->getId()); };
    dispatcher.addEventListenerWithSceneGraphPriority(l, node);
    harness.touchDown(0, {1, 1});
    harness.touchDown(1, {2, 2});
    harness.touchUp(0, {1, 1});
    harness.touchUp(1, {2, 2});
    EXPECT_EQ(began, 2);
    EXPECT_EQ(ended, std::vector<int>{1});
}

TEST_F(DispatcherTest, AllAtOnceListenersGetWhatOneByOneDidNotSwallow) {
    Node* node = addNode(scene, 0);
    auto* swallower = TouchListener::create();
    swallower->setSwallowTouches(true);
    // Finger 0 is claimed and swallowed, finger 1 is let through, so the listener for all touches
    // sees only id 1.
    swallower->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 0; };
    dispatcher.addEventListenerWithSceneGraphPriority(swallower, node);
    auto* all = MultiTouchListener::create();
    std::vector<int> seen;
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches)
            seen.push_back(t->getId());
    };
    dispatcher.addEventListenerWithFixedPriority(all, 1);
    harness.touchDown(0, {1, 1});
    harness.touchDown(1, {1, 1});
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(DispatcherTest, KeyboardAndCustomEvents) {
    std::vector<std::string> got;
    auto* keys = KeyListener::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { got.push_back(k == KeyCode::Back ? "back" : "other"); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, scene);
    // The second argument marks the key as released, which is the callback set above.
    KeyEvent back(KeyCode::Back, false);
    dispatcher.dispatchEvent(&back);

    int payload = 7;
    dispatcher.addCustomEventListener("AsyncPreloadCompleteNotification", [&](CustomEvent* e) {
        // The payload arrives as an untyped pointer, so sender and listener have to agree on its
        // type. Here it points to a local int that outlives the dispatch.
        got.push_back("custom:" + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    dispatcher.dispatchCustomEvent("AsyncPreloadCompleteNotification", &payload);
    dispatcher.dispatchCustomEvent("otherEvent", &payload);
    dispatcher.removeCustomEventListeners("AsyncPreloadCompleteNotification");
    dispatcher.dispatchCustomEvent("AsyncPreloadCompleteNotification", &payload);
    // Exactly two entries: neither the event with another name nor the one sent after the removal
    // may add to them.
    EXPECT_EQ(got, (std::vector<std::string>{"back", "custom:7"}));
}

TEST_F(DispatcherTest, DisabledDispatcherDeliversNothing) {
    listen(scene, "s", true, true);
    dispatcher.setEnabled(false);
    harness.tap({1, 1});
    // The dispatcher belongs to the Stage and not to the fixture, so it is switched on again
    // before the check.
    dispatcher.setEnabled(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, OrderFollowsTheSceneAsItChangesBetweenTouches) {
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 1);
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    // Each step builds on the scene the previous one left. With a at local z 2 it passes b at 1; a
    // global z of 1 then puts b in front again. In the last step two listeners share a node, and
    // the one added later hears the touch first.
    struct Step {
        std::function<void()> change;
        std::vector<std::string> expected;
    } steps[] = {
        {[] {}, {"b:began", "a:began"}},
        {[&] { a->setLocalZOrder(2); }, {"a:began", "b:began"}},
        {[&] { b->setGlobalZOrder(1); }, {"b:began", "a:began"}},
        {[&] {
             b->setGlobalZOrder(0);
             // Removal gives up the parent's reference, so the node is held across the move to its
             // new parent and released once a has it.
             b->retain();
             b->removeFromParentAndCleanup(false);
             a->addChild(b); // now a child of a, drawn after it
             b->release();
         },
         {"b:began", "a:began"}},
        {[&] { listen(a, "a2", false, false); }, {"b:began", "a2:began", "a:began"}},
    };
    int finger = 0;
    for (const Step& step : steps) {
        step.change();
        log.clear();
        harness.touchDown(finger, {1, 1});
        harness.touchUp(finger, {1, 1});
        // Each step uses a new finger id. As it is raised before the check, the step number in a
        // failure message counts from 1.
        ++finger;
        EXPECT_EQ(log, step.expected) << "step " << finger;
    }
}
