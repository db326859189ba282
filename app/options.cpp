/*
 * Turns the argument list into an Options record and holds the help text that goes with it.
 * parseOptions walks the arguments once from left to right: flags set a field, other options
 * consume the argument after them through two small helpers, and numbers count only if the whole
 * text parses. The first bad argument ends the walk with a one-line reason, and the record may
 * then be half filled, so a caller drops it as runProgram does. The --assets folder is looked up
 * on disk once the walk is over.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace ob::app {

// A string literal, so the pointer stays valid for the whole run. runProgram prints it to standard
// output for --help and to standard error after a bad command line. Nothing ties the list to
// parseOptions: a new option has to be added in both places.
const char* usageText() {
    return "usage: outbreak [options]\n"
           "  --headless            no window, no GL, no sound device; same loop and scene\n"
           "  --scene PATH          scene to start with: a .yaml file, or a scene under the assets folder\n"
           "                        such as scenes/showcase (default: the first of scenes/build.yaml,\n"
           "                        scenes/Boot)\n"
           "  --frames N            stop after N frames\n"
           "  --fixed-dt S          step time exactly: real and game time both advance S seconds per frame\n"
           "  --trace               print one line per runtime event on standard output\n"
           "  --prefs PATH          preference store file (default: $XDG_DATA_HOME/outbreak/prefs.sqlite)\n"
           "  --log-level LEVEL     debug, info (default), warning, error or off\n"
           "  --assets DIR          the assets folder\n"
           "  --seed N              seed of the game's random generator\n"
           "  --screenshot FILE     render offscreen (no display needed), write the last frame as PNG, exit\n"
           "  --size WxH            window or screenshot size in pixels (default 1280x720)\n"
           "  --export-sounds DIR   write every synthesised sound as a WAV file into DIR, exit\n"
           "  --font PATH           the UI font (default: DejaVu Sans from the usual font folders)\n"
           "  --input-script FILE   replay timed taps, keys, buttons and axes from a YAML file\n"
           "                        (docs/input-script.md)\n"
           "  --autoplay            headless: the bot plays missions 1 to the last, then survival to wave "
           "5,\n"
           "                        through the input layer, one line per level or wave; exit 0 when all\n"
           "                        are won\n"
           "  --autoplay=menus      headless: walk the menus into level 1 and back, print each screen, quit\n"
           "  --soak S              with --autoplay: play the tour again and again (pauses, restarts,\n"
           "                        settings) until S seconds of game clock, then quit from the menu\n"
           "  --record FILE         write the run's input (the bot's, --input-script's, or in a window the\n"
           "                        player's keyboard, mouse, touches, gamepad, focus and window size)\n"
           "                        as an input script; replayed with the same --seed and --fixed-dt (and\n"
           "                        --size) it gives the same trace\n"
           "  --help                this list\n";
}

namespace {
// For whole numbers of the type of `out`. from_chars skips no blanks and takes no leading plus
// sign, and it reports a number too large for T as an error, leaving `out` as it was.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Both tests are needed: "12x" parses as 12 without an error, but stops before the end of the
    // text. An empty text fails on the error code.
    return ec == std::errc() && p == end;
}
// Reads a decimal fraction such as "0.02". `out` is written even when the result is false, so
// range checks belong after this call.
bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns down. The empty text is tested by
    // itself, because there the end pointer equals the start and would look like a full match.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}
}  // namespace

// Options that are not given keep what the caller left in `o`, and a repeated option overwrites
// the earlier value. --help does not end the walk, so a bad argument after it still fails.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument just as it stands, even when it begins with a dash: "--frames
        // -3" gets as far as the range check and is refused there.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option. `a` still
            // refers to the option's name, which the error texts rely on.
            out = args[++i];
            return true;
        };
        // An empty path would quietly mean the default (for --prefs: the player's real store).
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = a + " needs a path, not an empty value";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--autoplay") {
            // Names are compared whole, so this does not catch "--autoplay=menus", which has its
            // own branch. For other options a form such as "--scene=x" is unknown.
            o.autoplay = true;
        } else if (a == "--autoplay=menus") {
            o.autoplay = true;
            // Set together with autoplay: runProgram makes the menu bot only when both are true,
            // and keeps the player bot out when this one is.
            o.autoplayMenus = true;
        } else if (a == "--record") {
            if (!path(o.record)) return false;
        } else if (a == "--soak") {
            if (!value(v)) return false;
            // Zero is refused because soakSeconds uses 0 for "not asked for".
            if (!parseSeconds(v, o.soakSeconds) || o.soakSeconds <= 0.0) {
                error = "--soak needs seconds of game clock, more than 0, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--scene") {
            if (!path(o.scene)) return false;
        } else if (a == "--prefs") {
            if (!path(o.prefsPath)) return false;
        } else if (a == "--assets") {
            if (!path(o.assetsDir)) return false;
        } else if (a == "--screenshot") {
            if (!path(o.screenshot)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            std::size_t x = v.find('x');
            // The order matters: without an "x" the test stops before the substr calls. "1280x720"
            // splits at index 4 into 1280 and 720; "1280x720x2" fails because the height would be
            // "720x2".
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--export-sounds") {
            if (!path(o.exportSounds)) return false;
        } else if (a == "--font") {
            if (!path(o.font)) return false;
        } else if (a == "--input-script") {
            if (!path(o.inputScript)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Negative counts are refused, so the -1 that means "until quit" comes only from the
            // default. 0 passes.
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            // 0 means real time in fixedDt, so it cannot be asked for as a step; exactly 1.0 is
            // still accepted.
            if (!parseSeconds(v, o.fixedDt) || o.fixedDt <= 0.0 || o.fixedDt > 1.0) {
                error = "--fixed-dt needs seconds in (0, 1], not \"" + v + "\"";
                return false;
            }
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            if (!parseLogLevel(v, o.logLevel)) {
                error = "--log-level takes debug, info, warning, error or off, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseNumber(v, o.seed)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return false;
            }
            // Kept apart from the number because 0 is a valid seed.
            o.seedSet = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // The error_code form does not throw: a folder that cannot be examined counts as missing. Only
    // the last --assets given is tested, and an empty string means the option was absent.
    std::error_code ec;
    if (!o.assetsDir.empty() && !std::filesystem::is_directory(o.assetsDir, ec)) {
        error = "--assets " + o.assetsDir + ": no such folder";
        return false;
    }
    return true;
}

}  // namespace ob::app
