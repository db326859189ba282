/*
 * Percent-encodes text for a mail link in two passes: form encoding first, then a rewrite of the
 * plus signs that stand for spaces.
 */
#include "game/ads/my_escape_url.h"

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string MyEscapeURL(const std::string& URL) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string form;
    // The worst case is three characters for each input byte.
    form.reserve(URL.size() * 3);
    // Unsigned, so that bytes from 0x80 up give a valid index into kHex: C3 A9 becomes "%C3%A9".
    for (unsigned char c : URL) {
        if (unreserved(c)) {
            form += char(c);
        } else if (c == ' ') {
            form += '+';
        } else {
            form += '%';
            form += kHex[c >> 4];
            form += kHex[c & 0xF];
        }
    }
    // Mail apps read "+" literally; "%20" is a space to every one of them.
    std::string out;
    // Only an estimate; the string grows further if there are many spaces.
    out.reserve(form.size() + form.size() / 2);
    for (char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}
