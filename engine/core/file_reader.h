#pragma once
// How the data loaders read a file whole: from the file system on desktops, and on a phone from the app
// package in place, through the platform's reader (engine/platform installs SDL's). Every YAML file of
// the assets folder is read through fileReader(), so a package's assets are never copied out first.
#include <cstddef>
#include <string>

namespace ob {

enum class FileReadStatus {
    Ok,
    NotAFile,  ///< a folder, a device or a pipe: refused without reading it
    TooLarge,  ///< over the caller's limit; `size` says how large
    Failed,    ///< missing or unreadable; `reason` says why (the system's words)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Failed;
    std::size_t size = 0;  ///< bytes read, or the size found when TooLarge
    std::string reason;
};

class FileReader {
public:
    virtual ~FileReader() = default;
    /// Whether `path` names a regular file this reader can read. Any thread.
    virtual bool isFile(const std::string& path) const = 0;
    /// The whole of `path` into `out` (emptied first), at most `maxBytes` of it. Any thread.
    virtual FileRead read(const std::string& path, std::string& out, std::size_t maxBytes) const = 0;
};

/// Plain files through the C library: a folder, device or pipe is refused before it is opened (a pipe
/// blocks, /dev/zero never ends), and a file that grows while read stops at the limit.
const FileReader& diskFileReader();

/// The reader the loaders use: diskFileReader() until another is set. Set it at start-up, before any
/// load runs (loaders read on worker threads); `reader` must outlive its use, null goes back to the disk.
void setFileReader(const FileReader* reader);
const FileReader& fileReader();

}  // namespace ob
