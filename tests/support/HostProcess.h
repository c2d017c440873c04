#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the desktop host on the bundled content, with `environment` ("NAME=value") added to its
// own, in `workingDirectory` (when given), and answers what it printed (standard output and
// errors).
std::string runHost(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {},
                    const std::string& workingDirectory = "");

// Whether the lines appear in the output in this order; a failure names the first one missing,
// or out of order, and shows the start of the output.
::testing::AssertionResult inOrder(const std::string& output,
                                   const std::vector<std::string>& lines);

// How often `text` appears in the output.
size_t countOf(const std::string& output, const std::string& text);

// Lays out `dir` as a resource root holding the bundled content for the host: every bundled
// folder is linked, but for "map", a folder of its own whose level files are linked one by one,
// so that sketched levels can be written beside the shipped ones.
void linkBundledContent(const std::string& dir);
