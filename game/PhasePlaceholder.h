#pragma once

#include "framework/nodes/ZyLayer.h"
#include "shell/GameNumber.h"

#include <string>
#include <vector>

class NxToolbar;

/// The stand-in page of a phase whose real scene is not in the game yet: a coloured page with the
/// phase's name and the ways on that the flow between phases needs. The welcome page leads to
/// the map; the map leads to every place; every other phase leads back to the map. The back key
/// clicks the page's back button (on the welcome page it asks whether to leave). Each real phase
/// takes its number over from its stand-in as it arrives.
class PhasePlaceholder : public ZyLayer {
public:
    /// Tag of the button that leaves the page the way the back key does.
    static constexpr int kTagBackButton = 3105;
    static constexpr int kActionQuitRequest = 16;

    /// The phase's page; `userData` is what the loading scene was given (kept, not owned).
    [[nodiscard]] static PhasePlaceholder* create(GameNumber gameNumber, void* userData);
    PhasePlaceholder() = default;
    bool init(GameNumber gameNumber, void* userData);

    [[nodiscard]] GameNumber getGameNumber() const { return m_gameNumber; }
    [[nodiscard]] void* getUserData() const { return m_userData; }
    /// Where each of the page's way-on buttons leads, in the order shown.
    [[nodiscard]] const std::vector<GameNumber>& getDestinations() const { return m_destinations; }
    /// The way-on button (a clickable row) leading to `destination`, or null.
    [[nodiscard]] ZyLayer* getDestinationButton(GameNumber destination) const;
    [[nodiscard]] NxToolbar* getToolbar() const { return m_toolbar; }

    /// What a player calls each phase.
    [[nodiscard]] static std::string getTitle(GameNumber gameNumber);

private:
    ZyLayer* addDestination(GameNumber destination, const std::string& text, float y);

    GameNumber m_gameNumber = GameNumberWelcome;
    void* m_userData = nullptr;
    std::vector<GameNumber> m_destinations;
    std::vector<ZyLayer*> m_destinationButtons; // children
    NxToolbar* m_toolbar = nullptr;             // a child
};

/// Registers the stand-in page under every phase number that has no registry entry yet. Call it
/// once at start-up, after static initialisation (the real phases' entries win).
void registerPlaceholderPhases();
