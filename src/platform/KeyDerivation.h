#pragma once

#include "platform/PasswordEncoder.h"

#include <array>
#include <string_view>

namespace gloam {

// Stretching the password takes Argon2id's memory (64 MiB for the shipped limits) at every start with saves
// present. Done in the game's own process it would set the game's resident peak far above what play needs, so
// the program starts a small helper process before anything else (one thread, almost nothing mapped yet) that
// derives keys on request over a pipe and holds the memory only while it works. Without the helper (tests,
// tools) the derivation runs in the calling process.
namespace key_derivation {

// Forks the helper. Call first thing in main(), while the process has one thread. Returns false (and the
// derivation stays in-process) when the helper cannot start.
bool startHelper();

// The 32-byte key for `password` and `params`: through the helper when it runs, else here. Thread-safe.
// Throws std::runtime_error when the derivation fails (out of memory).
std::array<unsigned char, 32> derive(std::string_view password, const KdfParams& params);

}  // namespace key_derivation
}  // namespace gloam
