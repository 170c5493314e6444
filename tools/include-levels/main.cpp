// zovaz-include-levels [root]: checks every #include of app/ and platform/
// against the module levels in root/docs/ARCHITECTURE.md; prints each include
// that goes the wrong way and exits 1 when there is one.
#include "tools/include-levels/IncludeLevels.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    std::vector<std::string> faults;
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
