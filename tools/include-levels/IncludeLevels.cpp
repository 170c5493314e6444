/*
 * Turns a Markdown table of folders and levels into a map, then holds the quoted includes of the
 * product's sources against it. Both sides meet in a folder key such as "app/cat": readLevels
 * takes it from the table, checkIncludes cuts it out of file names and include paths, so the two
 * spellings must agree exactly. A bad row or include does not end the work; it becomes one line of
 * text in a list, and the next is tried.
 */
#include "tools/include-levels/IncludeLevels.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace zovaz::levels {

namespace fs = std::filesystem;

namespace {

// The checked trees, and the trees beside the product that it must not include.
const std::set<std::string> kProductTrees{"app", "platform"};
// Includes from these trees get a fault of their own. A tree in neither set is passed over as
// foreign, so a new top-level folder of ours goes unchecked until it is added to one of them.
const std::set<std::string> kOutsideTrees{"tests", "tools", "bench", "widget", "server"};

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    // A blank string has to leave here: substr(npos) would throw std::out_of_range.
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// "| `app/cat` | 3 |" gives "`app/cat`" and "3". A line that does not begin with a pipe gives no
// cells, which readLevels takes as "not a table row".
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string t = trim(row);
    if (t.empty() || t.front() != '|')
        return out;
    t = t.substr(1);
    if (!t.empty() && t.back() == '|')
        t.pop_back();
    std::stringstream ss(t);
    std::string cell;
    while (std::getline(ss, cell, '|'))
        out.push_back(trim(cell));
    return out;
}

// "app/cat" for "app/cat/CatBrain.h"; empty when the path has no folder.
std::string folderOf(const std::string& path) {
    // Only the first two parts count: "app/cat/sub/X.h" also gives "app/cat", and "app/main.cpp"
    // gives "app".
    const auto a = path.find('/');
    if (a == std::string::npos)
        return {};
    const auto b = path.find('/', a + 1);
    if (b == std::string::npos)
        return path.substr(0, a);
    return path.substr(0, b);
}

// Without a slash, find gives npos and the whole path comes back.
std::string treeOf(const std::string& path) { return path.substr(0, path.find('/')); }

} // namespace

// One pass over the file: find the heading, take the first table row as the header, then read rows
// until the table ends. A faulty row is reported and skipped, so the map may be incomplete when
// `faults` has grown.
Levels readLevels(const fs::path& markdown, std::vector<std::string>& faults) {
    Levels levels;
    std::ifstream in(markdown);
    if (!in) {
        faults.push_back(markdown.string() + ": cannot be read");
        return levels;
    }
    std::string line;
    bool inSection = false;
    int levelColumn = -1, folderColumn = -1;
    bool inTable = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Matches at the start of the line only. "### " does not match, so a smaller heading
        // before the table does not close the section.
        if (line.rfind("## ", 0) == 0) {
            if (inSection)
                break;
            inSection = trim(line.substr(3)) == "Module levels";
            continue;
        }
        if (!inSection)
            continue;
        const std::vector<std::string> row = cells(line);
        // Prose between the heading and the table is skipped, but after the table the first line
        // that is no row ends the reading, so a second table is never read.
        if (row.empty()) {
            if (inTable)
                break;
            continue;
        }
        if (!inTable) {
            // Columns are found by their exact names and may stand in any order among others. A
            // missing one stays at -1, and the data rows are then reported.
            for (int i = 0; i < int(row.size()); ++i) {
                if (row[i] == "level")
                    levelColumn = i;
                if (row[i] == "folder")
                    folderColumn = i;
            }
            inTable = true;
            continue;
        }
        if (row.front().find_first_not_of("-: ") == std::string::npos)
            continue; // the rule under the header
        const int needed = std::max(levelColumn, folderColumn);
        if (levelColumn < 0 || folderColumn < 0 || int(row.size()) <= needed) {
            faults.push_back(markdown.string() + ":" + std::to_string(lineNo) + ": a row without a level and a folder");
            continue;
        }
        std::string folder = row[folderColumn];
        // The backticks must go, or the key would not equal what folderOf returns.
        folder.erase(std::remove(folder.begin(), folder.end(), '`'), folder.end());
        int level = 0;
        try {
            size_t used = 0;
            level = std::stoi(row[levelColumn], &used);
            // stoi reads "2b" as 2 and stops after one character; comparing the lengths turns that
            // into a failure too. Its own exceptions, for no number or one too large, land in the
            // same catch.
            if (used != row[levelColumn].size())
                throw std::invalid_argument("level");
        } catch (const std::exception&) {
            faults.push_back(markdown.string() + ":" + std::to_string(lineNo) + ": \"" + row[levelColumn] + "\" is not a level");
            continue;
        }
        // emplace keeps the entry already there, so the first level listed stands.
        if (!levels.emplace(folder, level).second)
            faults.push_back(markdown.string() + ":" + std::to_string(lineNo) + ": " + folder + " is listed twice");
    }
    // `faults` is the caller's list: this message appears only if it is still empty, as with a
    // missing heading or a header without rows.
    if (levels.empty() && faults.empty())
        faults.push_back(markdown.string() + ": no table under \"## Module levels\"");
    return levels;
}

std::vector<std::string> checkIncludes(const fs::path& root, const Levels& levels) {
    std::vector<std::string> faults;
    std::set<std::string> unlisted;
    // Sees the quoted form only, and each line by itself, so an include under a false #if counts
    // as well.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<fs::path> files;
    for (const std::string& tree : kProductTrees) {
        // The directory iterator would throw on a folder that does not exist.
        if (!fs::is_directory(root / tree))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).generic_string();
        const std::string from = folderOf(name);
        const auto fromLevel = levels.find(from);
        if (fromLevel == levels.end()) {
            // One message for each folder, naming its first file in sorted order, though all its
            // files are skipped.
            if (unlisted.insert(from).second)
                faults.push_back(name + ": its folder " + from + " has no row in the levels table");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string target = m[1];
            const std::string to = folderOf(target);
            const std::string where = name + ":" + std::to_string(lineNo) + ": includes " + target;
            // An include without a folder, such as "OverlayStage.h", is taken as a neighbour.
            if (to.empty() || to == from)
                continue;
            const std::string tree = treeOf(target);
            if (kOutsideTrees.count(tree)) {
                faults.push_back(where + ": product code includes nothing from " + tree + "/");
                continue;
            }
            if (!kProductTrees.count(tree))
                continue; // generated or third-party headers
            const auto toLevel = levels.find(to);
            if (toLevel == levels.end()) {
                faults.push_back(where + ": " + to + " has no row in the levels table");
                continue;
            }
            // Equal levels are refused too: from level 2 only 1 and below may be included. As each
            // step goes strictly down, listed folders cannot include each other in a circle.
            if (toLevel->second >= fromLevel->second)
                faults.push_back(where + ": " + from + " (level " + std::to_string(fromLevel->second) +
                                 ") may include only folders on lower levels, and " + to + " is on level " +
                                 std::to_string(toLevel->second));
        }
    }
    return faults;
}

} // namespace zovaz::levels
