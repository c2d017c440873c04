/*
 * Runs the host through a shell and gives tests the means to judge what it printed. runHost builds
 * one command line, reads the pipe to its end and returns the text, which inOrder and countOf then
 * search. linkBundledContent works on the file system alone and prepares a resource root out of
 * symbolic links.
 */
#include "support/HostProcess.h"

#include <cstdio>
#include <filesystem>

namespace {
// Inside single quotes the shell leaves everything as it is except the quote itself, so that one
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

std::string runHost(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment,
                    const std::string& workingDirectory) {
    // env takes its options first, then the NAME=value pairs, then the program, so the pieces must
    // be appended in this order.
    std::string command = "env";
    if (!workingDirectory.empty()) command += " --chdir=" + quoted(workingDirectory);
    for (const std::string& variable : environment) command += " " + quoted(variable);
    command += " " + quoted(PC_HOST_PATH) + " --resources " + quoted(PC_SOURCE_DIR "/Resources");
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
    return output;
}

::testing::AssertionResult inOrder(const std::string& output,
                                   const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        from = output.find(line, from);
        if (from == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: " << line << "\n"
                                                 << output.substr(0, 8000);
        // Searching on from behind the match makes two equal expected lines need two occurrences.
        from += line.size();
    }
    return ::testing::AssertionSuccess();
}

size_t countOf(const std::string& output, const std::string& text) {
    size_t count = 0;
    // Stepping by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

void linkBundledContent(const std::string& dir) {
    namespace fs = std::filesystem;
    // Absolute, because a relative link target would be resolved from the folder holding the link.
    const fs::path bundled = fs::absolute(PC_SOURCE_DIR "/Resources");
    fs::create_directories(fs::path(dir) / "map");
    for (const auto& entry : fs::directory_iterator(bundled)) {
        if (entry.path().filename() == "map") continue;
        const fs::path link = fs::path(dir) / entry.path().filename();
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), link);
        else
            fs::create_symlink(entry.path(), link);
    }
    for (const auto& entry : fs::directory_iterator(bundled / "map"))
        fs::create_symlink(entry.path(), fs::path(dir) / "map" / entry.path().filename());
}
