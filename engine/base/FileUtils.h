#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

using Data = std::vector<uint8_t>;

// Resource lookup and the writable directory.
// Lookup: an absolute path is taken as it is; a relative one is tried under each search path in
// order, then under the resource root itself, which is always searched last. Relative search
// paths resolve against the resource root and must stay inside it: one whose ".." parts lead
// out of the root is skipped. An absolute search path is searched as given.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void resetForTest();  // forget search paths, root and writable directory

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }
    void setSearchPaths(const std::vector<std::string>& paths);  // replaces the list
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    std::string fullPathForFilename(const std::string& filename) const;  // "" when not found
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    std::string getStringFromFile(const std::string& filename) const;  // "" when missing
    Data getDataFromFile(const std::string& filename) const;           // empty when missing
    // The first `maxBytes` bytes of the file (all of a shorter one); empty when missing.
    Data getDataFromFile(const std::string& filename, size_t maxBytes) const;
    bool readFile(const std::string& filename, std::string& out) const;  // false when missing

    // The writable directory, always absolute and ending in "/"; created on first use. A
    // relative directory (given here or in the environment) is taken from the working directory
    // at the moment it is first set or read, and kept as that absolute path, so files written
    // there are read back from the same place whatever the resource root. The first use also
    // removes what interrupted saves left behind: files ending in `TEMPORARY_SUFFIX` in the
    // directory and in its folders one level down.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    static constexpr const char* TEMPORARY_SUFFIX = ".tmp";

    // Every save goes through these: a temporary file in the same directory, flushed to disk,
    // renamed over the old file, then the directory flushed. A crash at any point leaves the
    // old file or the new one, never a mix.
    bool writeStringToFile(const std::string& content, const std::string& fullPath);
    bool writeDataToFile(const Data& data, const std::string& fullPath);
    bool removeFile(const std::string& fullPath);
    bool renameFile(const std::string& from, const std::string& to);
    // Moves a file that cannot be read out of the way, to the first free name of
    // `fullPath` + ".bak", ".bak2", ".bak3" and so on: a copy kept aside earlier is never
    // replaced. The name it now has, or "" when it could not be moved (it then stays as it is).
    std::string keepAside(const std::string& fullPath);
    bool createDirectory(const std::string& path);
    long getFileSize(const std::string& fullPath) const;  // -1 when missing

    // Test hook: after `writesFirst` more atomic writes succeed, the next ones stop after `bytes`
    // bytes of the temporary file, as if the process died there (the old file stays, a partial
    // temporary file is left behind). A negative `bytes` ends the simulation.
    void simulateCrashDuringWrite(long bytes, int writesFirst = 0) {
        _crashAfterBytes = bytes;
        _writesBeforeCrash = writesFirst;
    }

    // Test hook: keeping a file aside fails from now on (as where the folder takes no new
    // names), until called with false.
    void simulateKeepAsideFailure(bool on) { _keepAsideFails = on; }

    // Fuzzing hook: writes stay atomic (temporary file, then rename) but are not flushed to
    // disk, which would make every write take milliseconds.
    void setSyncToDiskForFuzzing(bool on) { _syncToDisk = on; }

private:
    bool writeAtomically(const char* bytes, size_t size, const std::string& fullPath);
    std::string resolveSearchPath(const std::string& path) const;

    std::string _root;
    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;
    mutable bool _writableTidied = false;
    long _crashAfterBytes = -1;
    int _writesBeforeCrash = 0;
    bool _syncToDisk = true;
    bool _keepAsideFails = false;
};

// Joins two path parts with exactly one "/".
std::string joinPath(const std::string& a, const std::string& b);
std::string directoryOf(const std::string& path);  // "" for a bare name; keeps no trailing "/"

}  // namespace engine
