/*
 * Looks files up in the search paths and the resource root, reads them whole or up to a limit, and
 * writes them by way of a temporary file renamed into place. Reads take a name and go through
 * `fullPathForFilename`; writes, removals and renames take a path as given, with no lookup. The
 * writable directory is worked out on first request and then kept, and its first use also clears
 * temporary files left by interrupted writes. Failures come back as false, an empty value or -1.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<FileUtils>& instance() {
    static std::unique_ptr<FileUtils> fu;
    return fu;
}

// The file's bytes, at most `limit` of them, straight into `out`: in one read when the size
// holds; a file that grows meanwhile is read to its end (or the limit) all the same.
template <typename Bytes>
bool readInto(const std::string& full, size_t limit, Bytes& out) {
    if (full.empty()) return false;
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A size of 0, or one that cannot be read, is no reason to stop: the loop below still reads
    // until the end of the file.
    size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    // The spare byte lets the end of the file show without growing the buffer: for 10 bytes the
    // buffer is 11, the first read gets 10 and the second asks for 1 and gets 0. Comparing with
    // `limit` first also keeps `size + 1` from overflowing.
    out.resize(size < limit ? size + 1 : limit);
    size_t have = 0;
    bool ok = true;
    while (have < limit) {
        // Reached only when the file holds more than its reported size. The buffer has at least
        // one byte here, so doubling always makes room, up to the limit.
        if (have == out.size()) out.resize(std::min(limit, out.size() * 2));
        ssize_t got = ::read(fd, &out[have], out.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        have += size_t(got);
    }
    ::close(fd);
    // Cuts off the unused tail, or drops a partial read after an error.
    out.resize(ok ? have : 0);
    return ok;
}

// The name must be longer than the suffix: a file called exactly like the suffix does not count.
bool endsWithTemporarySuffix(const std::string& name) {
    const std::string suffix = FileUtils::TEMPORARY_SUFFIX;
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// With the default level it covers `dir` and its direct subfolders, which are visited with level 0
// and so go no deeper. Files are collected first and removed afterwards, so the directory does not
// change while it is being listed.
void removeLeftoverTemporaryFiles(const std::string& dir, int levels = 1) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> leftovers, folders;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::error_code kindError;
        // Links are skipped, so the cleanup does not follow one into a folder elsewhere.
        if (entry.is_symlink(kindError)) continue;
        if (entry.is_directory(kindError))
            folders.push_back(entry.path());
        else if (entry.is_regular_file(kindError) &&
                 endsWithTemporarySuffix(entry.path().filename().string()))
            leftovers.push_back(entry.path());
    }
    for (const fs::path& file : leftovers) {
        std::error_code removeError;
        if (fs::remove(file, removeError)) logInfo("removed the leftover %s", file.c_str());
    }
    if (levels > 0)
        for (const fs::path& folder : folders) removeLeftoverTemporaryFiles(folder.string(), 0);
}

// `stat` follows links, so a link to a regular file counts; a directory does not.
bool regularFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `write` may accept only part of the bytes, so the loop carries on from where it stopped, and
// retries when a signal interrupts it.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The directory made absolute against the working directory, without "." or ".." parts.
std::string absoluteDirectory(const std::string& dir) {
    // An empty or already absolute path comes back exactly as given.
    if (dir.empty() || dir[0] == '/') return dir;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

// Renames without ever replacing `to`; false with errno EEXIST when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag or the call is not supported. Any other error returns
    // with `errno` untouched, because `keepAside` reads it to tell a taken name from a real
    // failure.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Makes a rename inside the directory last through a power loss. It is best effort: a failure is
// not reported. An empty name means the working directory.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

// Puts exactly one slash at the joint: "a/" and "/b" give "a/b". An empty side adds no slash, so a
// relative path stays relative.
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    bool slashA = a.back() == '/', slashB = b.front() == '/';
    if (slashA && slashB) return a + b.substr(1);
    if (slashA || slashB) return a + b;
    return a + "/" + b;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives an empty string.
std::string directoryOf(const std::string& path) {
    auto pos = path.find_last_of('/');
    if (pos == std::string::npos) return "";
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

FileUtils* FileUtils::getInstance() {
    if (!instance()) instance() = std::make_unique<FileUtils>();
    return instance().get();
}

void FileUtils::resetForTest() {
    instance().reset();
}

void FileUtils::setResourceRoot(const std::string& dir) {
    // Kept absolute: a full path handed back by a lookup must not resolve again against the root.
    std::error_code ec;
    std::filesystem::path absolute =
        dir.empty() ? std::filesystem::path() : std::filesystem::absolute(dir, ec);
    // If the path cannot be made absolute, it is kept as given.
    _root = ec || dir.empty() ? dir : absolute.lexically_normal().string();
    // Normalizing keeps a trailing slash, so "/res/" becomes "/res" here; a root of "/" alone is
    // left whole.
    if (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
}

// An empty result tells the lookup to skip this path. Absolute paths are returned before the check
// on the resource tree.
std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (isAbsolutePath(path)) return path;
    // A relative search path stays inside the resource tree: one that climbs out of it (a
    // "../../x" meant for another layout of folders) is not searched, so nothing beside the
    // tree can stand in for the bundled files.
    namespace fs = std::filesystem;
    const fs::path root = _root.empty() ? fs::path(".") : fs::path(_root);
    // This compares text only and follows no links. With the root "/res", "a/../fonts" becomes
    // "fonts" and is accepted, while "../x" becomes "/x", which is "../x" relative to the root and
    // is refused.
    const fs::path inside = (root / path).lexically_normal().lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") return "";
    return joinPath(_root, inside.string());
}

// Search paths are tried in order and the first regular file wins; the resource root comes last.
// The disk is asked on each call, so a file added later is found.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return regularFileExists(filename) ? filename : "";
    for (const std::string& dir : _searchPaths) {
        std::string resolved = resolveSearchPath(dir);
        if (resolved.empty()) continue;
        std::string candidate = joinPath(resolved, filename);
        if (regularFileExists(candidate)) return candidate;
    }
    std::string candidate = joinPath(_root.empty() ? "." : _root, filename);
    return regularFileExists(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

// Looks only under the resource root; the search paths play no part.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    std::string full = isAbsolutePath(path) ? path : joinPath(_root, path);
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::readFile(const std::string& filename, std::string& out) const {
    return readInto(fullPathForFilename(filename), SIZE_MAX, out);
}

// A missing file and an empty one both give an empty string; `readFile` tells them apart.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string out;
    readFile(filename, out);
    return out;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    return getDataFromFile(filename, SIZE_MAX);
}

// A longer file is cut to its first `maxBytes` bytes, which does not count as a failure.
Data FileUtils::getDataFromFile(const std::string& filename, size_t maxBytes) const {
    Data out;
    if (!readInto(fullPathForFilename(filename), maxBytes, out)) out.clear();
    return out;
}

std::string FileUtils::getWritablePath() const {
    // A path set earlier wins. Otherwise the order is the dedicated environment variable, then a
    // folder under XDG_DATA_HOME, then one under ".local/share" in HOME, or in /tmp when HOME is
    // not set.
    if (_writablePath.empty()) {
        const char* env = std::getenv("PEBBLECREST_WRITABLE_DIR");
        if (env && *env) {
            _writablePath = env;
        } else {
            const char* home = std::getenv("XDG_DATA_HOME");
            std::string base =
                home && *home
                    ? home
                    : joinPath(std::getenv("HOME") ? std::getenv("HOME") : "/tmp", ".local/share");
            _writablePath = joinPath(base, "pebblecrest");
        }
        _writablePath = absoluteDirectory(_writablePath);
    }
    // Callers can append a file name directly to the result.
    if (_writablePath.back() != '/') _writablePath += '/';
    // Repeated on each call, so a directory deleted meanwhile is made again.
    const_cast<FileUtils*>(this)->createDirectory(_writablePath);
    // Done once per path, as a temporary file seen later could belong to a write still under way.
    if (!_writableTidied) {
        _writableTidied = true;
        removeLeftoverTemporaryFiles(_writablePath);
    }
    return _writablePath;
}

// The directory is created and tidied only at the next `getWritablePath`. An empty `dir` brings
// back the choice from the environment.
void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = absoluteDirectory(dir);
    _writableTidied = false;
}

// Creates each missing level in turn: "/a/b" makes "/a", then "/a/b". Levels that exist are passed
// over.
bool FileUtils::createDirectory(const std::string& path) {
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        // Doubled slashes and the leading one yield empty parts.
        if (part.empty()) continue;
        partial = joinPath(partial, part);
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The temporary file lies beside the destination, so the rename stays within one directory and
// swaps the content in one step: a reader sees the old file or the complete new one. If the
// directory cannot be created, opening the temporary file fails and reports it.
bool FileUtils::writeAtomically(const char* bytes, size_t size, const std::string& fullPath) {
    std::string dir = directoryOf(fullPath);
    if (!dir.empty()) createDirectory(dir);
    std::string temp = fullPath + TEMPORARY_SUFFIX;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        logError("cannot open a temporary file for %s", fullPath.c_str());
        return false;
    }
    // A negative `_crashAfterBytes` turns the simulation off. Otherwise `_writesBeforeCrash`
    // writes go through first: with 2, the third one stops partway.
    if (_crashAfterBytes >= 0 && _writesBeforeCrash > 0) {
        --_writesBeforeCrash;
    } else if (_crashAfterBytes >= 0) {
        // The simulated crash: part of the bytes reach the temporary file, nothing is renamed.
        size_t part = std::min(size, static_cast<size_t>(_crashAfterBytes));
        writeAll(fd, bytes, part);
        ::close(fd);
        return false;
    }
    // The bytes are synced before the rename, so after a power loss the final name does not point
    // to content that never reached the disk.
    bool ok = writeAll(fd, bytes, size) && (!_syncToDisk || ::fsync(fd) == 0);
    // `close` stands first so that it runs even when the write has failed; its own error counts as
    // well.
    ok = ::close(fd) == 0 && ok;
    // On failure the temporary file is removed and the old file stays as it was.
    if (!ok || ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        logError("cannot write %s", fullPath.c_str());
        return false;
    }
    if (_syncToDisk) syncDirectory(dir);
    return true;
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) {
    return writeAtomically(content.data(), content.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    return writeAtomically(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) {
    return ::unlink(fullPath.c_str()) == 0;
}

// Replaces an existing `to`, unlike `keepAside`.
bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the file to the first free name and returns that name: "save.bak", then "save.bak2",
// "save.bak3". An empty string means that the file was not moved.
std::string FileUtils::keepAside(const std::string& fullPath) {
    if (_keepAsideFails) return "";
    const std::string base = fullPath + ".bak";
    for (int n = 1; n < 100000; ++n) {
        std::string backup = n == 1 ? base : base + std::to_string(n);
        if (renameNoReplace(fullPath, backup)) {
            if (_syncToDisk) syncDirectory(directoryOf(fullPath));
            return backup;
        }
        // Only a taken name is worth another number; an error such as a missing source would
        // repeat for each.
        if (errno != EEXIST) break;
    }
    return "";
}

long FileUtils::getFileSize(const std::string& fullPath) const {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

}  // namespace engine
