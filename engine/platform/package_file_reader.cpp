/*
 * Reads files through SDL, after asking the file system what the path is. Both methods go by that
 * status: a known path must be a regular file, and an unknown one is left for SDL to open. The
 * reader has no fields and each call opens its own handle, so calls share nothing here.
 */
#include "engine/platform/package_file_reader.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace ob {

namespace {

namespace fs = std::filesystem;

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwFile = std::unique_ptr<SDL_RWops, RwCloser>;

RwFile openRw(const std::string& path) { return RwFile(SDL_RWFromFile(path.c_str(), "rb")); }

class PackageFileReader final : public FileReader {
public:
    bool isFile(const std::string& path) const override {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // A folder is settled here and never reaches SDL; only a path whose status says nothing
        // exists goes on to the open below.
        if (fs::exists(status)) return fs::is_regular_file(status);
        return openRw(path) != nullptr;
    }

    FileRead read(const std::string& path, std::string& out, std::size_t maxBytes) const override {
        out.clear();
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) return {FileReadStatus::NotAFile, 0, {}};
        RwFile rw = openRw(path);
        if (!rw) {
            // The file system's reason reads better than SDL's when neither has the file.
            if (fs::exists(status)) return {FileReadStatus::Failed, 0, SDL_GetError()};
            // Uses the error of the status call if it set one, else the plain "no such file" text.
            return {FileReadStatus::Failed, 0,
                    (ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)).message()};
        }
        const Sint64 size = SDL_RWsize(rw.get());
        // Turns a large file away before any of it is read. A size of 0 or below may mean unknown,
        // so it goes on to the loop.
        if (size > 0 && std::uint64_t(size) > maxBytes)
            return {FileReadStatus::TooLarge, std::size_t(size), {}};
        // Reads on past the size it gave (a file that grew since, or a stream of unknown size), but never
        // beyond the limit.
        std::size_t want = size > 0 ? std::size_t(size) + 1 : 64 * 1024;
        // The one byte asked beyond the known size lets a single read also prove the end: a
        // 100-byte file is asked for 101, gives 100, and the short read ends the loop.
        for (;;) {
            const std::size_t used = out.size();
            out.resize(used + want);
            const std::size_t n = SDL_RWread(rw.get(), out.data() + used, 1, want);
            // Cuts off the part of the buffer that the read did not fill.
            out.resize(used + n);
            if (n < want) break;
            if (out.size() > maxBytes) return {FileReadStatus::TooLarge, out.size(), {}};
            want = 64 * 1024;
        }
        return {FileReadStatus::Ok, out.size(), {}};
    }
};

const PackageFileReader gReader;

}  // namespace

const FileReader& packageFileReader() { return gReader; }

}  // namespace ob
