#include "platform/core/Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zovaz {

QString assetDirectory() {
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("ZOVAZ_ASSETS");
        if (!env.isEmpty())
            return env;
        if (QCoreApplication::instance()) {
            const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zovaz/assets");
            if (QFileInfo::exists(installed))
                return QDir::cleanPath(installed);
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
    QStringList places{QStringLiteral(ZOVAZ_BUILD_MODULE_DIR)};
    if (QCoreApplication::instance())
        places.prepend(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zovaz"));
    for (const QString& dir : std::as_const(places))
        if (const QFileInfo file(dir + u'/' + fileName); file.isFile())
            return file.canonicalFilePath();
    return {};
}

} // namespace zovaz
