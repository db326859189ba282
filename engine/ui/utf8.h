#pragma once
// UTF-8 decoding for text widgets. Malformed bytes never stop a string: each becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace ob::ui {

inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes the code point starting at byte `i` and moves `i` past it. Overlong forms, surrogates,
/// values above U+10FFFF and truncated sequences give kReplacementChar and skip one byte.
/// Requires i < text.size().
char32_t decodeUtf8(std::string_view text, std::size_t& i);

/// The whole string as code points.
std::u32string decodeUtf8(std::string_view text);

}  // namespace ob::ui
