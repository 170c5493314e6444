#include "platform/core/Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zovaz {

bool runsFromBuildTree() {
    if (!QCoreApplication::instance())
        return true;
    // The build tree is the folder above the build's asset folder.
    const QString build = QFileInfo(QStringLiteral(ZOVAZ_BUILD_ASSET_DIR) + QStringLiteral("/..")).canonicalFilePath();
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    return !build.isEmpty() && (program == build || program.startsWith(build + u'/'));
}

QString assetDirectory() {
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("ZOVAZ_ASSETS");
        if (!env.isEmpty())
            return env;
        if (QCoreApplication::instance()) {
            const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zovaz/assets"));
            if (QFileInfo::exists(installed) || !runsFromBuildTree())
                return installed;
        }
        return QStringLiteral(ZOVAZ_BUILD_ASSET_DIR);
    }();
    return dir;
}

QString assetPath(const QString& name, const QString& extension) {
    const QString path = assetDirectory() + u'/' + name + u'.' + extension;
    return QFileInfo::exists(path) ? path : QString();
}

QString moduleFile(const QString& fileName) {
    // Beside an installed program; the build's own only for a program run from
    // the build tree. An installed program (its assets beside it) whose module
    // is not installed (a package left out) does not look for a build tree.
    if (QCoreApplication::instance()) {
        const QString prefix = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        if (const QFileInfo file(prefix + QStringLiteral("/lib/zovaz/modules/") + fileName); file.isFile())
            return file.canonicalFilePath();
        if (QFileInfo::exists(prefix + QStringLiteral("/share/zovaz/assets")))
            return {};
    }
    if (runsFromBuildTree())
        if (const QFileInfo file(QStringLiteral(ZOVAZ_BUILD_MODULE_DIR) + u'/' + fileName); file.isFile())
            return file.canonicalFilePath();
    return {};
}

} // namespace zovaz
