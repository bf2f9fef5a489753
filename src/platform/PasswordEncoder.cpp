#include "platform/PasswordEncoder.h"

#include "platform/SavedValue.h"

#include <sodium.h>

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gloam {

namespace {

constexpr std::string_view kMagic = "GLSV";
constexpr unsigned char kVersion = 1;
constexpr std::size_t kHeaderBytes = kMagic.size() + 1;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view kKdfTag = "gloamhold-kdf";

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

KdfParams KdfParams::create(KdfLimits limits) {
    startSodium();
    KdfParams p;
    randombytes_buf(p.salt.data(), p.salt.size());
    switch (limits) {
        case KdfLimits::Minimum:
            p.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
            p.memLimit = crypto_pwhash_MEMLIMIT_MIN;
            break;
        case KdfLimits::Interactive:
            p.opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
            p.memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
            break;
        case KdfLimits::Moderate:
            p.opsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
            p.memLimit = crypto_pwhash_MEMLIMIT_MODERATE;
            break;
        case KdfLimits::Sensitive:
            p.opsLimit = crypto_pwhash_OPSLIMIT_SENSITIVE;
            p.memLimit = crypto_pwhash_MEMLIMIT_SENSITIVE;
            break;
    }
    return p;
}

std::string KdfParams::serialize() const {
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
    if (tag != kKdfTag || version != "1") throw SaveFormatError("the key salt file has an unknown header");
    if (alg != "argon2id13")
        throw SaveFormatError("the key salt file names an unknown algorithm \"" + alg + "\"");
    if (in >> extra) throw SaveFormatError("the key salt file has trailing data");
    KdfParams p;
    auto number = [](const std::string& s, std::uint64_t& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size();
    };
    if (!number(ops, p.opsLimit) || !number(mem, p.memLimit)) {
        throw SaveFormatError("the key salt file has a malformed limit");
    }
    // Four times the sensitive limits is generous headroom while still refusing absurd values.
    if (p.opsLimit < crypto_pwhash_OPSLIMIT_MIN || p.opsLimit > 4 * crypto_pwhash_OPSLIMIT_SENSITIVE) {
        throw SaveFormatError("the key salt file asks for " + ops + " Argon2id passes, out of range");
    }
    if (p.memLimit < crypto_pwhash_MEMLIMIT_MIN || p.memLimit > crypto_pwhash_MEMLIMIT_SENSITIVE) {
        throw SaveFormatError("the key salt file asks for " + mem + " bytes of memory, out of range");
    }
    size_t binLen = 0;
    if (saltHex.size() != p.salt.size() * 2 ||
        sodium_hex2bin(p.salt.data(), p.salt.size(), saltHex.data(), saltHex.size(), nullptr, &binLen,
                       nullptr) != 0 ||
        binLen != p.salt.size()) {
        throw SaveFormatError("the key salt file has a malformed salt");
    }
    return p;
}

PasswordEncoder::PasswordEncoder(std::string_view password, const KdfParams& params) {
    startSodium();
    if (crypto_pwhash(key_.data(), key_.size(), password.data(), password.size(), params.salt.data(),
                      params.opsLimit, static_cast<size_t>(params.memLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("deriving the save key failed (out of memory for " +
                                 std::to_string(params.memLimit) + " bytes?)");
    }
}

PasswordEncoder::~PasswordEncoder() {
    sodium_memzero(key_.data(), key_.size());
}

std::string PasswordEncoder::encode(std::string_view plaintext, std::string_view associatedData) const {
    const std::string ad = additionalData(associatedData);
    std::string out = header();
    out.resize(kHeaderBytes + kNonceBytes + plaintext.size() + kTagBytes);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data()) + kHeaderBytes;
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipherLen, bytes(plaintext),
                                               plaintext.size(), bytes(ad), ad.size(), nullptr, nonce,
                                               key_.data());
    out.resize(kHeaderBytes + kNonceBytes + cipherLen);
    return out;
}

std::string PasswordEncoder::decode(std::string_view sealed, std::string_view associatedData) const {
    if (sealed.size() < kHeaderBytes + kNonceBytes + kTagBytes) {
        throw SaveFormatError("too short to be a save file (" + std::to_string(sealed.size()) + " bytes)");
    }
    if (sealed.substr(0, kHeaderBytes) != header()) {
        throw SaveFormatError("not an encoded save file (unknown header)");
    }
    const std::string ad = additionalData(associatedData);
    const auto* nonce = bytes(sealed) + kHeaderBytes;
    const auto* cipher = nonce + kNonceBytes;
    const size_t cipherLen = sealed.size() - kHeaderBytes - kNonceBytes;
    std::string plain(cipherLen - kTagBytes, '\0');
    unsigned long long plainLen = 0;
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
