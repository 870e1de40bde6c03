#pragma once

// What the coffee shop's two source files share: its tables and small helpers.

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "game/P006.h"

#include <string>

namespace eng {
class Node;
}

namespace p006 {

inline constexpr const char* kTag = "ZyUtils";
inline constexpr const char* kFruits[] = {"apple", "straberry", "pineapple", "kiwifruit",
                                          "grape", "orange", "dragonFruit", "carrot"};
inline constexpr const char* kRecipes[P006::kRecipeCount] = {
    "apple:straberry:pineapple", "kiwifruit:grape:straberry", "orange:dragonFruit:pineapple", "carrot:apple:grape"};
/// Where the pointing hand stands above what it points at (its fingertip is its bottom middle).
inline const eng::Vec2 kHandOffset{-5.f, 40.f};

/// `n` with `width` digits ("001").
[[nodiscard]] std::string digits(int n, int width);
/// The folder part of a picture path, with its last "/".
[[nodiscard]] std::string folderOf(const std::string& path);
/// The middle of a node's content on screen.
[[nodiscard]] eng::Vec2 worldCentre(eng::Node* node);
/// A touchable node's content rectangle on screen (empty for other nodes).
[[nodiscard]] eng::Rect worldBox(eng::Node* node);
/// The first node named `name` in `parent`'s subtree, or null.
[[nodiscard]] eng::Node* findNamed(eng::Node* parent, const std::string& name);

} // namespace p006
