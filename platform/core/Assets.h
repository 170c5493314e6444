#pragma once

#include <QString>

namespace zovaz {

// Where the generated images and sounds are found, by name ("cat_bed" gives
// <dir>/cat_bed.png). An installed app (or one unpacked from its package
// anywhere) finds them in ../share/zovaz/assets beside its binary; a program
// run from the build tree, in <build>/assets. ZOVAZ_ASSETS overrides both.
QString assetDirectory();
// The full path of an asset file, e.g. assetPath("cat_bed", "png"); empty when absent.
QString assetPath(const QString& name, const QString& extension);
// The full path of one of the app's loadable modules, by file name
// ("libzovaz-sound.so"): in ../lib/zovaz/modules beside the binary, else, for a program
// run from the build tree, in the build's lib/zovaz; empty when it is in neither.
QString moduleFile(const QString& fileName);

// True when the running program lies inside the build tree that made it, or
// when no application object exists yet to say where the program is. Only then
// does a program look for the build's own files (its assets, its modules)
// there, and only when they are not beside it: an installed one never reads
// the build tree, even while it exists.
bool runsFromBuildTree();

} // namespace zovaz
