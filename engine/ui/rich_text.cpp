/*
 * Turns marked-up label text into runs of one style each. The parser scans for tags, and
 * StyleStack keeps what is open and yields the current style. Text is flushed with the style in
 * force before a tag changes it, and a rejected tag simply remains part of the pending text. Both
 * the tag stacks and the caller's runs are reused from parse to parse, so they are reset or
 * trimmed each time.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace ob::ui {
namespace {

struct NamedColor {
    const char* name;
    Color color;
};

// clang-format off
constexpr NamedColor kNamed[] = {
    {"aqua", {0, 1, 1, 1}},          {"black", {0, 0, 0, 1}},        {"blue", {0, 0, 1, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"cyan", {0, 1, 1, 1}},     {"darkblue", {0, 0, 0.63f, 1}},
    {"fuchsia", {1, 0, 1, 1}},       {"green", {0, 0.5f, 0, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},       {"maroon", {0.5f, 0, 0, 1}},    {"navy", {0, 0, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},   {"orange", {1, 0.65f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},           {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}},
    {"white", {1, 1, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
};
// clang-format on

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view unquote(std::string_view v) {
    // Only a matching pair is removed; a lone or mismatched quote stays and makes the value fail
    // later.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool parseSize(std::string_view v, float& out) {
    v = unquote(v);
    float f = 0.0f;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The number must use up the whole text, so "12px" fails, as do 0, negative sizes, infinity
    // and NaN.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f) || f <= 0.0f) return false;
    out = f;
    return true;
}

enum class Kind { Color, Size, Bold };

/// Per-kind stacks of open tags; the style is the base overridden by the innermost open tag of each kind.
struct StyleStack {
    TextStyle base;
    std::vector<Color> colors;
    std::vector<float> sizes;
    // A count, not a flag: in <b><b>x</b>y</b> the y is still bold.
    int bold = 0;

    TextStyle current() const {
        TextStyle s = base;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        // Markup can add bold but cannot take away the base style's bold.
        s.bold = base.bold || bold > 0;
        return s;
    }
    /// Applies the tag body (between < and >); false when it is not a tag we know.
    bool apply(std::string_view tag) {
        if (tag == "b") return ++bold, true;
        // With nothing open this returns false and changes nothing, so the caller shows the
        // closing tag as text. The two below work the same way.
        if (tag == "/b") return bold > 0 && (--bold, true);
        if (tag == "/color") return !colors.empty() && (colors.pop_back(), true);
        if (tag == "/size") return !sizes.empty() && (sizes.pop_back(), true);
        if (tag.starts_with("color=")) {
            Color c;
            // Failing before the push keeps the stack in step with the tags that were accepted.
            if (!parseColorValue(unquote(tag.substr(6)), c)) return false;
            colors.push_back(c);
            return true;
        }
        if (tag.starts_with("size=")) {
            float f = 0.0f;
            if (!parseSize(tag.substr(5), f)) return false;
            sizes.push_back(f);
            return true;
        }
        return false;
    }
};

// Runs [0, used) are this parse's; those after it are a previous parse's, whose strings are reused.
void append(std::vector<TextRun>& runs, std::size_t& used, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    // Tags that change nothing don't split the text: "a<b></b>b" gives the single run "ab".
    if (used > 0 && runs[used - 1].style == style) {
        runs[used - 1].text.append(text);
        return;
    }
    // Grows only once the earlier parse's runs are used up; until then assign() writes into their
    // existing strings.
    if (used == runs.size()) runs.emplace_back();
    runs[used].text.assign(text);
    runs[used].style = style;
    ++used;
}

}  // namespace

bool parseColorValue(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') {
        const std::string_view h = text.substr(1);
        int d[8];
        // The limit of 8 keeps writes inside d. Longer text still fails, because the switch goes
        // by the full length.
        for (std::size_t i = 0; i < h.size() && i < 8; ++i)
            if ((d[i] = hexDigit(h[i])) < 0) return false;
        auto pair = [&](int i) { return float(d[i] * 16 + d[i + 1]) / 255.0f; };
        // Times 17 doubles the digit, as the short form means: f gives 255 and 8 gives 136, the
        // same as 88.
        auto single = [&](int i) { return float(d[i] * 17) / 255.0f; };
        switch (h.size()) {
            case 3:
                out = {single(0), single(1), single(2), 1.0f};
                return true;
            case 4:
                out = {single(0), single(1), single(2), single(3)};
                return true;
            case 6:
                out = {pair(0), pair(2), pair(4), 1.0f};
                return true;
            case 8:
                out = {pair(0), pair(2), pair(4), pair(6)};
                return true;
            default:
                return false;
        }
    }
    for (const NamedColor& n : kNamed) {
        // The match is exact and case-sensitive, so "Red" is not found.
        if (text == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

std::vector<TextRun> parseRichText(std::string_view s, const TextStyle& base) {
    std::vector<TextRun> runs;
    parseRichText(s, base, runs);
    return runs;
}

void parseRichText(std::string_view s, const TextStyle& base, std::vector<TextRun>& runs) {
    // The tag stacks keep their room between calls too.
    static thread_local StyleStack stack;
    // The stack outlives the call, so tags left unclosed by the previous text must be cleared
    // here.
    stack.base = base;
    stack.colors.clear();
    stack.sizes.clear();
    stack.bold = 0;
    std::size_t used = 0;
    std::size_t plainStart = 0, i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // A tag runs to the next '>' with no other '<' before it.
        const std::size_t close = s.find_first_of("<>", i + 1);
        // Stepping on by one character lets a later '<' be tried on its own: in "a < b <b>c" the
        // first is text and the second opens bold.
        if (close == std::string_view::npos || s[close] != '>') {
            ++i;
            continue;
        }
        // Taken before apply() changes the stack, because the text waiting in front of the tag
        // belongs to the old style.
        const TextStyle before = stack.current();
        if (!stack.apply(s.substr(i + 1, close - i - 1))) {
            ++i;  // not a tag of ours: its text stays
            continue;
        }
        append(runs, used, s.substr(plainStart, i - plainStart), before);
        // Scanning and the next stretch of plain text both resume after the '>', which drops the
        // tag from the output.
        i = plainStart = close + 1;
    }
    append(runs, used, s.substr(plainStart), stack.current());
    // Cuts off runs left from a longer earlier parse.
    runs.resize(used);
}

}  // namespace ob::ui
