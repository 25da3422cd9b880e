/*
 * Reads, replaces and tidies files through POSIX calls, reporting trouble as text rather than by
 * throwing its own errors. The three public readers share one loop that enforces the size cap. A
 * replacement goes through a temporary named after the path and the process id, and the clean-up
 * recognises leftovers by that same name, so the two must agree on its form.
 */
#include "engine/services/DataFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace hv::DataFile {

namespace {
std::string errnoText() { return std::strerror(errno); }

// The folder part of a path: "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the
// result can always be opened as a folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryOf(const std::string& path, long pid) { return path + ".tmp" + std::to_string(pid); }

// Whole-file reading into a byte or character container, within maxBytes.
template <class Container>
ReadStatus readInto(const std::string& path, std::size_t maxBytes, Container& out, std::string& error) {
    out.clear();
    // Opened without waiting, so a pipe with no writer reads as empty instead of hanging.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a path that does not exist counts as Missing; a file that is there but may not be
        // opened is Failed.
        const int e = errno;
        error = std::strerror(e);
        return e == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            error = "is a folder";
            return ReadStatus::Folder;
        }
        // Refuses an oversized regular file before reading any of it. Pipes and devices have no
        // useful size here, so the loop below does the counting for them.
        if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
            ::close(fd);
            error = "is " + sizeText(static_cast<std::size_t>(st.st_size)) + ", more than the " + sizeText(maxBytes) +
                    " it may be";
            return ReadStatus::TooLarge;
        }
    }
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText();
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        // out.size() never passes maxBytes, so the subtraction cannot wrap. With a cap of 100000,
        // a first read of 65536 leaves room for 34464; a larger second read empties out and ends
        // as TooLarge.
        if (static_cast<std::size_t>(n) > maxBytes - out.size()) {
            ::close(fd);
            out.clear();
            error = "gives more than the " + sizeText(maxBytes) + " it may be";
            return ReadStatus::TooLarge;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return ReadStatus::Ok;
}
}  // namespace

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ReadStatus readLimited(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                       std::string& error) {
    return readInto(path, maxBytes, out, error);
}

ReadStatus readText(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    return readInto(path, maxBytes, out, error);
}

bool read(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    return readInto(path, kNoLimit, out, error) == ReadStatus::Ok;
}

// The order is what protects the old file: write everything, fsync, close, and only then rename.
// Until the rename succeeds path keeps its old bytes, and a failure before that removes the
// temporary.
bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error, int* code) {
    std::string tmp = temporaryOf(path, ::getpid());
    auto failed = [&](bool created) {
        // errno is taken first because the unlink below may change it.
        const int e = errno;
        error = std::strerror(e);
        if (code) *code = e;
        if (created) ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed(false);
    size_t done = 0;
    // write may take only part of the bytes, so the loop goes on from done until all are out.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            // close may overwrite errno, and failed() reads it, so the write's own reason is put
            // back.
            errno = e;
            return failed(true);
        }
        done += static_cast<size_t>(n);
    }
    // Without this, a power cut after the rename could leave the new name on a file whose bytes
    // never reached the disk.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return failed(true);
    }
    // Some file systems report a late write error only at close, so this result counts as well.
    if (::close(fd) != 0) return failed(true);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return failed(true);
    // Syncing the folder makes the rename itself last through a power cut. It is done as far as
    // possible: the new file is already in place, so a failure here is not reported.
    int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int removeStaleTemporaries(const std::string& path) {
    const std::string prefix = nameOf(path) + ".tmp";
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir) return 0;
    // Names are gathered first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<long> stale;
    while (const dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (!name.starts_with(prefix)) continue;
        std::string_view digits = name.substr(prefix.size());
        long pid = 0;
        // A suffix such as "12x" stops short of the end and is passed over. A leading zero is
        // refused too, since temporaryOf would write ".tmp7" and never ".tmp07".
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // Only our own name: the process id in plain digits, nothing before or after it.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || digits[0] == '0' || pid <= 0)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user. This process's own id counts as stale, as an earlier process may
        // have had it, so do not call this while a replace of the same path is under way.
        const bool running = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!running) stale.push_back(pid);
    }
    ::closedir(dir);
    int removed = 0;
    for (long pid : stale) {
        const std::string tmp = temporaryOf(path, pid);
        struct stat st {};
        // lstat looks at a link itself, and unlink removes the link and not what it points to.
        // Folders and other kinds of entry stay.
        if (::lstat(tmp.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlink(tmp.c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::string moveAside(const std::string& path, const std::string& why, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + "." + why + "-" + stamp;
    std::string target = base;
    // rename would silently overwrite an existing file, so a taken name gets "-1", then "-2" and
    // so on until one is free.
    for (int i = 1; exists(target); ++i) target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = errnoText();
        return "";
    }
    return target;
}

bool makeFolders(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false when the folder is already there, so the error code
    // decides and not the result.
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

std::string plainReason(int code) {
    switch (code) {
        case ENOSPC: return "disk full";
        case EDQUOT: return "disk quota reached";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "no permission to write there";
        case EIO: return "the disk failed";
        case EFBIG: return "the file grew too large";
        default: break;
    }
    // Other codes use the system's text with a small first letter, to match the phrases above.
    std::string text = std::strerror(code);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A larger unit is used only when it divides evenly: 655360 gives "640 KB", but 1536 gives "1536
// bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace hv::DataFile
