#pragma once

#include <QString>

namespace zovaz {

// Where the generated images and sounds are found, by name ("cat_bed" gives
// <dir>/cat_bed.png). The build writes them to <build>/assets; an installed
// app finds them in ../share/zovaz/assets beside its binary. ZOVAZ_ASSETS
// overrides both.
QString assetDirectory();
// The full path of an asset file, e.g. assetPath("cat_bed", "png"); empty when absent.
QString assetPath(const QString& name, const QString& extension);
// The full path of one of the app's loadable modules, by file name
// ("libzovaz-sound.so"): in ../lib/zovaz beside the binary, else in the build's
// lib/zovaz; empty when it is in neither.
QString moduleFile(const QString& fileName);

} // namespace zovaz
