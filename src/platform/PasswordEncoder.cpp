/*
 * Seals and opens save data with a key stretched from a password, and looks after the salt that
 * key depends on. KeySalt::loadOrCreate() finds, repairs or creates a folder's KdfParams, which
 * the PasswordEncoder constructor turns into the key used by encode() and decode(). The same
 * password with another salt gives another key, so a salt is replaced only when the caller says no
 * keys exist. Damaged input surfaces as SaveFormatError; readSalt() turns it into a state that
 * loadOrCreate() can act on.
 */
#include "platform/PasswordEncoder.h"

#include "platform/AtomicFile.h"
#include "platform/KeyDerivation.h"
#include "platform/SavedValue.h"

#include <sodium.h>

#include <charconv>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace gloam {

namespace {

constexpr std::string_view kMagic = "GLSV";
constexpr unsigned char kVersion = 1;
// Four magic bytes and one version byte make 5. With a 24-byte nonce and a 16-byte tag, the
// shortest sealed text, that of an empty plaintext, has 45 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + 1;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view kKdfTag = "gloamhold-kdf";

// The class declarations spell these sizes as plain numbers; the build stops here if libsodium's
// differ, since its calls would then overrun or underfill the arrays.
static_assert(KdfParams::kSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

void startSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

std::string header() {
    return std::string(kMagic) + static_cast<char>(kVersion);
}

std::string additionalData(std::string_view associatedData) {
    // The header is authenticated too, so a version byte cannot be altered unnoticed.
    return header() + std::string(associatedData);
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

namespace {
// Argon2id passes and bytes of memory of each setting.
std::pair<std::uint64_t, std::uint64_t> limitsOf(KdfLimits limits) {
    // parse() accepts only the pairs returned here, so changing one makes salt files already
    // written with it unreadable.
    switch (limits) {
        case KdfLimits::Minimum:
            return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
        case KdfLimits::Interactive:
            return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
        case KdfLimits::Moderate:
            return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
        case KdfLimits::Sensitive:
            return {crypto_pwhash_OPSLIMIT_SENSITIVE, crypto_pwhash_MEMLIMIT_SENSITIVE};
    }
    // Reached only by a value outside the enumeration.
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
}  // namespace

KdfParams KdfParams::create(KdfLimits limits) {
    startSodium();
    KdfParams p;
    randombytes_buf(p.salt.data(), p.salt.size());
    std::tie(p.opsLimit, p.memLimit) = limitsOf(limits);
    return p;
}

std::string KdfParams::serialize() const {
    // Two digits a byte and the closing NUL that sodium_bin2hex() writes: 33 characters for a
    // 16-byte salt.
    std::vector<char> hex(salt.size() * 2 + 1);
    sodium_bin2hex(hex.data(), hex.size(), salt.data(), salt.size());
    std::ostringstream out;
    out << kKdfTag << " 1 argon2id13 " << opsLimit << ' ' << memLimit << ' ' << hex.data() << '\n';
    return out.str();
}

KdfParams KdfParams::parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string tag, version, alg, ops, mem, saltHex, extra;
    in >> tag >> version >> alg >> ops >> mem >> saltHex;
    // A field missing from a short line stays an empty string and fails its own check, here or
    // below, so truncation needs no test of its own.
    if (tag != kKdfTag || version != "1") throw SaveFormatError("the key salt file has an unknown header");
    if (alg != "argon2id13")
        throw SaveFormatError("the key salt file names an unknown algorithm \"" + alg + "\"");
    if (in >> extra) throw SaveFormatError("the key salt file has trailing data");
    KdfParams p;
    // The whole field has to be digits: from_chars() stops at the x of "3x", before the end, and
    // the field is refused.
    auto number = [](const std::string& s, std::uint64_t& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size();
    };
    if (!number(ops, p.opsLimit) || !number(mem, p.memLimit)) {
        throw SaveFormatError("the key salt file has a malformed limit");
    }
    bool written = false;
    for (KdfLimits l :
         {KdfLimits::Minimum, KdfLimits::Interactive, KdfLimits::Moderate, KdfLimits::Sensitive}) {
        // Passes and memory are compared as a pair, so the passes of one setting with the memory
        // of another are refused.
        written = written || limitsOf(l) == std::pair{p.opsLimit, p.memLimit};
    }
    if (!written) {
        throw SaveFormatError("the key salt file asks for " + ops + " Argon2id passes and " + mem +
                              " bytes of memory, limits the game never writes");
    }
    size_t binLen = 0;
    // Exactly 32 digits are required for 16 bytes. The decoded length is checked as well, so no
    // salt is accepted with part of it left at zero.
    if (saltHex.size() != p.salt.size() * 2 ||
        sodium_hex2bin(p.salt.data(), p.salt.size(), saltHex.data(), saltHex.size(), nullptr, &binLen,
                       nullptr) != 0 ||
        binLen != p.salt.size()) {
        throw SaveFormatError("the key salt file has a malformed salt");
    }
    return p;
}

namespace {

// Three outcomes: params set means good, present without params means damaged, and neither means
// missing.
struct SaltRead {
    std::optional<KdfParams> params;
    std::string fault;  // "" when missing, else why it does not parse
    bool present = false;
};

SaltRead readSalt(const std::filesystem::path& file) {
    SaltRead r;
    try {
        std::optional<std::string> text = atomic_file::read(file, KeySalt::kMaxFileBytes);
        if (!text) return r;
        // Set before parsing, so that an exception from parse() leaves the file marked as damaged
        // and not as missing.
        r.present = true;
        r.params = KdfParams::parse(*text);
    } catch (const SaveFormatError& e) {
        r.fault = e.what();
    } catch (const std::length_error& e) {
        r.present = true;
        r.fault = e.what();
    } catch (const std::system_error& e) {
        // Present but not a readable regular file (a folder, a device, no permission).
        r.present = true;
        r.fault = e.what();
    }
    return r;
}

// Writes one of the pair back from the other; what went wrong, or "". The good one still serves this run.
std::string restore(const std::filesystem::path& file, const KdfParams& params) {
    try {
        atomic_file::write(file, params.serialize());
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string stateOf(const std::filesystem::path& file, const SaltRead& r) {
    return r.present ? file.string() + " is damaged (" + r.fault + ")" : file.string() + " is missing";
}

}  // namespace

KdfParams KeySalt::loadOrCreate(const std::filesystem::path& dir, KdfLimits limits, bool folderHasKeys,
                                std::vector<std::string>& notices) {
    const std::filesystem::path main = dir / kFileName, copy = dir / kCopyName;
    // A second pass happens only when createExclusive() finds a main file already there; that pass
    // then reads the other writer's salt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SaltRead m = readSalt(main), c = readSalt(copy);
        if (m.params) {
            // The main file wins: a copy that parses but serialises differently is overwritten
            // too.
            if (!c.params || c.params->serialize() != m.params->serialize()) {
                const std::string failed = restore(copy, *m.params);
                // A copy that was merely missing and could be written is not worth a notice; one
                // that was present, or cannot be written, is.
                if (c.present || !failed.empty())
                    notices.push_back(stateOf(copy, c) + (failed.empty() ? "; rewritten from " + main.string()
                                                                         : "; cannot rewrite it: " + failed));
            }
            return *m.params;
        }
        if (c.params) {
            const std::string failed = restore(main, *c.params);
            notices.push_back(stateOf(main, m) + (failed.empty()
                                                      ? "; restored from its copy " + copy.string()
                                                      : "; using its copy " + copy.string() +
                                                            ", as it cannot be restored: " + failed));
            return *c.params;
        }
        // A fresh salt would give a different key, and nothing already saved could be decoded with
        // it.
        if (folderHasKeys) {
            throw SaltUnavailable("the key salt " + stateOf(main, m) + ", and so is its copy (" +
                                  (c.present ? "damaged" : "missing") +
                                  "): the saved keys cannot be read, and are left untouched so that "
                                  "restoring " +
                                  main.string() + " brings them back; nothing is saved until then");
        }
        // No key depends on it: a damaged salt is kept for inspection and a fresh one made.
        for (const auto& [file, r] : {std::pair{main, m}, std::pair{copy, c}}) {
            // A damaged main file has to be moved away, or the exclusive creation below would find
            // its name taken.
            if (!r.present) continue;
            auto aside = atomic_file::setAside(file);
            notices.push_back(stateOf(file, r) + "; set aside as " + aside.string());
        }
        const KdfParams fresh = KdfParams::create(limits);
        // Link-based creation: if another writer made a salt meanwhile, the next pass reads that one.
        if (atomic_file::createExclusive(main, fresh.serialize())) {
            // Written after the main file. If the program stops between the two writes, the next
            // run finds the main file alone and makes the copy from it.
            atomic_file::write(copy, fresh.serialize());
            return fresh;
        }
    }
    throw std::runtime_error("cannot create the key salt " + main.string());
}

PasswordEncoder::PasswordEncoder(std::string_view password, const KdfParams& params) {
    startSodium();
    // Only the derived key is kept in the object, not the password.
    key_ = key_derivation::derive(password, params);
}

PasswordEncoder::~PasswordEncoder() {
    // sodium_memzero() is not optimised away as a plain memset() before destruction may be.
    // Copying is deleted, so no second encoder holds this key by copy.
    sodium_memzero(key_.data(), key_.size());
}

bool PasswordEncoder::looksSealed(std::string_view bytes) {
    // Tests length and header only; decode() can still reject the text when it checks the tag.
    return bytes.size() >= kHeaderBytes + kNonceBytes + kTagBytes &&
           bytes.substr(0, kHeaderBytes) == header();
}

std::string PasswordEncoder::encode(std::string_view plaintext, std::string_view associatedData) const {
    const std::string ad = additionalData(associatedData);
    std::string out = header();
    // Sized for everything at once: a 10-byte plaintext gives 5 + 24 + 10 + 16 = 55 bytes. The
    // nonce pointer below points into this buffer, so it must not be resized again until
    // encryption is done.
    out.resize(kHeaderBytes + kNonceBytes + plaintext.size() + kTagBytes);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data()) + kHeaderBytes;
    // Drawn anew for each call, because using a nonce twice under one key breaks this cipher's
    // protection. It need not be secret and travels in front of the ciphertext.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipherLen, bytes(plaintext),
                                               plaintext.size(), bytes(ad), ad.size(), nullptr, nonce,
                                               key_.data());
    // cipherLen already includes the tag.
    out.resize(kHeaderBytes + kNonceBytes + cipherLen);
    return out;
}

std::string PasswordEncoder::decode(std::string_view sealed, std::string_view associatedData) const {
    // Must come first: the unsigned subtractions below would wrap on shorter input.
    if (sealed.size() < kHeaderBytes + kNonceBytes + kTagBytes) {
        throw SaveFormatError("too short to be a save file (" + std::to_string(sealed.size()) + " bytes)");
    }
    if (sealed.substr(0, kHeaderBytes) != header()) {
        throw SaveFormatError("not an encoded save file (unknown header)");
    }
    // Must match what encode() was given, byte for byte, or the tag check fails.
    const std::string ad = additionalData(associatedData);
    const auto* nonce = bytes(sealed) + kHeaderBytes;
    const auto* cipher = nonce + kNonceBytes;
    const size_t cipherLen = sealed.size() - kHeaderBytes - kNonceBytes;
    // The reverse of the sizes in encode(): 55 sealed bytes leave 26 of ciphertext and tag, and so
    // 10 of plaintext.
    std::string plain(cipherLen - kTagBytes, '\0');
    unsigned long long plainLen = 0;
    // Checks the tag over both ciphertext and additional data. On failure the exception discards
    // the buffer, so the caller never receives unauthenticated text.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainLen,
                                                   nullptr, cipher, cipherLen, bytes(ad), ad.size(), nonce,
                                                   key_.data()) != 0) {
        throw SaveFormatError(
            "failed authentication: tampered with, truncated, written with another password or copied "
            "from another key");
    }
    plain.resize(plainLen);
    return plain;
}

}  // namespace gloam
