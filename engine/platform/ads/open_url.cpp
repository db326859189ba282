/*
 * Checks an address, then passes it to the installed handler, or else to a launcher that starts
 * the opener program with the address as a single argument. The handler, launcher and program name
 * are plain globals without a lock, so set them on the thread that calls openUrl().
 */
#include "engine/platform/ads/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace ob {

namespace {

const char* const kSchemes[] = {"http:", "https:", "mailto:"};

std::string gOpener = "xdg-open";
ProgramLauncher gLauncher;
UrlHandler gHandler;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        // Only text is folded, so the prefix must be lower case: "HTTPS:" matches "https:".
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool spawnProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // These pointers borrow from args, which must outlive the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so strerror gets rc, not errno.
    if (rc != 0) {
        log::error("could not start ", args[0], ": ", std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends, without holding up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    bool scheme = false;
    for (const char* s : kSchemes) scheme = scheme || startsWithNoCase(url, s);
    if (!scheme) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass; as negative chars they would fall below 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

OpenUrlStatus openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::warning("refused to open \"", url, "\": only http:, https: and mailto: addresses are opened");
        return OpenUrlStatus::Refused;
    }
    if (gHandler) {
        if (gHandler(url)) return OpenUrlStatus::Opened;
        log::error("could not open \"", url, "\"");
        return OpenUrlStatus::Failed;
    }
    const std::vector<std::string> argv{gOpener, url};
    const bool started = gLauncher ? gLauncher(argv) : spawnProgram(argv);
    return started ? OpenUrlStatus::Opened : OpenUrlStatus::Failed;
}

void setProgramLauncher(ProgramLauncher launcher) { gLauncher = std::move(launcher); }

void setUrlHandler(UrlHandler handler) { gHandler = std::move(handler); }

void setUrlOpenerProgram(std::string program) { gOpener = std::move(program); }

}  // namespace ob
