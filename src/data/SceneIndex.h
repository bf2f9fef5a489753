#pragma once
// Build indices of the game's scenes. Several endings load "the active index + 1", so level scenes follow the
// story order.
namespace gloam::SceneIndex {

inline constexpr int Startup = 0;
inline constexpr int Language = 1;
inline constexpr int MainMenu = 2;
inline constexpr int Settings = 3;  // also hosts the menu tutorial
inline constexpr int LevelSelect = 4;
inline constexpr int FirstLevel = 5;  // level n is scene FirstLevel + n; level 0 is the prologue
inline constexpr int Tutorial = 16;
inline constexpr int MaxLevelIndex = 10;

inline constexpr int level(int n) {
    return FirstLevel + n;
}

}  // namespace gloam::SceneIndex
