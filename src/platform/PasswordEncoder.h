#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    // Throws SaveFormatError naming the fault, also for limits other than those create() writes (a
    // damaged file must make the game neither allocate gigabytes nor spend seconds at every start).
    static KdfParams parse(std::string_view text);
};

// The salt of a folder whose keys exist is missing or damaged, and so is its copy. Every key file is left
// where it is: restoring the salt makes them readable again. The message names the salt file.
class SaltUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A save folder's key salt, kept as safe as the keys: "key.salt" and a checked second copy
// "key.salt.copy", each written atomically. A missing or damaged one is restored from the other.
struct KeySalt {
    static constexpr const char* kFileName = "key.salt";
    static constexpr const char* kCopyName = "key.salt.copy";
    static constexpr std::size_t kMaxFileBytes = 4096;  // one text line; anything longer is damage

    // The folder's parameters, creating a fresh salt (with `limits`) for a folder without one and without
    // keys. What was repaired, or set aside, is appended to `notices`. Throws SaltUnavailable when both
    // files are missing or damaged while `folderHasKeys`; std::system_error on a failing disk.
    static KdfParams loadOrCreate(const std::filesystem::path& dir, KdfLimits limits, bool folderHasKeys,
                                  std::vector<std::string>& notices);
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

    // True when `bytes` start as encode() output does (whatever the key).
    static bool looksSealed(std::string_view bytes);

    std::string encode(std::string_view plaintext, std::string_view associatedData) const;
    // Throws SaveFormatError saying why: too short, not a save file, or failed authentication
    // (tampered, truncated, another password, or another key's file).
    std::string decode(std::string_view sealed, std::string_view associatedData) const;

  private:
    std::array<unsigned char, 32> key_{};
};

}  // namespace gloam
