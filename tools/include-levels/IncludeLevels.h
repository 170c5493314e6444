#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zovaz::levels {

// The module levels of app/ and platform/: each folder ("app/cat") and its
// level. A source file may include headers of its own folder and of folders on
// lower levels, nothing else of ours: no folder on its own or a higher level,
// and nothing from the tests, tools, benchmarks or programs beside the product.
using Levels = std::map<std::string, int>;

// Reads the levels table that follows the heading "## Module levels" in a
// Markdown file: a table whose header names the columns "level" and "folder"
// (the folder in backticks). Problems with the table go to `faults`.
Levels readLevels(const std::filesystem::path& markdown, std::vector<std::string>& faults);

// Every include in the sources (.h, .cpp) under root/app and root/platform
// that breaks the levels, as "file:line: message", and every source folder the
// table leaves out. Empty when all is well.
std::vector<std::string> checkIncludes(const std::filesystem::path& root, const Levels& levels);

} // namespace zovaz::levels
