/*
 * Builds a plain page, mostly from coloured layers and system-font labels, for phase numbers that
 * have no loader yet. registerPlaceholderPhases gives such a number a loader whose function calls
 * create, and init then sets up the frame first and adds the background, titles, toolbar and rows
 * on top of it. Tapping a destination row passes its phase number to Loading::gotoScene, which
 * carries the player onward. Two parallel vectors record the rows and where they lead, so they
 * have to grow and shrink together.
 */
#include "game/PhasePlaceholder.h"

#include "engine/actions/Actions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <array>
#include <memory>

namespace {

// The background fills the phase's own page. The accent colours its title there and also the rows
// on other pages that lead to it, so a row already shows the colour of its destination.
struct PageLook {
    eng::RgbColor background;
    eng::RgbColor accent;
};

// One soft pastel per phase so a screenshot tells at a glance which page is up.
PageLook lookOf(GameNumber gameNumber) {
    static const std::array<PageLook, 10> s_looks = {{
        {{250, 232, 240}, {214, 92, 140}}, // unused 0
        {{253, 232, 239}, {214, 92, 140}}, // welcome
        {{226, 244, 250}, {66, 140, 180}}, // spa
        {{250, 230, 246}, {176, 80, 160}}, // makeup
        {{238, 232, 252}, {120, 90, 190}}, // dress-up
        {{232, 236, 250}, {80, 96, 170}},  // movie house
        {{248, 238, 226}, {160, 110, 70}}, // coffee shop
        {{234, 248, 232}, {80, 150, 90}},  // outing
        {{246, 246, 228}, {150, 140, 60}}, // map
        {{250, 236, 230}, {190, 100, 90}}, // story
    }};
    const int index = int(gameNumber);
    // The phase number is the row index, so the table must keep that order. Numbers outside 1 to 9
    // use row 0: a 12 fails the test and does not read past the ten rows.
    return s_looks[index >= 1 && index <= 9 ? size_t(index) : 0];
}

constexpr const char* kMusicOnFile = "button/uiButton015.png";
constexpr const char* kMusicOffFile = "button/uiButton016.png";

eng::RgbaColor opaque(const eng::RgbColor& color) {
    return eng::RgbaColor(color.r, color.g, color.b, 255);
}

} // namespace

std::string PhasePlaceholder::getTitle(GameNumber gameNumber) {
    switch (gameNumber) {
    case GameNumberWelcome:
        return "Sweet Days";
    case GameNumberSpa:
        return "Spa";
    case GameNumberMakeUp:
        return "Beauty Salon";
    case GameNumberDressUp:
        return "Dress-up Shop";
    case GameNumberMovieHouse:
        return "Cinema";
    case GameNumberCoffee:
        return "Coffee Shop";
    case GameNumberOuting:
        return "Park";
    case GameNumberMap:
        return "Map";
    case GameNumberStory:
        return "Story";
    }
    // Reached by a number without a case above. The switch has no default, so a compiler can still
    // warn when an enumerator lacks a title.
    return Common::getGameName(gameNumber);
}

PhasePlaceholder* PhasePlaceholder::create(GameNumber gameNumber, void* userData) {
    return eng::createAutoreleased<PhasePlaceholder>(gameNumber, userData);
}

bool PhasePlaceholder::init(GameNumber gameNumber, void* userData) {
    // Stored before PBase::init because getGameNumber() returns this field, which starts as the
    // welcome phase. Set later, the frame would be built while the page still called itself
    // welcome.
    m_gameNumber = gameNumber;
    setSceneUserData(userData);
    if (!PBase::init()) return false;
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    const PageLook look = lookOf(gameNumber);

    // Order -10 keeps the fill behind the labels at 1, the rows at 2 and the toolbar at 10.
    addChild(eng::ColorLayer::create(opaque(look.background), win.width, win.height), -10);
    if (eng::Label* title = eng::Label::createWithSystemFont(getTitle(gameNumber), "", 76.f)) {
        title->setTextColor(opaque(look.accent));
        title->setPosition(win.width * 0.5f, win.height * 0.80f);
        addChild(title, 1);
        title->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineInOut::create(eng::ScaleTo::create(1.2f, 1.05f)),
                                  eng::EaseSineInOut::create(eng::ScaleTo::create(1.2f, 1.f)))));
    }
    if (eng::Label* name = eng::Label::createWithSystemFont(Common::getGameName(gameNumber), "", 30.f)) {
        name->setTextColor(eng::RgbaColor(120, 96, 130, 255));
        name->setPosition(win.width * 0.5f, win.height * 0.80f - 80.f);
        addChild(name, 1);
    }

    // The back key clicks the back button of the page's toolbar; on the first page it asks the
    // platform side whether to leave the game instead.
    if (gameNumber == GameNumberWelcome) {
        // The frame's back-key toolbar asks whether to leave; this one carries the music switch.
        m_toolbar = NxToolbar::create(nullptr);
        // The music switch in the bottom-right corner of what is visible, as the home page has it.
        if (m_toolbar) {
            eng::Stage& director = eng::Stage::getInstance();
            const eng::Vec2 origin = director.getVisibleOrigin();
            const eng::Size visible = director.getVisibleSize();
            if (ZyButton* music = m_toolbar->addButton(kMusicOnFile, origin.x + visible.width - 115.f,
                                                       origin.y + 25.f, NxToolbar::kTagMusic)) {
                // With the anchor at its bottom-right corner the picture extends left and up from
                // its point. For an origin of 0 and a visible width of 640, its right edge stands
                // at x = 525.
                music->setAnchorPoint({1.f, 0.f});
                m_toolbar->setMusicButtonFile(kMusicOnFile, kMusicOffFile);
            }
        }
    } else {
        // The map goes back home; every other page goes back to the map.
        const GameNumber back = gameNumber == GameNumberMap ? GameNumberWelcome : GameNumberMap;
        // The target is captured by value because the click comes long after init has returned.
        // The tag test keeps other toolbar buttons from leaving the page.
        m_toolbar = NxToolbar::create([back](eng::Node* node, ZyTouchEvent*) {
            if (node && node->getTag() == kTagBackButton) Loading::gotoScene(back, nullptr);
        });
        if (m_toolbar)
            m_toolbar->addButton(back == GameNumberMap ? "button/map.png" : "button/home.png", 80.f,
                                 win.height * 0.93f, kTagBackButton);
    }
    if (m_toolbar) addChild(m_toolbar, 10);

    // This is the centre of the first row, and the step of 96 leaves a gap of 4 between rows 92
    // high. The map needs eight rows: in a window 1136 high the first is centred at about 727 and
    // Home, seven steps lower, at about 55, so its lower edge is only 9 above the bottom.
    float y = win.height * 0.64f;
    constexpr float kRowStep = 96.f;
    switch (gameNumber) {
    case GameNumberWelcome:
        addDestination(GameNumberMap, "Play", y);
        break;
    case GameNumberMap:
        for (GameNumber place : {GameNumberDressUp, GameNumberStory, GameNumberSpa, GameNumberMakeUp,
                                 GameNumberMovieHouse, GameNumberCoffee, GameNumberOuting}) {
            addDestination(place, getTitle(place), y);
            y -= kRowStep;
        }
        addDestination(GameNumberWelcome, "Home", y);
        addDressedHeroine({win.width - 76.f, 12.f}, 0.34f);
        break;
    default:
        addDestination(GameNumberMap, "Back to the map", y);
        break;
    }

    if (gameNumber != GameNumberWelcome && gameNumber != GameNumberStory) initLoveUI();
    if (gameNumber == GameNumberMovieHouse || gameNumber == GameNumberCoffee ||
        gameNumber == GameNumberOuting) {
        // The love row borrows the look of a destination row and sits one step below "Back to the
        // map". It is no way on, so its entry is taken off both vectors again, which must happen
        // before anything else is added. Its click is then set anew, since the one from
        // addDestination would load this same phase again.
        m_loveButton = addDestination(gameNumber, "A sweet moment", y - kRowStep);
        m_destinations.pop_back();
        m_destinationButtons.pop_back();
        m_loveButton->setOnClick([this](eng::Node* node, ZyTouchEvent*) {
            Common::sound.play("Common:button");
            // A row's position is its lower-left corner, so adding half its size, 230 and 46,
            // gives the row's middle.
            if (MLove* love = getLoveUI())
                love->closeTo(kLovePerTap,
                              node->getPosition() + eng::Vec2(node->getContentSize().width * 0.5f,
                                                              node->getContentSize().height * 0.5f));
        });
    }
    return true;
}

void PhasePlaceholder::addDressedHeroine(const eng::Vec2& position, float scale) {
    // She wears the look the dress-up shop left her in, with her companion when a prop asks.
    ZySkeletonAnimation* heroine =
        ZySkeletonAnimation::createWithFile("game/spine/mira/mira.json", "game/spine/mira/mira.atlas");
    // The heroine is decoration: if her files cannot be loaded, the map is still built without
    // her.
    if (!heroine) return;
    heroine->setName("girl");
    heroine->setPosition(position);
    heroine->setScale(scale);
    addChild(heroine, 2);
    // The name serves as folder, file and bone: "dog" loads game/spine/dog/dog.json and is bound
    // to the bone "dog". Companions start hidden and are bound before setDressInfo applies the
    // look. One that fails to load is skipped and the other still gets its turn.
    for (const char* name : {"dog", "qiqiu"}) {
        const std::string path = std::string("game/spine/") + name + "/" + name;
        ZySkeletonAnimation* companion = ZySkeletonAnimation::createWithFile(path + ".json", path + ".atlas");
        if (!companion) continue;
        companion->setName(name);
        companion->setVisible(false);
        companion->setScale(scale);
        addChild(companion, 2);
        heroine->bindNodeToBone(companion, name);
    }
    MUtils::setDressInfo(heroine);
    heroine->playAnimation("aniIdle", true, 0);
}

// Here y is the middle of the row, while setPosition takes its lower-left corner: in a window 640
// wide, y = 700 puts the row at (90, 654). The returned row belongs to the page as a child.
ZyLayer* PhasePlaceholder::addDestination(GameNumber destination, const std::string& text, float y) {
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    const PageLook look = lookOf(destination);
    constexpr float kWidth = 460.f, kHeight = 92.f;

    ZyLayer* row = ZyLayer::create();
    row->setContentSize(eng::Size(kWidth, kHeight));
    row->setPosition((win.width - kWidth) * 0.5f, y - kHeight * 0.5f);
    row->addChild(eng::ColorLayer::create(opaque(look.accent), kWidth, kHeight));
    if (eng::Label* label = eng::Label::createWithSystemFont(text, "", 40.f)) {
        label->setTextColor(eng::RgbaColor(255, 255, 255, 255));
        label->setPosition(kWidth * 0.5f, kHeight * 0.5f);
        row->addChild(label, 1);
    }
    // A tap on the row stops here and does not also reach what lies beneath it.
    row->setTouchSwallowsTouches(true);
    row->setOnClick([destination](eng::Node*, ZyTouchEvent*) {
        Common::sound.play("Common:button");
        Loading::gotoScene(destination, nullptr);
    });
    addChild(row, 2);
    // Both vectors get their entry together, because getDestinationButton uses an index found in
    // one to read the other.
    m_destinations.push_back(destination);
    m_destinationButtons.push_back(row);
    return row;
}

ZyLayer* PhasePlaceholder::getDestinationButton(GameNumber destination) const {
    for (size_t i = 0; i < m_destinations.size(); ++i) {
        if (m_destinations[i] == destination) return m_destinationButtons[i];
    }
    return nullptr;
}

void registerPlaceholderPhases() {
    // The static vector owns the loaders until the program ends, well after this function returns.
    // It holds pointers, so a loader keeps its address when the vector grows.
    static std::vector<std::unique_ptr<PLoader>> s_placeholders;
    for (int number = kFirstGameNumber; number <= kLastGameNumber; ++number) {
        if (PLoader::getLoader(number)) continue;
        // A fresh constant in each round, captured by value, so that the loader's function keeps
        // its own number after the loop has moved on.
        const auto phase = static_cast<GameNumber>(number);
        s_placeholders.push_back(std::make_unique<PLoader>(phase, [phase](void* userData) -> eng::Node* {
            return PhasePlaceholder::create(phase, userData);
        }));
    }
}
