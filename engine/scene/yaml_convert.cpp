// Strict scalar conversions of yaml::Node: a value either reads exactly as the type or is an error that
// names what was expected and what was found.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/scene/yaml_document.h"

namespace ob::yaml {
namespace {

// Long or multi-line values are cut so a message stays one readable line.
std::string shortText(std::string_view text) {
    // Counted in bytes and without the dots: a one-line text of 41 bytes shows its first 40 and
    // then "...".
    constexpr std::size_t kMax = 40;
    std::size_t end = text.find_first_of("\r\n");
    bool cut = end != std::string_view::npos || text.size() > kMax;
    // With no line break, `end` is npos, the largest size_t, so it never wins the min.
    std::string s(text.substr(0, std::min({end, kMax, text.size()})));
    return cut ? s + "..." : s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Gives 0 when `i` is at or past the end, so callers may pass the index just after a '.' or an 'e'
// without a check.
std::size_t countDigits(std::string_view s, std::size_t i) {
    std::size_t n = 0;
    while (i + n < s.size() && isDigit(s[i + n])) ++n;
    return n;
}

// OutOfRange means the text is well formed but its value does not fit, which lets the callers name
// the range instead of saying "expected an integer".
enum class Parsed { Ok, Malformed, OutOfRange };

// Checks the spelling of the whole text first and leaves only the value to from_chars; `out` is
// written on Ok alone.
Parsed parseInteger(std::string_view s, std::int64_t& out) {
    int base = 10;
    // A bare "0x" is too short for this branch and a signed "-0x10" does not start with '0'; both
    // fail the decimal check on the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
        // from_chars would take a '-' here and read "0x-5" as -5, so every character must be a hex
        // digit first.
        for (char c : s) {
            if (!isHexDigit(c)) return Parsed::Malformed;
        }
    } else {
        std::size_t start = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
        // Refuses an empty text, a lone sign and anything after the digits. Leading zeros pass and
        // stay decimal: "010" is 10.
        if (s.size() == start || countDigits(s, start) != s.size() - start) return Parsed::Malformed;
        if (s[0] == '+') s.remove_prefix(1);  // from_chars takes '-' but not '+'
    }
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec == std::errc::result_out_of_range) return Parsed::OutOfRange;
    if (ec != std::errc() || ptr != s.data() + s.size()) return Parsed::Malformed;
    out = v;
    return Parsed::Ok;
}

// Decimal exponent of the leading significant digit of a validated number, saturated; tells an overflow
// (positive) from an underflow (negative) when from_chars reports a range error.
long leadingExponent(std::string_view s) {
    // Reads s[0] unchecked: the text must have passed isDecimalNumber, which refuses an empty one.
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    long intDigits = long(countDigits(s, i));
    long position = 0;  // index of the first non-zero digit among all mantissa digits
    bool found = false;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') continue;
        if (s[i] != '0') {
            found = true;
            break;
        }
        ++position;
    }
    // A zero mantissa is zero under any exponent; 0 is not positive, so parseFloat does not take
    // it for an overflow.
    if (!found) return 0;
    long exponent = 0;
    std::size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        bool negative = s[j] == '-';
        if (s[j] == '+' || s[j] == '-') ++j;
        // Stopping once the value reaches 100000 keeps it below 1000000, so a very long exponent
        // cannot overflow the long.
        for (; j < s.size() && exponent < 100000; ++j) exponent = exponent * 10 + (s[j] - '0');
        if (negative) exponent = -exponent;
    }
    // "123e400" gives 3 - 1 - 0 + 400 = 402; "0.00012e-400" has four zeros before the 1 and gives
    // 1 - 1 - 4 - 400 = -404.
    return intDigits - 1 - position + exponent;
}

// Guards from_chars, which would also accept words such as "inf" and "nan". "5." and ".5" pass;
// "." and "1e" do not.
bool isDecimalNumber(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    std::size_t intDigits = countDigits(s, i);
    i += intDigits;
    std::size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        fracDigits = countDigits(s, i + 1);
        i += 1 + fracDigits;
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = countDigits(s, i);
        if (expDigits == 0) return false;
        i += expDigits;
    }
    return i == s.size();
}

// Most numbers of a scene are short: an integer, or digits with a fraction ("0.25", "-12.5"), of at most 15
// digits. Their digits are exact as a double, and so is a power of ten up to 1e22: one division rounds
// correctly, to the very double the general parser gives.
bool shortDecimal(std::string_view s, double& out) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    const std::size_t intDigits = countDigits(s, i);
    // False here means "not a short form", not "malformed": ".5", "5." and "1e3" go on to the
    // general path in parseFloat.
    if (intDigits == 0) return false;
    std::size_t fracDigits = 0;
    if (i + intDigits < s.size()) {
        if (s[i + intDigits] != '.') return false;
        fracDigits = countDigits(s, i + intDigits + 1);
        if (fracDigits == 0 || i + intDigits + 1 + fracDigits != s.size()) return false;
    }
    // Also keeps the table index in range: with at least one integer digit, fracDigits is at most
    // 14. Leading zeros count towards the 15.
    if (intDigits + fracDigits > 15) return false;
    std::int64_t n = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] != '.') n = n * 10 + (s[k] - '0');
    }
    // "-12.5" gives n = 125 and one fraction digit, so 125 / 10 = 12.5, negated below.
    double v = double(n) / kPowers[fracDigits];
    // The sign goes on the double because an integer has no negative zero: "-0" reads as -0.0.
    out = s[0] == '-' ? -v : v;
    return true;
}

Parsed parseFloat(std::string_view s, double& out) {
    if (shortDecimal(s, out)) return Parsed::Ok;
    if (!isDecimalNumber(s)) return Parsed::Malformed;
    std::string_view digits = s[0] == '+' ? s.substr(1) : s;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars reports overflow and underflow with the same code and leaves `v` alone, so the
    // size is worked out from the text: "1e400" is an error, "1e-400" becomes zero with its sign
    // kept.
    if (ec == std::errc::result_out_of_range) {
        if (leadingExponent(s) > 0) return Parsed::OutOfRange;
        v = s[0] == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return Parsed::Malformed;
    }
    out = v;
    return Parsed::Ok;
}

// Only picks the wording of asFloat's error; these words are refused either way.
bool isNonFinite(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    for (std::string_view word : {".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN", "inf", "nan", "infinity"}) {
        if (s == word) return true;
    }
    return false;
}

}  // namespace

std::string Node::describe() const {
    switch (kind_) {
        case NodeKind::Null:
            return "null";
        case NodeKind::Sequence:
            return "a sequence";
        case NodeKind::Mapping:
            return "a mapping";
        case NodeKind::Scalar:
            break;
    }
    std::string shown = "\"" + shortText(text_) + "\"";
    return quoted_ ? "the string " + shown : shown;
}

bool Node::asInt(std::int64_t& out, std::string& error) const {
    std::int64_t v = 0;
    // Quoted scalars and other kinds count as malformed without being parsed, so they share the
    // message below, where describe() tells "12" from the string "12".
    Parsed p = isScalar() && !quoted_ ? parseInteger(text_, v) : Parsed::Malformed;
    if (p == Parsed::OutOfRange) {
        error = "integer " + shortText(text_) + " is out of range (" +
                std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
                std::to_string(std::numeric_limits<std::int64_t>::max()) + ")";
        return false;
    }
    if (p != Parsed::Ok) {
        error = "expected an integer, found " + describe();
        return false;
    }
    out = v;
    return true;
}

bool Node::asInt32(std::int32_t& out, std::string& error) const {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    auto outOfRange = [&] {
        error = "integer " + shortText(text_) + " is out of range for a 32-bit integer (" +
                std::to_string(kMin) + " to " + std::to_string(kMax) + ")";
        return false;
    };
    std::int64_t v = 0;
    // asInt has already put a 64-bit message in `error`, and its bool does not say why it failed;
    // parsing again finds the range case, whose message then replaces that one.
    if (!asInt(v, error)) {
        // beyond int64 is beyond int32 too: say so in 32-bit terms
        bool wide = isScalar() && !quoted_ && parseInteger(text_, v) == Parsed::OutOfRange;
        return wide ? outOfRange() : false;
    }
    // 3000000000 fits int64 and gets past asInt, but is refused here.
    if (v < kMin || v > kMax) return outOfRange();
    out = std::int32_t(v);
    return true;
}

bool Node::asFloat(double& out, std::string& error) const {
    double v = 0.0;
    Parsed p = isScalar() && !quoted_ ? parseFloat(text_, v) : Parsed::Malformed;
    if (p == Parsed::OutOfRange) {
        error = "number " + shortText(text_) + " is out of range for a double";
        return false;
    }
    if (p != Parsed::Ok) {
        // A plain .inf is told "expected a finite number"; a quoted ".inf" is just a string where
        // a number was expected.
        bool nonFinite = isScalar() && !quoted_ && isNonFinite(text_);
        error = std::string(nonFinite ? "expected a finite number" : "expected a number") + ", found " +
                describe();
        return false;
    }
    out = v;
    return true;
}

bool Node::asFloat32(float& out, std::string& error) const {
    double v = 0.0;
    if (!asFloat(v, error)) return false;
    // Compared as a double before narrowing, since converting a value outside float's range is
    // undefined. "1e39" is refused, while a tiny "1e-60" passes and rounds to 0.
    if (std::fabs(v) > double(FLT_MAX)) {
        error = "number " + shortText(text_) + " is out of range for a float";
        return false;
    }
    out = float(v);
    return true;
}

bool Node::asBool(bool& out, std::string& error) const {
    // Other spellings such as yes, on or 1 are errors, and so is a quoted "true".
    if (isScalar() && !quoted_) {
        std::string_view t = text_;
        if (t == "true" || t == "True" || t == "TRUE") {
            out = true;
            return true;
        }
        if (t == "false" || t == "False" || t == "FALSE") {
            out = false;
            return true;
        }
    }
    error = "expected true or false, found " + describe();
    return false;
}

bool Node::asString(std::string& out, std::string& error) const {
    // A plain empty value is Null and fails here, while a quoted "" is a scalar and gives an empty
    // string.
    if (!isScalar()) {
        error = "expected a string, found " + describe();
        return false;
    }
    out = text_;
    return true;
}

}  // namespace ob::yaml
