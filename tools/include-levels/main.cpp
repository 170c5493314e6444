// zovaz-include-levels [root]: checks every #include of app/ and platform/
// against the module levels in root/docs/ARCHITECTURE.md; prints each include
// that goes the wrong way and exits 1 when there is one.
#include "tools/include-levels/IncludeLevels.h"

#include <iostream>
#include <string_view>

namespace {

// Standard library only: the same answers as the other programs, by hand.
void usage(std::ostream& out) {
    // The caller picks the stream: standard output for requested help, standard error after a bad
    // command line.
    out << "Usage: zovaz-include-levels [options] [root]\n"
           "Checks every #include of app/ and platform/ against the module levels in root/docs/ARCHITECTURE.md.\n\n"
           "Options:\n"
           "  -h, --help     Displays help on commandline options.\n"
           "  -v, --version  Displays version information.\n\n"
           "Arguments:\n"
           "  root           The source tree (default: the current folder).\n";
}

} // namespace

// Exits with 0 when nothing was found, 1 when the table or an include has a fault, and 2 when the
// command line is wrong.
int main(int argc, char** argv) {
    std::filesystem::path root;
    std::string_view stray;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options act as soon as they are met, so --help wins over a mistake further along.
        if (arg == "-h" || arg == "--help" || arg == "--help-all") {
            usage(std::cout);
            return 0;
        }
        if (arg == "-v" || arg == "--version") {
            std::cout << "zovaz-include-levels " << ZOVAZ_VERSION << "\n";
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "zovaz-include-levels: Unknown option '" << arg.substr(arg.find_first_not_of('-')) << "'.\n\n";
            usage(std::cerr);
            return 2;
        }
        // The first plain argument is the root. The first one after it is kept for the error
        // message, and later ones are dropped.
        if (root.empty())
            root = arg;
        else if (stray.empty())
            stray = arg;
    }
    if (!stray.empty()) {
        std::cerr << "zovaz-include-levels: unexpected argument '" << stray << "'\n\n";
        usage(std::cerr);
        return 2;
    }
    if (root.empty())
        root = ".";
    std::vector<std::string> faults;
    // The check runs even when the table could not be read. The map is then empty, and every
    // source folder found is reported once beside the table's own fault.
    const auto levels = zovaz::levels::readLevels(root / "docs" / "ARCHITECTURE.md", faults);
    for (const std::string& f : zovaz::levels::checkIncludes(root, levels))
        faults.push_back(f);
    for (const std::string& f : faults)
        std::cout << f << "\n";
    if (!faults.empty()) {
        std::cout << faults.size() << " include(s) break the module levels (docs/ARCHITECTURE.md, \"Module levels\")\n";
        return 1;
    }
    std::cout << "module levels kept: " << levels.size() << " folders\n";
    return 0;
}
