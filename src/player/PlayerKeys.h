#pragma once
// The keyboard keys the character answers to. They are fixed (only the gamepad's jump, action and pause
// buttons can be rebound), and the in-level signs show them, so both read them from here.
#include "engine/input/KeyCode.h"

namespace gloam::PlayerKeys {

inline constexpr int Right = KeyCode::D;
inline constexpr int Left = KeyCode::A;
inline constexpr int Up = KeyCode::W;  // on a ladder
inline constexpr int Down = KeyCode::S;
inline constexpr int Jump = KeyCode::Space;
inline constexpr int Grab = KeyCode::F;  // take hold of a crate, or let go
inline constexpr int GrabAlt = KeyCode::LeftShift;

}  // namespace gloam::PlayerKeys
