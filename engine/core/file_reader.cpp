/*
 * Reads whole files from disk and holds the shared choice of reader. A read checks the file's type
 * and size before opening it, then loads the bytes in a loop and reports the outcome as a
 * FileRead. Callers get the current reader from fileReader(), which falls back to the disk while
 * none is set.
 */
#include "engine/core/file_reader.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ob {

namespace {

namespace fs = std::filesystem;

FileRead failure(std::string reason) { return FileRead{FileReadStatus::Failed, 0, std::move(reason)}; }

class DiskFileReader final : public FileReader {
public:
    bool isFile(const std::string& path) const override {
        std::error_code ec;
        // The error_code overload returns false for a missing path instead of throwing.
        return fs::is_regular_file(path, ec);
    }

    FileRead read(const std::string& path, std::string& out, std::size_t maxBytes) const override {
        out.clear();
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec) return failure(ec.message());
        if (!fs::is_regular_file(status)) return {FileReadStatus::NotAFile, 0, {}};
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) return failure(ec.message());
        if (size > maxBytes) return {FileReadStatus::TooLarge, std::size_t(size), {}};
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return failure(std::error_code(errno, std::generic_category()).message());
        // One byte more than the size tells the end apart from a file that grew since; growth is read
        // in chunks, still within the limit.
        std::size_t want = std::size_t(size) + 1;
        for (;;) {
            const std::size_t used = out.size();
            out.resize(used + want);
            const std::size_t n = std::fread(out.data() + used, 1, want, f);
            out.resize(used + n);
            // A short read means the end or an error; ferror below tells which. A 10-byte file
            // asks for 11, gets 10 and ends after one pass.
            if (n < want) break;
            if (out.size() > maxBytes) {
                std::fclose(f);
                return {FileReadStatus::TooLarge, out.size(), {}};
            }
            want = 64 * 1024;
        }
        // Taken before fclose, which may change errno; EIO stands in for 0 so that a read error is
        // not reported as Ok.
        const int readError = std::ferror(f) ? (errno ? errno : EIO) : 0;
        std::fclose(f);
        if (readError) return failure(std::error_code(readError, std::generic_category()).message());
        return {FileReadStatus::Ok, out.size(), {}};
    }
};

const DiskFileReader gDisk;
// Release store and acquire load pair up, so a thread that sees a new pointer also sees the object
// behind it fully built.
std::atomic<const FileReader*> gReader{nullptr};

}  // namespace

const FileReader& diskFileReader() { return gDisk; }

void setFileReader(const FileReader* reader) { gReader.store(reader, std::memory_order_release); }

const FileReader& fileReader() {
    const FileReader* r = gReader.load(std::memory_order_acquire);
    return r ? *r : gDisk;
}

}  // namespace ob
