// The save-file decoder: sealed bytes through the password decoder, and any bytes through the XML value
// reader (what a file written with encoding off holds). Either may refuse; neither may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/PasswordEncoder.h"
#include "platform/SavedValue.h"
#include "platform/XmlSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const gloam::PasswordEncoder encoder("lantern", [] {
        gloam::KdfParams p = gloam::KdfParams::create(gloam::KdfLimits::Minimum);
        p.salt.fill(7);
        return p;
    }());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)gloam::XmlSerializer::read(encoder.decode(bytes, "setting"));
    } catch (const gloam::SaveFormatError&) {
    }
    try {
        (void)gloam::XmlSerializer::read(bytes);
    } catch (const gloam::SaveFormatError&) {
    }
    try {
        (void)gloam::KdfParams::parse(bytes);
    } catch (const gloam::SaveFormatError&) {
    }
    return 0;
}
