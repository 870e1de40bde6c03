/*
 * Keeps a grade and a rate, draws them as two bars with a rider on each, and raises them as hearts
 * land. init reads both values from the settings store and binds the layout's nodes; afterwards
 * only arrive changes them. closeTo sends a heart off and the heart's action sequence calls
 * arrive, which stores the new values and has refreshProgress redraw from them. When the limit is
 * reached, arrive also grants a gift, opens the dialog of levelUp and redraws once more after a
 * delay.
 */
#include "game/MLove.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "game/MUtils.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kTag = "ZyUtils";
// Puts each rider a little ahead of its bar's moving edge: added for the left bar, which fills
// rightwards, and subtracted for the right bar, which fills leftwards.
constexpr float kRiderInset = 5.f;
constexpr int kTipsZOrder = 9000;
constexpr int kLevelNumberZOrder = 100;

eng::SettingsStore& store() {
    return eng::SettingsStore::getInstance();
}

} // namespace

MLove* MLove::create(ZyLayerJson* layout) {
    return eng::createAutoreleased<MLove>(layout);
}

bool MLove::init(ZyLayerJson* layout) {
    if (!layout) {
        ENG_LOG_WARN(kTag, "%s: %s", "MLove::init", "the love meter needs its layout");
        return false;
    }
    if (!ZyLayer::init()) return false;
    m_layout = layout;
    // Stored values below the valid range are raised to it: a grade of 0 becomes 1, a rate of -5
    // becomes 0. There is no upper bound here; getPercent caps what is drawn.
    m_grade = std::max(1, store().getIntegerForKey(kGradeKey, 1));
    m_rate = std::max(0, store().getIntegerForKey(kRateKey, 0));

    m_leftBar = MUtils::createProgressBar(layout, "frame002", "LR");
    m_rightBar = MUtils::createProgressBar(layout, "frame003", "RL");
    m_girl = layout->getSubNode("girl");
    m_boy = layout->getSubNode("boy");
    m_gradeLabel = layout->getSubLabel("grade");
    m_heart = layout->getSubNode("heart");
    // Missing nodes are only logged and init still succeeds, so every later use of these pointers
    // has to test for null.
    if (!m_leftBar || !m_rightBar || !m_girl || !m_boy || !m_heart)
        ENG_LOG_WARN(kTag, "%s: %s %s", "MLove::init", "the layout misses some of the meter's nodes",
                     layout->getJsonFileName().c_str());
    showGrade();
    if (ZyBase* frame = layout->getSubBase("frame001")) {
        frame->setClickAble(true);
        frame->noClickMoveEffect();
        frame->setOnClick([this](eng::Node*, ZyTouchEvent*) { showTips(); });
    }
    // Needs the rate, grade and bars set above. Without animation the meter opens directly at the
    // stored state.
    refreshProgress(false);
    return true;
}

// Both ends of each range are inclusive: grade 3 needs 80, grade 4 needs 110. Anything outside 1
// to 30 gets 320. The result is never zero, which getPercent relies on when it divides by it.
int MLove::getGradeLimit(int grade) {
    if (grade >= 1 && grade <= 3) return 80;
    if (grade >= 4 && grade <= 8) return 110;
    if (grade >= 9 && grade <= 12) return 150;
    if (grade >= 13 && grade <= 20) return 190;
    if (grade >= 21 && grade <= 30) return 250;
    return 320;
}

// At grade 1 a rate of 20 gives 20 * 100 / 80 = 25. The clamp matters when the rate exceeds the
// grade's limit, as a stored or carried-over rate can.
float MLove::getPercent() const {
    const float percent = float(m_rate) * 100.f / float(getGradeLimit(m_grade));
    return std::clamp(percent, 0.f, 100.f);
}

// x is measured in the bar's own node space. The way through world space is needed because bar and
// rider may have different parents.
eng::Vec2 MLove::riderPosition(eng::ProgressBar* bar, eng::Node* rider, float x) const {
    eng::Node* parent = rider->getParent();
    const eng::Vec2 world = bar->convertToWorldSpace(eng::Vec2(x, 0.f));
    const eng::Vec2 local = parent ? parent->convertToNodeSpace(world) : world;
    return {local.x, rider->getPosition().y};
}

// Both bars get the same percentage, but the right rider's x is mirrored. With bars 200 wide at 25
// percent, the girl stands at 25 * 200 * 0.01 + 5 = 55 and the boy at 75 * 200 * 0.01 - 5 = 145.
void MLove::refreshProgress(bool animated) {
    const float percent = getPercent();
    struct Side {
        eng::ProgressBar* bar;
        eng::Node* rider;
        float x;
    };
    const float leftWidth = m_leftBar ? m_leftBar->getContentSize().width : 0.f;
    const float rightWidth = m_rightBar ? m_rightBar->getContentSize().width : 0.f;
    const Side sides[] = {
        {m_leftBar, m_girl, percent * leftWidth * 0.01f + kRiderInset},
        {m_rightBar, m_boy, (100.f - percent) * rightWidth * 0.01f - kRiderInset},
    };
    for (const Side& side : sides) {
        if (!side.bar) continue;
        // A refresh still running must end first, or it would go on changing the bar against the
        // new value. Stopping by tag leaves the bar's other actions alone.
        side.bar->stopActionByTag(kTagRefresh);
        if (animated) {
            eng::Action* fill = eng::ProgressTo::create(kRefreshSeconds, percent);
            fill->setTag(kTagRefresh);
            side.bar->runAction(fill);
        } else {
            side.bar->setPercentage(percent);
        }
        // A missing rider does not keep its bar from filling. A missing bar, however, leaves its
        // rider where it is, since the position is computed from the bar.
        if (!side.rider) continue;
        const eng::Vec2 to = riderPosition(side.bar, side.rider, side.x);
        side.rider->stopActionByTag(kTagRefresh);
        if (animated) {
            eng::Action* move = eng::MoveTo::create(kRefreshSeconds, to);
            move->setTag(kTagRefresh);
            side.rider->runAction(move);
        } else {
            side.rider->setPosition(to);
        }
    }
}

void MLove::showGrade() {
    if (m_gradeLabel) m_gradeLabel->setString(std::to_string(m_grade));
}

void MLove::closeTo(int amount, const eng::Vec2& from) {
    eng::Sprite* heart = eng::Sprite::create(kHeartFile);
    if (!heart) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MLove::closeTo", "cannot load", kHeartFile);
        // Without a picture there is no flight, but the reward still counts at once.
        arrive(amount);
        return;
    }
    eng::Node* parent = getParent();
    // The heart becomes a child of the meter, so the start point is taken from the parent's space
    // into the meter's own. The target is the anchor point of the layout's heart; without that
    // heart it equals the start and the flight takes no time.
    const eng::Vec2 start = parent ? convertToNodeSpace(parent->convertToWorldSpace(from)) : from;
    const eng::Vec2 target =
        m_heart ? convertToNodeSpace(m_heart->convertToWorldSpaceAR(eng::Vec2())) : start;
    heart->setPosition(start);
    heart->setScale(0.f);
    addChild(heart, kFlyingHeartZOrder);
    ++m_flying;
    // Constant speed, so the time depends on the distance: 750 points take 0.5 s, after 0.4 s of
    // popping up.
    const float flight = start.distance(target) / kHeartSpeed;
    // The call sits before the fade, so the meter reacts at the moment of contact. The sequence
    // runs on a child of the meter and so ends with it, which is what lets the callback use this.
    heart->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.f),
                                           eng::MoveTo::create(flight, target),
                                           eng::Call::create([this, amount]() {
                                               --m_flying;
                                               arrive(amount);
                                           }),
                                           eng::FadeOut::create(0.1f), eng::Remove::create()));
}

void MLove::arrive(int amount) {
    if (m_heart) {
        m_heart->stopActionByTag(kTagHeartJiggle);
        // A jiggle cut short leaves the heart stretched, so the scale is reset before the next one
        // starts.
        m_heart->setScale(1.f);
        eng::Action* jiggle = eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f, 1.f),
                                                    eng::ScaleTo::create(0.2f, 1.f, 1.2f),
                                                    eng::ScaleTo::create(0.2f, 1.f, 1.f));
        jiggle->setTag(kTagHeartJiggle);
        m_heart->runAction(jiggle);
    }
    // Example at grade 3 with rate 70 and amount 30: the sum 100 passes the limit 80, so 20 is
    // carried, the bars run to 100 percent, the grade becomes 4 and the rate 20. The delayed
    // refresh then shows 20 of 110, about 18 percent. One arrival raises the grade by one at most.
    m_rate += amount;
    const int limit = getGradeLimit(m_grade);
    if (m_rate < limit) {
        refreshProgress(true);
    } else {
        // The bars fill for the old grade, then start again from what was left over.
        const int carried = m_rate - limit;
        m_rate = limit;
        // Must come before the grade is raised: the percentage is computed from the old limit
        // here, which makes it exactly 100.
        refreshProgress(true);
        ++m_grade;
        store().setIntegerForKey(kGradeKey, m_grade);
        checkNewGift(m_grade);
        levelUp(m_grade);
        m_rate = carried;
        // Copied so that the delayed label shows the grade of this level-up even if another heart
        // raises m_grade meanwhile. refreshProgress, in contrast, reads the rate and grade current
        // at that time.
        const int grade = m_grade;
        runAction(eng::Sequence::create(
            eng::Delay::create(kLevelUpRefreshDelay), eng::Call::create([this, grade]() {
                if (m_heart && m_heart->getParent()) {
                    if (auto* copy = eng::Sprite::create(kHeartFile)) {
                        // The meter's own heart picture when it has one, so the pulse matches it.
                        if (auto* own = dynamic_cast<ZySprite*>(m_heart);
                            own && !own->getSpriteFileName().empty())
                            copy->setTexture(own->getSpriteFileName());
                        // The copy is a sibling of the heart, so position and anchor can be taken
                        // over unchanged; one z-order higher, it pulses in front.
                        copy->setPosition(m_heart->getPosition());
                        copy->setAnchorPoint(m_heart->getAnchorPoint());
                        m_heart->getParent()->addChild(copy, m_heart->getLocalZOrder() + 1);
                        copy->runAction(
                            eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.1f),
                                                  eng::Together::create(eng::ScaleTo::create(0.2f, 1.f),
                                                                        eng::FadeOut::create(0.2f)),
                                                  eng::Remove::create()));
                    }
                }
                refreshProgress(true);
                if (m_gradeLabel) m_gradeLabel->setString(std::to_string(grade));
            })));
    }
    Common::sound.play("Map:003");
    // After a level-up this stores the carried rest, not the limit. The flush covers the grade set
    // above as well.
    store().setIntegerForKey(kRateKey, m_rate);
    (void)store().flush();
}

void MLove::checkNewGift(int grade) {
    if (MUtils::getGiftId(grade) > 0) MUtils::addGradeGift(grade);
}

// Purely the presentation: arrive has already raised the grade and granted the gift, so an early
// return here loses only the dialog.
void MLove::levelUp(int grade) {
    ZyLayerJson* layout = ZyLayerJson::create(kLevelUpLayoutFile);
    eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
    if (!layout || !scene) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MLove::levelUp", "cannot show", kLevelUpLayoutFile);
        return;
    }
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    // With the anchor respected and set to the middle, the position below centres the layout in
    // the window.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(win.width * 0.5f, win.height * 0.5f);
    if (auto* kiss = dynamic_cast<ZySprite*>(layout->getSubNode("kiss"))) {
        const std::string folder = ZyUtils::getFilePath(kiss->getSpriteFileName());
        // Grades 1 to 3 show the first picture, 4 to 6 the second and 7 upwards the third, each
        // from the folder of the picture the node already has.
        const char* picture = grade <= 3 ? "level1.png" : grade <= 6 ? "level2.png" : "kiss.png";
        kiss->initWithFile(folder + picture);
    }
    if (eng::Label* number = eng::Label::createWithCharMap("game/11_ui/level/number.png", 60, 70, '0')) {
        number->setString(std::to_string(grade));
        number->setAnchorPoint({0.5f, 0.5f});
        number->setPosition(375.f, 700.f);
        number->setScale(0.8f);
        layout->addChild(number, kLevelNumberZOrder);
    }
    NxModalDialog* dialog = NxModalDialog::create(layout, true);
    if (!dialog) return;
    scene->addChild(dialog, kTipsZOrder);
    dialog->show(NxModalDialogAnimationPop);

    // The steps run on a node of the dialog's own, so they end with the dialog (a phase left in
    // the middle takes both away) and closing the dialog does not stop them.
    eng::Node* steps = eng::Node::create();
    dialog->addChild(steps);
    // The dialog starts closing 0.5 + 2.5 = 3 s after the steps begin, shortly before the meter's
    // own refresh at kLevelUpRefreshDelay (3.5 s), so the bars restart once it is on its way out.
    steps->runAction(
        eng::Sequence::create(eng::Delay::create(0.5f), eng::Call::create([layout]() {
                                  Common::sound.play("Map:004");
                                  layout->playAnimationFramesOnly("light", false, false, nullptr, nullptr);
                                  if (eng::Node* star = layout->getSubNode("star"))
                                      ZyUtils::playParticle("particles/show_010.plist", star, 10, true, true);
                              }),
                              eng::Delay::create(2.5f), eng::Call::create([dialog, layout]() {
                                  if (eng::Node* banner = layout->getSubNode("levelUp"))
                                      banner->setVisible(false);
                                  dialog->close(-1);
                              })));
}

void MLove::showTips() {
    // The hint lives 2 s plus a 1 s fade, which matches the 3000 ms interval, so hints do not pile
    // up. The interval is checked first, ahead of the scene and the picture.
    if (!ZyUtils::canClick("levelTips", kTipsIntervalMs)) return;
    Common::sound.play("Common:popup");
    eng::Node* parent = getParent();
    eng::Scene* scene = parent ? parent->getScene() : getScene();
    if (!scene) return;
    eng::Sprite* tips = eng::Sprite::create(kTipsFile);
    if (!tips) return;
    tips->setPosition(384.f, 681.f);
    scene->addChild(tips, kTipsZOrder);
    tips->runAction(eng::Sequence::create(
        eng::Delay::create(2.f),
        eng::Together::create(eng::MoveBy::create(1.f, eng::Vec2(0.f, 100.f)), eng::FadeOut::create(1.f)),
        eng::Remove::create()));
}
