#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gloam {

// How hard the password is stretched into a key (libsodium's Argon2id limits). Interactive takes
// about 75 ms and 64 MiB once per run; Minimum is for tests only.
enum class KdfLimits { Minimum, Interactive, Moderate, Sensitive };

// The parameters a key was derived with. They are kept next to the salt in the save folder, so a
// later change of the KdfLimits setting applies to new folders and never locks out old saves.
struct KdfParams {
    static constexpr std::size_t kSaltBytes = 16;  // crypto_pwhash_SALTBYTES
    std::array<unsigned char, kSaltBytes> salt{};  // random per save folder
    std::uint64_t opsLimit = 0;                    // Argon2id passes
    std::uint64_t memLimit = 0;                    // bytes of memory

    // Fresh random salt with the limits' parameters.
    static KdfParams create(KdfLimits limits);
    // One text line: "gloamhold-kdf 1 argon2id13 OPS MEM SALTHEX".
    std::string serialize() const;
    // Throws SaveFormatError naming the fault, also for limits outside libsodium's sane range (a
    // damaged file must not make the game try to allocate terabytes).
    static KdfParams parse(std::string_view text);
};

// Authenticated encryption of the save files: XChaCha20-Poly1305 with a random nonce per write and
// a key stretched once from the password with Argon2id. The caller's associated data (the key
// name) is bound into the tag, so a file copied under another key's name is rejected. A sealed
// file is "GLSV", a version byte, the 24-byte nonce, then the ciphertext with its 16-byte tag.
class PasswordEncoder {
  public:
    // Slow by design: runs Argon2id. Throws std::runtime_error if libsodium cannot start or the
    // derivation runs out of memory.
    PasswordEncoder(std::string_view password, const KdfParams& params);
    ~PasswordEncoder();
    PasswordEncoder(const PasswordEncoder&) = delete;
    PasswordEncoder& operator=(const PasswordEncoder&) = delete;

    std::string encode(std::string_view plaintext, std::string_view associatedData) const;
    // Throws SaveFormatError saying why: too short, not a save file, or failed authentication
    // (tampered, truncated, another password, or another key's file).
    std::string decode(std::string_view sealed, std::string_view associatedData) const;

  private:
    std::array<unsigned char, 32> key_{};
};

}  // namespace gloam
