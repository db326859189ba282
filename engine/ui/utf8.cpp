/*
 * Turns UTF-8 bytes into code points: the lead byte sets the length and the smallest value
 * allowed, then the continuation bytes and the result are checked. A rejection moves on by one
 * byte, so decoding resumes at the next valid lead byte.
 */
#include "engine/ui/utf8.h"

namespace ob::ui {

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacementChar;
    }
    // Must come before the loop, which reads up to byte i + length - 1.
    if (i + std::size_t(length) > s.size()) {
        ++i;
        return kReplacementChar;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + std::size_t(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacementChar;
        }
        // Six bits per byte: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += std::size_t(length);
    return cp;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(decodeUtf8(text, i));
    return out;
}

}  // namespace ob::ui
