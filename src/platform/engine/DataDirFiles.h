#pragma once
// The files of the data directory that only the game itself writes: the progress record,
// the GL program cache and their temporary files. A path from the command line (a dump,
// a screenshot, an input script) must never be one of them, whatever way it is spelled:
// through links, "..", another name of the same file.
#include <string>

namespace engine {

inline constexpr const char* kProgramCacheName = "gl-programs.bin";

// The data dir's own file that `path` is (its full name), or "" when it is none of them.
// Compares resolved paths, and for files that exist their device and inode.
std::string dataDirFileAt(const std::string& path, const std::string& dataDir);

}  // namespace engine
