/*
 * Reads a whole file within a byte limit, and replaces a file by writing a temporary one beside it
 * and renaming that. Fd owns each descriptor, so early returns close it, and the fail helpers
 * store the reason and return false for the caller to pass on. followLinks picks the real target
 * first, so the temporary file and the rename both work in the target's own directory.
 */
#include "platform/engine/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Linux gives up on a chain this long (ELOOP) too.
constexpr int kMostLinks = 40;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, to see the error a delayed write reports at close.
    bool close() {
        // Forgotten before closing, so the destructor does not close the number again; by then it
        // could belong to another open file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped; a
        // signal before any byte was written just repeats the call.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

bool fail(std::string* why, int* error, int err, std::string text) {
    if (error) *error = err;
    return fail(why, std::move(text));
}

}  // namespace

std::string byteCount(size_t bytes) {
    // A larger unit is used only when it divides evenly: 1048576 gives "1 MB", 1572864 gives "1536
    // KB" and 1500 stays "1500 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return format("%zu MB", bytes >> 20);
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return format("%zu KB", bytes >> 10);
    return format("%zu bytes", bytes);
}

std::string tooLargeFor(size_t limit) { return "larger than " + byteCount(limit); }

std::optional<std::string> readFileLimited(const std::string& path, size_t limit, std::string* why) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(why, errno == ENOENT ? "no such file" : std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks concern the very file that is
    // read below.
    if (::fstat(fd.get(), &st) != 0) {
        fail(why, std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(why, "it is a directory");
        return std::nullopt;
    }
    const std::string tooLarge = tooLargeFor(limit);
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) {
        fail(why, tooLarge);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(why, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        // The size check above does not cover pipes, devices or a file that grows meanwhile. text
        // never exceeds limit, so the subtraction cannot wrap: with a limit of 100000 and 65536
        // bytes read, a further 34464 still fit.
        if (static_cast<size_t>(n) > limit - text.size()) {
            fail(why, tooLarge);
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::string followLinks(const std::string& path) {
    fs::path at = path;
    for (int i = 0; i < kMostLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) break;
        // A relative target counts from the link's own directory: saves/a pointing to b leads to
        // saves/b.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

std::string temporaryFileFor(const std::string& path) { return followLinks(path) + ".tmp"; }

bool replaceFile(const std::string& path, std::string_view bytes, bool durable, std::string* why,
                 int* error) {
    const std::string target = followLinks(path);
    // Kept in the target's directory because rename cannot cross file systems.
    const std::string tmp = target + ".tmp";
    // Left by a run that stopped half-way, or put there: removed, never written through.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
        return fail(why, error, errno,
                    format("cannot remove the old %s: %s", tmp.c_str(), std::strerror(errno)));
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return fail(why, error, errno, format("cannot create %s: %s", tmp.c_str(), std::strerror(errno)));
    bool ok = writeAll(fd.get(), bytes.data(), bytes.size());
    // Saved at once, since later calls may overwrite errno; it means something only when ok is
    // false. The steps below change it only while ok still holds, so the first failure is the one
    // reported.
    int err = errno;
    if (ok && durable && ::fsync(fd.get()) != 0) {
        ok = false;
        err = errno;
    }
    if (!fd.close() && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why, error, err, format("writing %s failed: %s", tmp.c_str(), std::strerror(err)));
    }
    // Comes after the sync and the close, so the name never moves to data whose writing has
    // reported an error.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail(why, error, err, format("cannot replace %s: %s", target.c_str(), std::strerror(err)));
    }
    if (!durable) return true;
    // Makes the rename itself durable.
    std::string dir = fs::path(target).parent_path().string();
    // A bare file name has no parent path, and open would fail on an empty one.
    if (dir.empty()) dir = ".";
    Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot sync a directory (EINVAL); the rename is done anyway.
    if (dfd.get() >= 0 && ::fsync(dfd.get()) != 0 && errno != EINVAL)
        return fail(why, error, errno, format("cannot sync %s: %s", dir.c_str(), std::strerror(errno)));
    return true;
}

}  // namespace engine
