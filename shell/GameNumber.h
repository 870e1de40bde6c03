#pragma once

/// The phases of the game. Stored as int (settings, user data, the command line's `--phase`).
enum GameNumber : int {
    GameNumberWelcome = 1,
    GameNumberSpa = 2,
    GameNumberMakeUp = 3,
    GameNumberDressUp = 4,
    GameNumberMovieHouse = 5,
    GameNumberCoffee = 6,
    GameNumberOuting = 7,
    GameNumberMap = 8,
    GameNumberStory = 9,
};

inline constexpr int kFirstGameNumber = GameNumberWelcome;
inline constexpr int kLastGameNumber = GameNumberStory;
