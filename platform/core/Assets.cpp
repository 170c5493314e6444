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
    // Beside an installed program; the build's own only for a program run from the build tree.
    if (QCoreApplication::instance())
        if (const QFileInfo file(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zovaz/") + fileName); file.isFile())
            return file.canonicalFilePath();
    if (runsFromBuildTree())
        if (const QFileInfo file(QStringLiteral(ZOVAZ_BUILD_MODULE_DIR) + u'/' + fileName); file.isFile())
            return file.canonicalFilePath();
    return {};
}

} // namespace zovaz
