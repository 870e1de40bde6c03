#pragma once

#include "game/PBase.h"
#include "shell/GameNumber.h"

#include <string>
#include <vector>

class NxToolbar;

/// The stand-in page of a phase whose real scene is not in the game yet: a coloured page with the
/// phase's name and the ways on that the flow between phases needs. The welcome page leads to
/// the map; the map leads to every place; every other phase leads back to the map. The back key
/// clicks the page's back button (on the welcome page it asks whether to leave). Each real phase
/// takes its number over from its stand-in as it arrives.
///
/// A stand-in is a phase frame like the real ones: the love meter shows on every page but the
/// welcome and the story, and the three dates have a way to win love for it.
class PhasePlaceholder : public PBase {
public:
    /// Tag of the button that leaves the page the way the back key does.
    static constexpr int kTagBackButton = 3105;
    static constexpr int kActionQuitRequest = 16;

    /// The phase's page; `userData` is what the loading scene was given (kept, not owned).
    [[nodiscard]] static PhasePlaceholder* create(GameNumber gameNumber, void* userData);
    PhasePlaceholder() = default;
    bool init(GameNumber gameNumber, void* userData);

    [[nodiscard]] GameNumber getGameNumber() const override { return m_gameNumber; }
    [[nodiscard]] void* getUserData() const { return getSceneUserData(); }
    /// The game's phases 2 to 9 have no corner menu.
    void initPopupMenu() override {}
    /// Where each of the page's way-on buttons leads, in the order shown.
    [[nodiscard]] const std::vector<GameNumber>& getDestinations() const { return m_destinations; }
    /// The way-on button (a clickable row) leading to `destination`, or null.
    [[nodiscard]] ZyLayer* getDestinationButton(GameNumber destination) const;
    [[nodiscard]] NxToolbar* getToolbar() const { return m_toolbar; }
    /// On the dates: the row that sends a heart to the love meter, else null.
    [[nodiscard]] ZyLayer* getLoveButton() const { return m_loveButton; }
    /// Love one tap of the love row gives.
    static constexpr int kLovePerTap = 30;

    /// What a player calls each phase.
    [[nodiscard]] static std::string getTitle(GameNumber gameNumber);

private:
    ZyLayer* addDestination(GameNumber destination, const std::string& text, float y);
    /// Mira's skeleton in the current look, with her companions, standing at `position`.
    void addDressedHeroine(const eng::Vec2& position, float scale);

    GameNumber m_gameNumber = GameNumberWelcome;
    std::vector<GameNumber> m_destinations;
    std::vector<ZyLayer*> m_destinationButtons; // children
    NxToolbar* m_toolbar = nullptr;             // a child
    ZyLayer* m_loveButton = nullptr;            // a child
};

/// Registers the stand-in page under every phase number that has no registry entry yet. Call it
/// once at start-up, after static initialisation (the real phases' entries win).
void registerPlaceholderPhases();
