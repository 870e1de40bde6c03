/*
 * A picture button with idle and click animations, a click sound and a title label. The
 * constructor copies the static defaults, so changing them affects only buttons made later. When
 * the button has entered the stage, startButton saves its scale; the scale animations are
 * multiples of that saved value, and each animation carries a tag by which another can stop it.
 * The doEvent methods add the button's own effects around the base class handling, and the title
 * label is made the first time a text is set.
 */
#include "framework/nodes/ZyButton.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "framework/utils/ZyUtils.h"

namespace {
constexpr const char* kTag = "ZyUtils";

eng::FiniteAction* scaleTo(float duration, float scale) {
    return eng::ScaleTo::create(duration, scale);
}

// Returns the action it was given, so tagging fits inside the runAction call. The tag is what
// stopActionByTag later finds the animation by.
eng::Action* tagged(eng::Action* action, int tag) {
    action->setTag(tag);
    return action;
}
} // namespace

ZyButton::ClickAniType ZyButton::s_defaultClickAniType = ZyButton::ClickAniType::None;
ZyButton::NormalAniType ZyButton::s_defaultNormalAniType = ZyButton::NormalAniType::None;
std::string ZyButton::s_defaultClickSoundName;

ZyButton* ZyButton::create() {
    return eng::createAutoreleased<ZyButton>();
}

ZyButton* ZyButton::create(const std::string& file) {
    auto* button = new ZyButton();
    if (!button->initWithFile(file, true)) {
        // Deleted directly because it is not yet in the autorelease pool; only a button that
        // loaded its picture is handed over to the pool.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

ZyButton::ZyButton()
    : m_clickSoundName(s_defaultClickSoundName), m_clickAniType(s_defaultClickAniType),
      m_normalAniType(s_defaultNormalAniType) {
    m_keepContentSize = true;
}

// clone casts the result to ZyButton, so an override has to return a ZyButton or a class derived
// from it.
ZySpriteImageView* ZyButton::createBlank() const {
    return create();
}

// Set-up ------------------------------------------------------------------------------------------

void ZyButton::onEnterTransitionDidFinish() {
    ZySpriteImageView::onEnterTransitionDidFinish();
    startButton();
}

void ZyButton::startButton() {
    // Comes first because playNormalAni reads the saved scale. The button should be at its resting
    // size here: a scale caught in mid-animation would become the new resting size.
    saveCurrentScale();
    playNormalAni();
    // This mode has to hear about finger movement, which doEventWillMoveTo uses to tell whether
    // the finger is still on the button.
    if (m_clickAniType == ClickAniType::PressAndHold) setMoveAble(true);
}

void ZyButton::setClickAniType(ClickAniType type) {
    m_clickAniType = type;
    // Off stage only the field is set, and startButton acts on it when the button enters.
    if (type == ClickAniType::PressAndHold && isRunning()) startButton();
}

void ZyButton::setNormalAniType(NormalAniType type) {
    m_normalAniType = type;
    if (isRunning()) playNormalAni();
}

// Animations --------------------------------------------------------------------------------------

void ZyButton::playNormalAni() {
    // Stopping first keeps two idle cycles from running at once, and it is all that happens for a
    // type without an animation.
    stopActionByTag(kTagIdle);
    const float s = getSavedScale();
    eng::TimedAction* cycle = nullptr;
    switch (m_normalAniType) {
    case NormalAniType::Bounce:
        // Three pulses that get weaker, each ending at the resting scale, after a wait of 5
        // seconds. With a saved scale of 0.5 the first one peaks at 0.6.
        cycle = eng::Sequence::create(eng::Delay::create(5.f), scaleTo(0.1f, 1.2f * s), scaleTo(0.1f, s),
                                      scaleTo(0.1f, 1.15f * s), scaleTo(0.1f, s), scaleTo(0.1f, 1.1f * s),
                                      scaleTo(0.1f, s));
        break;
    case NormalAniType::Breathing:
        cycle = eng::Sequence::create(scaleTo(1.f, 0.8f * s), scaleTo(1.f, s));
        break;
    case NormalAniType::Wobble:
        // The axes take turns: one is at 0.95 while the other is at full size.
        cycle = eng::Sequence::create(eng::ScaleTo::create(1.f, 0.95f * s, s),
                                      eng::ScaleTo::create(1.f, s, 0.95f * s));
        break;
    default:
        return;
    }
    runAction(tagged(eng::RepeatForever::create(cycle), kTagIdle));
}

// Returns false while an earlier bounce still runs, about 0.6 seconds, and doEventClick then drops
// the click.
bool ZyButton::playClickAniScale() {
    if (getActionByTag(kTagClickBounce)) return false;
    // The idle cycle also writes the scale and would fight with the bounce. The call at the end of
    // the sequence starts it again.
    stopActionByTag(kTagIdle);
    stopActionByTag(kTagJump);
    const float s = getSavedScale();
    runAction(
        tagged(eng::Sequence::create(scaleTo(0.1f, 1.2f * s), scaleTo(0.1f, s), scaleTo(0.1f, 1.15f * s),
                                     scaleTo(0.1f, s), scaleTo(0.1f, 1.1f * s), scaleTo(0.1f, s),
                                     eng::Call::create([this] { playNormalAni(); })),
               kTagClickBounce));
    return true;
}

void ZyButton::playJumpAni() {
    stopActionByTag(kTagIdle);
    // The four steps of +5, -5, -5 and +5 add up to zero, so the button is back in place after
    // each hop and does not drift. Three hops of 1.2 seconds and the pause make a cycle of 6.6
    // seconds.
    eng::Sequence* hop =
        eng::Sequence::create(eng::MoveBy::create(0.3f, {0.f, 5.f}), eng::MoveBy::create(0.3f, {0.f, -5.f}),
                              eng::MoveBy::create(0.3f, {0.f, -5.f}), eng::MoveBy::create(0.3f, {0.f, 5.f}));
    runAction(tagged(eng::RepeatForever::create(
                         eng::Sequence::create(eng::Repeat::create(hop, 3), eng::Delay::create(3.f))),
                     kTagJump));
}

void ZyButton::squash() {
    const float s = getSavedScale();
    runAction(tagged(eng::ScaleTo::create(0.1f, 1.1f * s, 0.8f * s), kTagPressSquash));
}

// Touch model -------------------------------------------------------------------------------------

bool ZyButton::doEventTouchAble(eng::Node* node, ZyTouchEvent* event) {
    if (m_clickAniType != ClickAniType::PressAndHold) return ZySpriteImageView::doEventTouchAble(node, event);
    // The idle and release animations write the scale too, so they have to stop before the squash
    // starts.
    stopActionByTag(kTagIdle);
    stopActionByTag(kTagReleaseBounce);
    m_pressed = true;
    squash();
    const bool accepted = ZySpriteImageView::doEventTouchAble(node, event);
    if (!accepted) {
        // A refused touch never ends on this button, so nothing would undo the squash.
        m_pressed = false;
        stopActionByTag(kTagPressSquash);
        // Set only after the squash has been stopped, as a running one would overwrite it. Each
        // axis has its own saved value.
        setScale(getSavedScaleX(), getSavedScaleY());
        playNormalAni();
    }
    return accepted;
}

bool ZyButton::doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    if (m_clickAniType != ClickAniType::PressAndHold)
        return ZySpriteImageView::doEventWillMoveTo(node, event);
    // A missing event or touch counts as outside. Comparing the result with m_pressed starts an
    // animation only when the finger crosses the edge, not on each move.
    const bool inside = event && event->touch && containsTouchLocation(event->touch);
    if (inside && !m_pressed) {
        m_pressed = true;
        stopActionByTag(kTagReleaseBounce);
        squash();
    } else if (!inside && m_pressed) {
        m_pressed = false;
        stopActionByTag(kTagReleaseBounce);
        const float s = getSavedScale();
        runAction(
            tagged(eng::Sequence::create(scaleTo(0.1f, 1.2f * s), scaleTo(0.1f, s), scaleTo(0.1f, 1.12f * s),
                                         scaleTo(0.1f, s), scaleTo(0.1f, 1.05f * s), scaleTo(0.1f, s)),
                   kTagReleaseBounce));
    }
    (void)ZySpriteImageView::doEventWillMoveTo(node, event);
    // The base class still sees the move, but its answer is dropped and this mode returns false
    // each time.
    return false;
}

void ZyButton::doEventTouchEnded(eng::Node* node, ZyTouchEvent* event) {
    // If the finger has slid off, m_pressed is already false and the button sprang back then, so
    // no second bounce runs. The base class gets the event in both cases.
    if (m_clickAniType == ClickAniType::PressAndHold && m_pressed) {
        m_pressed = false;
        stopActionByTag(kTagReleaseBounce);
        const float s = getSavedScale();
        runAction(
            tagged(eng::Sequence::create(scaleTo(0.07f, 1.2f * s), scaleTo(0.1f, s), scaleTo(0.08f, 1.1f * s),
                                         scaleTo(0.1f, s), scaleTo(0.09f, 1.05f * s), scaleTo(0.1f, s),
                                         eng::Call::create([this] { playNormalAni(); })),
                   kTagReleaseBounce));
    }
    ZySpriteImageView::doEventTouchEnded(node, event);
}

void ZyButton::doEventClick(eng::Node* node, ZyTouchEvent* event) {
    // In Bounce mode a click during the animation is dropped whole, without sound or handler. In
    // the other modes the first test fails and playClickAniScale is not called.
    if (m_clickAniType == ClickAniType::Bounce && !playClickAniScale()) return;
    if (!m_clickSoundName.empty()) ZyUtils::playEffect(m_clickSoundName, false, 1.f);
    ZySpriteImageView::doEventClick(node, event);
}

// Title -------------------------------------------------------------------------------------------

void ZyButton::adoptTitle(eng::Label* label) {
    m_title = label;
    m_title->setAnchorPoint({0.5f, 0.5f});
    const eng::Size& size = getContentSize();
    m_title->setPosition(size.width / 2.f, size.height / 2.f);
    getProtectedNode()->addChild(m_title, 1);
}

void ZyButton::setTitle(const std::string& text) {
    if (!m_title) {
        eng::Label* label = eng::Label::create();
        if (!label) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "setTitle", "cannot make the title label");
            return;
        }
        adoptTitle(label);
    }
    m_title->setString(text);
    // An empty text hides the label but keeps it, so font and colour are still there for the next
    // text.
    m_title->setVisible(!text.empty());
}

// Font, size and colour count only when the label is first made; with a title present just the
// text changes. A font file that cannot be opened leads to the system font, and if that fails too
// there is no title.
void ZyButton::setTitle(const std::string& text, const std::string& fontFile, float size,
                        const eng::RgbColor& color) {
    if (!m_title) {
        eng::Label* label = eng::Label::createWithTTF(text, fontFile, size);
        if (!label) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "setTitle",
                          ("cannot open font " + fontFile + ", system font used").c_str());
            label = eng::Label::createWithSystemFont(text, "", size);
        }
        if (!label) return;
        label->setTextColor(eng::RgbaColor(color, 255));
        adoptTitle(label);
    }
    setTitle(text);
}

void ZyButton::setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                                  const eng::RgbColor& color) {
    if (!m_title) {
        eng::Label* label = eng::Label::createWithSystemFont(text, fontName, size);
        if (!label) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "setTitleSystemFont", "cannot make the title label");
            return;
        }
        label->setTextColor(eng::RgbaColor(color, 255));
        adoptTitle(label);
    }
    setTitle(text);
}

void ZyButton::setTitleFont(const std::string& fontFile) {
    if (!m_title) return;
    eng::FontConfig config = m_title->getFontConfig();
    // A label of another kind keeps its size apart from the font config, so it is carried over and
    // the text stays as large when it changes to the font file.
    if (m_title->getKind() != eng::Label::Kind::TTF) config.fontSize = m_title->getSystemFontSize();
    config.fontFilePath = fontFile;
    if (!m_title->setFontConfig(config))
        ENG_LOG_DEBUG(kTag, "%s: %s", "setTitleFont", ("cannot open font " + fontFile).c_str());
}

void ZyButton::setTitleColor(const eng::RgbColor& color) {
    if (m_title) m_title->setTextColor(eng::RgbaColor(color, 255));
}

void ZyButton::setTitleFontSize(float size) {
    if (!m_title) return;
    // The size lives in a different place for each kind of label, so each has its own way to
    // change it.
    if (m_title->getKind() == eng::Label::Kind::TTF) {
        eng::FontConfig config = m_title->getFontConfig();
        config.fontSize = size;
        (void)m_title->setFontConfig(config);
    } else {
        m_title->setSystemFontSize(size);
    }
}

// Cloning -----------------------------------------------------------------------------------------

ZyButton* ZyButton::clone(bool withCallbacks, bool cloneOtherChildren) {
    auto* copy = static_cast<ZyButton*>(createBlank());
    if (!copy) return nullptr;
    cloneInto(copy, withCallbacks, cloneOtherChildren);
    // Written to the fields directly, so no animation starts on a copy that is not on stage yet;
    // startButton does that when it enters.
    copy->m_clickAniType = m_clickAniType;
    copy->m_normalAniType = m_normalAniType;
    copy->m_clickSoundName = m_clickSoundName;
    copy->setSavedScaleX(getSavedScaleX());
    copy->setSavedScaleY(getSavedScaleY());
    if (m_title) {
        const eng::RgbColor color(m_title->getTextColor().r, m_title->getTextColor().g,
                                  m_title->getTextColor().b);
        // The copy has no title yet, so these calls build a new label and the font, size and
        // colour take effect. The kind decides the call, since a font file path and a system font
        // name are not interchangeable.
        if (m_title->getKind() == eng::Label::Kind::TTF) {
            copy->setTitle(m_title->getString(), m_title->getFontConfig().fontFilePath,
                           m_title->getFontConfig().fontSize, color);
        } else {
            copy->setTitleSystemFont(m_title->getString(), m_title->getSystemFontName(),
                                     m_title->getSystemFontSize(), color);
        }
    }
    return copy;
}
