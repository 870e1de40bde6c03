#pragma once

#include "engine/math/Vec2.h"
#include "game/PBase.h"

#include <array>
#include <string>

class ZyButton;
class ZyLayerJson;
class ZySkeletonAnimation;
class ZySprite;

/// The story: how Mira meets Kevin. Three comic panels slide in over the school hallway while a
/// dialogue box at the bottom shows ten voiced lines in turn, each a picture with the speaker's
/// name plate. Halfway the view pans to the park, where Kevin walks up to her. At the end the
/// player goes to the map; the first complete viewing grants the gift of love level 1, and later
/// viewings can be skipped.
///
/// The player advances a line by tapping anywhere while the box is up, once a second at most. The
/// current line is the box's user text ("001" … "010").
class P009 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/07_story001.json";
    static constexpr const char* kDialogueLayoutFile = "game/json/07_story002.json";
    /// True while the story has never been watched to its end.
    static constexpr const char* kSettingKey = "story";
    static constexpr const char* kLinePictureFolder = "game/11_ui/story/";
    /// The second half of the narrator's opening line.
    static constexpr const char* kOpeningSecondPicture = "game/11_ui/story/001_001.png";
    static constexpr const char* kWalkSound = "Story:011";
    static constexpr int kLineCount = 10;
    static constexpr int kGiftLevel = 1;
    /// Taps closer together than this advance one line only.
    static constexpr int kTapGapMs = 1000;
    static constexpr int kSkipZOrder = 1000;
    static constexpr int kDialogueZOrder = 1;

    // The opening, in seconds after entering.
    static constexpr float kOpeningSecondPictureAt = 8.5f;
    static constexpr float kOpeningBoxHidesAt = 15.f;
    static constexpr float kLineTwoAt = 18.f;
    static constexpr float kSkipShownAfter = 3.f;
    /// Tapping through the opening: the panels slide in, then line 002 comes.
    static constexpr float kLineTwoAfterTap = 4.f;
    static constexpr float kLineThreeAfterLineTwo = 5.f;
    static constexpr float kPanelInSeconds = 0.3f;
    static constexpr float kPanelOutSeconds = 0.5f;
    static constexpr float kPanMoveSeconds = 0.5f;
    /// The last line hides its box and ends the story by itself.
    static constexpr float kLastLineHidesAfter = 8.f;
    static constexpr float kLastLineEndsAfter = 10.f;
    /// Tapping the last line ends the story this much later.
    static constexpr float kEndAfterLastTap = 2.f;

    /// The registry's builder: a new phase (autoreleased), null when it cannot be built.
    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Starts the background preload of both layouts.
    static void asyncLoadSceneResource();
    [[nodiscard]] static P009* create();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberStory; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void showGameAds() override {}
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// Advances the story by one line (gated to one tap a second).
    void onDialogueClick();

    // State, for the scene's own checks and tests -------------------------------------------
    /// Whether this is a viewing before the story was ever completed.
    [[nodiscard]] bool isFirstViewing() const { return m_firstViewing; }
    /// The line on the box ("001" … "010").
    [[nodiscard]] std::string getCurrentLine() const;
    [[nodiscard]] ZyLayerJson* getDialogueBox() const { return m_dialogueBox; }
    [[nodiscard]] ZySprite* getLinePicture() const { return m_linePicture; }
    [[nodiscard]] ZyButton* getSkipButton() const { return m_skipButton; }
    [[nodiscard]] ZySkeletonAnimation* getBoy() const { return m_boy; }
    /// How many times the story ended (it may end only once).
    [[nodiscard]] int getEndCount() const { return m_endCount; }
    /// The picture the story shows for `line` (1 … 10).
    [[nodiscard]] std::string linePicturePath(int line) const;

private:
    void buildSkipButton();
    void buildDialogueBox();
    /// Shows `line` (1 … 10) on the box with its voice, name plate and picture.
    void showLine(int line, const std::string& picture = {});
    void startLineTwo();
    void startWalk();
    void slidePanelsIn();
    void slidePanelsOut();
    void setPlate(const char* speaker);
    void endStory();

    bool m_firstViewing = true;
    int m_endCount = 0;
    ZyLayerJson* m_dialogueBox = nullptr; // a child
    ZySprite* m_linePicture = nullptr;    // in the dialogue box
    ZySprite* m_mira = nullptr;           // in the dialogue box
    ZySprite* m_kevin = nullptr;          // in the dialogue box
    ZyButton* m_skipButton = nullptr;     // on the upper UI layer
    ZySkeletonAnimation* m_boy = nullptr; // in the scene layout
    std::array<ZySprite*, 3> m_panels{};  // in the scene layout
    std::array<eng::Vec2, 3> m_panelShown{};
    std::array<eng::Vec2, 3> m_panelHidden{};
    std::string m_linePictureBase; // the layout's picture of the box, numbered "001"
};
