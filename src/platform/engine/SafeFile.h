#pragma once
// Reading and writing files that come from outside or hold the player's data. Reads stop at
// a size limit (a device or a runaway file never fills memory); writes go to a temporary
// file that is created anew, never through a link someone left there, and then replace
// the old file in one rename, so a crash leaves the old file or the new one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file, or nullopt with `why` ("no such file", "larger than 1 MB", ...) set.
// Devices and pipes are read up to the limit too; a directory is refused.
std::optional<std::string> readFileLimited(const std::string& path, size_t limit, std::string* why = nullptr);

// "1 MB", "16 KB", "200 bytes": a limit as the player reads it.
std::string byteCount(size_t bytes);
// The `why` of readFileLimited for a file over `limit`: "larger than 1 MB".
std::string tooLargeFor(size_t limit);

// The path a chain of symbolic links ends at (the path itself when it is none); a link that
// points at nothing yet still gives the place it points to.
std::string followLinks(const std::string& path);

// Replaces `path` with `bytes`: writes `path`.tmp exclusively (O_EXCL|O_NOFOLLOW; a stale
// temporary file left by a crash is removed first, a link in its place is removed, never
// followed), syncs it when `durable`, renames it over `path` and syncs the directory. When
// `path` is a symbolic link, its target is replaced and the link stays. False with `why`
// when anything failed (and the errno behind it in `error`); the old file is then as it was.
bool replaceFile(const std::string& path, std::string_view bytes, bool durable, std::string* why = nullptr,
                 int* error = nullptr);

// The temporary file replaceFile writes for `path`.
std::string temporaryFileFor(const std::string& path);

}  // namespace engine
