/*
 * Checks at compile time that the level scenes end before the tutorial's: 5 + 10 = 15, below 16.
 */
#include "data/SceneIndex.h"

static_assert(gloam::SceneIndex::level(gloam::SceneIndex::MaxLevelIndex) < gloam::SceneIndex::Tutorial,
              "level scenes must stay below the tutorial level's index");
