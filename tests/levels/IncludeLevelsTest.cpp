/*
 * Checks the tool that reads a table of folder levels from a Markdown file and reports includes
 * that break it. Tree builds a small source tree on disk, and its check() runs readLevels() and
 * then checkIncludes(), gathering the faults of both in one list. The tests add a file or replace
 * the table and compare the fault texts. The base tree has no faults, so whatever is reported
 * comes from the change a test made.
 */
#include "tools/include-levels/IncludeLevels.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace zovaz::levels;
namespace fs = std::filesystem;

namespace {

// Tables with the same first columns stand before and after the wanted one, so reading beyond the
// "Module levels" section would add app/notatable or app/after. Two folders share level 2 to test
// includes between equals.
const char* const kTable = R"(# Architecture

## Layers

| level | folder |
|---|---|
| 9 | `app/notatable` |

## Module levels

Some words.

| level | folder | holds | may include |
|---|---|---|---|
| 0 | `app/low` | records | nothing |
| 1 | `platform/core` | seams | level 0 |
| 2 | `app/high` | the model | levels 0-1 |
| 2 | `app/peer` | another | levels 0-1 |

## Next section

| level | folder |
|---|---|
| 7 | `app/after` |
)";

// A small tree with the table above and one file of each folder.
struct Tree {
    QTemporaryDir dir;
    // Built from dir, so it must be declared after it. The folder is deleted together with the
    // Tree.
    fs::path root{dir.path().toStdString()};

    Tree() {
        write("docs/ARCHITECTURE.md", kTable);
        write("app/low/Low.h", "#pragma once\n#include <vector>\n");
        write("platform/core/Seam.h", "#pragma once\n#include \"app/low/Low.h\"\n");
        // app/high/Other.h is not written: an include from the file's own folder is accepted, and
        // its target need not exist.
        write("app/high/High.h", "#pragma once\n#include \"platform/core/Seam.h\"\n#include \"app/high/Other.h\"\n");
        write("app/peer/Peer.h", "#pragma once\n");
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        // Opening the stream empties an existing file, so a test can replace the table. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // checker reads it.
        std::ofstream(root / name) << text;
    }
    std::vector<std::string> check() {
        std::vector<std::string> faults;
        const Levels levels = readLevels(root / "docs/ARCHITECTURE.md", faults);
        for (const std::string& f : checkIncludes(root, levels))
            faults.push_back(f);
        return faults;
    }
};

} // namespace

TEST(IncludeLevels, ReadsOnlyTheModuleLevelsTable) {
    Tree tree;
    std::vector<std::string> faults;
    const Levels levels = readLevels(tree.root / "docs/ARCHITECTURE.md", faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(levels, (Levels{{"app/low", 0}, {"platform/core", 1}, {"app/high", 2}, {"app/peer", 2}}));
    EXPECT_TRUE(tree.check().empty());
}

TEST(IncludeLevels, FindsEveryIncludeThatGoesTheWrongWay) {
    struct Case {
        const char* file;
        const char* text;
        const char* fault; // empty: no fault
    };
    // An include must go to a strictly lower level or stay in its own folder: app/high to app/peer
    // is a fault because both are on level 2. Names without a listed folder's path, such as "A.h",
    // and includes in angle brackets pass. The comment line in the third case shows that line
    // numbers count from 1 through the whole file. A folder without a row is a fault even when its
    // file includes nothing.
    const Case cases[] = {
        {"app/high/A.cpp", "#include \"app/low/Low.h\"\n#include \"platform/core/Seam.h\"\n", ""},
        {"app/high/A.cpp", "#include \"A.h\"\n#include \"generated/Version.h\"\n#include <QString>\n", ""},
        {"app/low/A.cpp", "// records\n#include \"app/high/High.h\"\n",
         "app/low/A.cpp:2: includes app/high/High.h: app/low (level 0) may include only folders on lower levels, and app/high is on level "
         "2"},
        {"platform/core/A.h", "  #  include \"app/high/High.h\"\n", "platform/core/A.h:1: includes app/high/High.h"},
        {"app/high/A.cpp", "#include \"app/peer/Peer.h\"\n", "app/high/A.cpp:1: includes app/peer/Peer.h: app/high (level 2)"},
        {"app/high/A.cpp", "#include \"tests/shell/FakeCat.h\"\n", "includes nothing from tests/"},
        {"app/high/A.cpp", "#include \"app/unknown/U.h\"\n", "app/unknown has no row in the levels table"},
        {"app/new/A.h", "#pragma once\n", "app/new/A.h: its folder app/new has no row in the levels table"},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, because several cases write the same file and a leftover
        // would change the count of faults.
        Tree tree;
        tree.write(c.file, c.text);
        const std::vector<std::string> faults = tree.check();
        if (*c.fault == '\0') {
            EXPECT_TRUE(faults.empty()) << c.file << ": " << (faults.empty() ? "" : faults.front());
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.file << " " << c.text;
            EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
        }
    }
}

TEST(IncludeLevels, ReportsABrokenTable) {
    struct Case {
        const char* table;
        const char* fault;
    };
    const Case cases[] = {
        {"# A\n", "no table under \"## Module levels\""},
        {"## Module levels\n\n| level | folder |\n|---|---|\n| 0 | `app/low` |\n| 1 | `app/low` |\n", "app/low is listed twice"},
        {"## Module levels\n\n| level | folder |\n|---|---|\n| low | `app/low` |\n", "\"low\" is not a level"},
    };
    for (const Case& c : cases) {
        Tree tree;
        tree.write("docs/ARCHITECTURE.md", c.table);
        std::vector<std::string> faults;
        readLevels(tree.root / "docs/ARCHITECTURE.md", faults);
        // An assertion that stops the test, since front() on an empty vector is undefined.
        ASSERT_FALSE(faults.empty()) << c.table;
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
    }
}
