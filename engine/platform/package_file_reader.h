#pragma once
// The loaders' file reader over SDL's file interface. A path the file system knows is read as a plain
// file (a folder, device or pipe refused unread); one it does not know is asked of SDL, which on Android
// finds the files of the app package's assets/ folder by relative path and reads them in place, so the
// package is never copied out. Elsewhere SDL finds nothing more and the file system's reason stands.
#include "engine/core/file_reader.h"

namespace ob {

/// The reader to hand to setFileReader(); lives for the whole process. Any thread (on Android SDL
/// attaches a reading worker thread to the Java VM itself).
const FileReader& packageFileReader();

}  // namespace ob
