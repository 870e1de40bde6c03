/*
 * Checks how running actions are kept, found, paused, stopped and freed by the manager behind
 * Node::runAction. Many tests go through nodes in the fixture's scene, stepped by frames; the last
 * two build a separate manager and call update by hand. The manager steps targets in the order
 * they first got an action, which decides what is earlier or later when a callback removes actions
 * in mid-update. Several tests compare RefCounted::liveObjectCount before and after, so what they
 * create must have lost its last reference by the second reading.
 */
#include "ActionFixture.h"

#include "LogCapture.h"

#include <functional>

namespace {

using namespace eng;
using actiontest::ActionTest;
using Strings = std::vector<std::string>;

class ActionManagerTest : public ActionTest {};

// Returns the pointer it was given, so an action can be created, tagged and started in one
// expression. It uses the action at once, so null must not be passed.
Action* tagged(Action* action, int tag) {
    action->setTag(tag);
    return action;
}

TEST_F(ActionManagerTest, TagsFindCountAndStop) {
    Action* first = m_node->runAction(tagged(MoveBy::create(1.f, {10.f, 0.f}), 7));
    Action* second = m_node->runAction(tagged(FadeTo::create(1.f, 0), 7));
    m_node->runAction(tagged(Delay::create(1.f), 9));
    m_node->runAction(Delay::create(1.f));
    ActionManager& manager = Stage::getInstance().getActionManager();

    // Two actions carry tag 7, and the lookup gives the one added first.
    EXPECT_EQ(m_node->getActionByTag(7), first);
    EXPECT_EQ(m_node->getActionByTag(8), nullptr);
    EXPECT_EQ(manager.getNumberOfRunningActionsByTag(m_node, 7), 2u);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 4u);

    m_node->stopActionByTag(7); // only the first with that tag
    EXPECT_EQ(m_node->getActionByTag(7), second);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 3u);
    // The removed action can still be read because no frame has run since it was created, so the
    // autorelease pool has not been drained.
    EXPECT_EQ(first->getTarget(), nullptr) << "a removed action is stopped";

    m_node->runAction(tagged(Delay::create(1.f), 7));
    // Two actions carry tag 7 now: second and the delay just added. Removing both leaves the delay
    // tagged 9 and the untagged one.
    m_node->stopAllActionsByTag(7);
    EXPECT_EQ(manager.getNumberOfRunningActionsByTag(m_node, 7), 0u);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 2u);

    m_node->stopAllActions();
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    frame();
}

TEST_F(ActionManagerTest, StoppedActionsNoLongerChangeTheNode) {
    Action* move = m_node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    frames(3); // 0, 0.25, 0.5
    m_node->stopAction(move);
    frames(4);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 50.f);
}

TEST_F(ActionManagerTest, PausedNodesKeepTheirActionsWithoutRunningThem) {
    m_node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    frames(3);
    // Time does not build up during the pause. The move stands at 0.5 s for four frames, and after
    // resume two more frames supply the missing 0.5 s.
    m_node->pause();
    frames(4);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 50.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    m_node->resume();
    frames(2);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
}

TEST_F(ActionManagerTest, ANodeOutsideTheRunningSceneWaitsUntilItEnters) {
    Node* loose = Node::create();
    // The node has no parent, so its actions keep it alive across the frames. The time-0 step
    // waits as well: once the node is in the scene, three frames are needed for 0, 0.25 and 0.5 s.
    loose->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
    frames(4);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f);
    m_scene->addChild(loose);
    frames(3);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10.f);
}

TEST_F(ActionManagerTest, RunningOneActionOnTwoNodesIsRefused) {
    sdtest::LogCapture log;
    Node* other = addNode();
    Action* move = MoveBy::create(1.f, {10.f, 0.f});
    m_node->runAction(move);
    // An action has a single target, so the second start is refused with a warning and the first
    // run goes on undisturbed. A clone is the way to run the same motion on another node.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains({"already running"}, LogLevel::Warning));
    other->runAction(move->clone());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    frames(6);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10.f);
}

// What a call-function action does to the actions around it, in the middle of an update.
struct RemovalCase {
    const char* name;
    // selfAction is the sequence that contains the call, so stopping it removes an action while
    // its own step is still in progress.
    std::function<void(Node* self, Node* before, Node* after, Action* selfAction)> call;
    bool selfMoveKeepsRunning; // the self node's separate move action
    bool selfTailRuns;         // the call after the removing call, in the same sequence
    bool beforeKeepsRunning;   // a node whose actions were updated earlier in the frame
    bool afterKeepsRunning;    // a node whose actions come later in the frame
};

TEST_F(ActionManagerTest, RemovalsFromInsideACallbackTakeEffectAtOnce) {
    const RemovalCase cases[] = {
        {"nothing", [](Node*, Node*, Node*, Action*) {}, true, true, true, true},
        {"stop all own actions", [](Node* self, Node*, Node*, Action*) { self->stopAllActions(); }, false,
         false, true, true},
        {"stop the running sequence", [](Node* self, Node*, Node*, Action* a) { self->stopAction(a); }, true,
         false, true, true},
        {"stop by tag", [](Node* self, Node*, Node*, Action*) { self->stopActionByTag(42); }, true, false,
         true, true},
        {"remove the node", [](Node* self, Node*, Node*, Action*) { self->removeFromParent(); }, false, false,
         true, true},
        {"stop a later node", [](Node*, Node*, Node* after, Action*) { after->stopAllActions(); }, true, true,
         true, false},
        {"stop an earlier node", [](Node*, Node* before, Node*, Action*) { before->stopAllActions(); }, true,
         true, false, true},
        {"remove a later node", [](Node*, Node*, Node* after, Action*) { after->removeFromParent(); }, true,
         true, true, false},
        {"clear everything",
         [](Node*, Node*, Node*, Action*) { Stage::getInstance().getActionManager().removeAllActions(); },
         false, false, false, false},
    };
    for (const RemovalCase& c : cases) {
        // Read before the nodes exist, so that the check at the end of the round covers the nodes,
        // their actions and the callback's sequence.
        const int64_t liveBefore = RefCounted::liveObjectCount();
        {
            Node* before = addNode();
            Node* self = addNode();
            Node* after = addNode();
            // The order of these runAction calls matters: it makes the manager step before, then
            // self, then after. Swapping them would change which node counts as earlier or later
            // in the frame.
            before->runAction(MoveBy::create(1.f, {100.f, 0.f}));
            self->runAction(MoveBy::create(1.f, {100.f, 0.f}));
            // Declared ahead of its creation and captured by reference, because the callback needs
            // a pointer that exists only once create has returned. The nodes are captured by
            // value.
            Action* seq = nullptr;
            seq =
                Sequence::create(Delay::create(0.25f),
                                 Call::create([&, self, before, after] { c.call(self, before, after, seq); }),
                                 note("tail"), Delay::create(5.f));
            // The tag is the one the stop-by-tag case looks for. The closing 5 s delay keeps the
            // sequence unfinished after the tail note, so freeing it depends on removal and not on
            // its running out.
            seq->setTag(42);
            self->runAction(seq);
            after->runAction(MoveBy::create(1.f, {100.f, 0.f}));
            // Some calls take a node out of the scene, which could free it. These references keep
            // the positions readable afterwards and are given back at the end of the round.
            before->retain();
            self->retain();
            after->retain();

            frames(2); // the call runs on the second frame (0.25 s)
            frames(2); // 0.75 s
            // A move stopped by the call has gone no further than 25, its value at 0.25 s, while
            // one that kept running is at 75 by 0.75 s. The limit of 30 separates the two.
            EXPECT_EQ(self->getPositionX() > 30.f, c.selfMoveKeepsRunning) << c.name;
            EXPECT_EQ(!m_log.empty(), c.selfTailRuns) << c.name;
            EXPECT_EQ(before->getPositionX() > 30.f, c.beforeKeepsRunning) << c.name;
            EXPECT_EQ(after->getPositionX() > 30.f, c.afterKeepsRunning) << c.name;

            for (Node* n : {before, self, after}) {
                n->removeFromParent();
                n->release();
            }
            // The next round takes a non-empty log as proof that its own tail ran, so this round's
            // entry must go. The extra frame lets autoreleased objects go before they are counted.
            m_log.clear();
            frame();
        }
        EXPECT_EQ(RefCounted::liveObjectCount(), liveBefore) << c.name << ": nodes and actions are all freed";
    }
}

TEST_F(ActionManagerTest, RemoveSelfFreesTheNodeAtTheEndOfTheFrame) {
    const int64_t liveBefore = RefCounted::liveObjectCount();
    Node* node = addNode();
    Node* child = Node::create();
    node->addChild(child);
    // This action never ends by itself, so the child can only be freed if removing the parent also
    // stops the actions of its children.
    child->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    node->runAction(Sequence::create(Delay::create(0.25f), Remove::create(), note("after")));
    frames(2);
    EXPECT_EQ(m_scene->getChildrenCount(), 1u); // only the fixture's node
    // Remove stops the sequence it belongs to, so the note behind it must not run.
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(RefCounted::liveObjectCount(), liveBefore) << "node, child and their actions are gone";
}

TEST_F(ActionManagerTest, ActionsStartedFromACallbackRunInTheSameFrame) {
    // The follow-up starts at the moment of the call, so it takes its time-0 step in that frame.
    Node* later = addNode();
    int followUpFrame = 0;
    m_node->runAction(Sequence::create(Delay::create(0.25f), Call::create([&] {
                                           // One follow-up goes to the node whose actions are
                                           // being stepped, the other to a node that had none, so
                                           // the manager gains both an action and a target in
                                           // mid-update.
                                           m_node->runAction(stamp(followUpFrame));
                                           later->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
                                       })));
    frames(2);
    EXPECT_EQ(followUpFrame, 2);
    frames(2);
    EXPECT_FLOAT_EQ(later->getPositionX(), 10.f); // time 0 on frame 2, 0.5 s on frame 4
}

TEST_F(ActionManagerTest, ACallbackThatRestartsItselfForeverCannotHangTheFrame) {
    sdtest::LogCapture log;
    int calls = 0;
    // The function refers to itself by reference, so a call it starts can start another one. As
    // instants finish in the frame they start in, the chain would never end without a limit in the
    // manager.
    std::function<void()> again = [&] {
        ++calls;
        m_node->runAction(Call::create(again));
    };
    m_node->runAction(Call::create(again));
    frame();
    EXPECT_GT(calls, 1);
    // The limit itself is not fixed here: the chain has to run more than once and stop well short
    // of this bound.
    EXPECT_LT(calls, 100000);
    EXPECT_TRUE(log.contains({"during one frame"}, LogLevel::Warning));
    const int afterFirst = calls;
    frame();
    EXPECT_GT(calls, afterFirst) << "the rest continue next frame";
    // A call is still waiting and refers to the local variables above, so it has to be removed
    // before they go out of scope.
    m_node->stopAllActions();
}

TEST_F(ActionManagerTest, TargetsAreRetainedOnlyWhileTheyHaveActions) {
    const int64_t liveBefore = RefCounted::liveObjectCount();
    Node* node = Node::create();
    m_scene->addChild(node);
    node->runAction(Sequence::create(MoveBy::create(0.5f, {1.f, 0.f}), FadeOut::create(0.25f), note("done")));
    // Without cleanup the actions stay with the node, and since the parent's reference is gone,
    // theirs is what keeps it alive until it is added again.
    node->removeFromParentAndCleanup(false); // the actions keep it alive, paused off-stage
    frame();
    EXPECT_GT(RefCounted::liveObjectCount(), liveBefore);
    m_scene->addChild(node);
    // The sequence lasts 0.75 s and took no step while off the scene, so it needs four frames; the
    // fifth is to spare.
    frames(5);
    EXPECT_EQ(m_log, Strings{"done"});
    // With its actions finished the manager no longer holds the node, so leaving the scene drops
    // the last reference.
    node->removeFromParent();
    frame();
    EXPECT_EQ(RefCounted::liveObjectCount(), liveBefore);
}

TEST_F(ActionManagerTest, BadArgumentsAreLoggedAndIgnored) {
    sdtest::LogCapture log;
    ActionManager& manager = Stage::getInstance().getActionManager();
    manager.addAction(nullptr, m_node, false);
    manager.addAction(Delay::create(1.f), nullptr, false);
    EXPECT_EQ(m_node->runAction(nullptr), nullptr);
    m_node->stopActionByTag(Action::kInvalidTag);
    manager.removeAction(nullptr);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    // Five bad calls come before this line, but only a lower limit is asked for, so not each of
    // them has to log a warning.
    EXPECT_GE(log.count(LogLevel::Warning), 3u);
    // Wrappers given no inner action return null instead of an object with nothing to run, so
    // their callers have to expect null.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    frame();
}

TEST_F(ActionManagerTest, AManagerUpdatesTargetsInTheOrderTheyGotActions) {
    // A manager outside the director, stepped by hand: targets in first-action order, each
    // target's actions in the order added.
    ActionManager manager;
    Node* a = Node::create();
    Node* b = Node::create();
    // These nodes are in no scene; the false lets their actions run all the same. b comes first
    // because it got the first action, and b2 joins b's existing entry, so it runs ahead of a1.
    manager.addAction(Call::create([&] { m_log.push_back("b1"); }), b, false);
    manager.addAction(Call::create([&] { m_log.push_back("a1"); }), a, false);
    manager.addAction(Call::create([&] { m_log.push_back("b2"); }), b, false);
    manager.update(0.1f);
    EXPECT_EQ(m_log, (Strings{"b1", "b2", "a1"}));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(a), 0u);
}

TEST_F(ActionManagerTest, DestroyingAManagerReleasesWhatItHeld) {
    const int64_t liveBefore = RefCounted::liveObjectCount();
    {
        ActionManager manager;
        Node* node = Node::create();
        // An endless action is still held when the manager is destroyed, so it is the destructor
        // that has to let go of both the action and the node.
        manager.addAction(RepeatForever::create(MoveBy::create(1.f, {1.f, 0.f})), node, false);
        manager.update(0.1f);
        // Draining drops the pool's references at a known point, so the count that follows shows
        // the manager's reference alone.
        AutoreleasePool::current().drain();
        EXPECT_EQ(node->getReferenceCount(), 1u); // the manager's
    }
    EXPECT_EQ(RefCounted::liveObjectCount(), liveBefore);
}

} // namespace
