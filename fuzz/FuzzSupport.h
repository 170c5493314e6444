#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: one Qt application and one scratch folder
// for the life of the process, and a check that stops the run on a broken rule.
namespace zovaz::fuzz {

inline void startQt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline QString scratch(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

// Replaces the file at `path` with `data`.
inline void plant(const QString& path, const uint8_t* data, size_t size) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

inline void require(bool rule, const char* what) {
    if (!rule) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace zovaz::fuzz

// Every target starts Qt once, before its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zovaz::fuzz::startQt();
    return 0;
}
