/*
 * Checks how a desktop entry's icon is looked up and kept. Two tests install a loader of their own
 * that logs its requests, so an answer from the cache shows as a request missing from the log; the
 * other two run the ordinary look-up on files in a temporary directory. The loader is set for the
 * whole process, so the tests that install one take it out again at their end.
 */
#include "app/shell/DockAppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz;

TEST(DockAppIcon, LooksEachPathUpOnceAndKeepsIt) {
    QStringList asked;
    setDockAppIconLoader([&](const QString& path, int side) {
        asked << path + QStringLiteral(" %1").arg(side);
        if (path.endsWith(QLatin1String("none.desktop")))
            return QImage();
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    EXPECT_FALSE(dockAppIcon(QUrl()));
    const QUrl files = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/files-test.desktop"));
    ASSERT_TRUE(dockAppIcon(files));
    // The image comes back as the loader made it, 4 by 4, not scaled to the side asked for.
    EXPECT_EQ(dockAppIcon(files)->size(), QSize(4, 4));
    const QUrl none = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/none.desktop"));
    EXPECT_FALSE(dockAppIcon(none));
    // A failed look-up is remembered too: the log below has this path once.
    EXPECT_FALSE(dockAppIcon(none));
    // At another size (the Dock's icons grew) the icon is looked up again, once.
    ASSERT_TRUE(dockAppIcon(files, 64));
    ASSERT_TRUE(dockAppIcon(files, 64));
    // Six calls with a path led to three requests. Where no side is given 128 is asked for, and
    // the empty URL never reached the loader.
    EXPECT_EQ(asked, (QStringList{files.toLocalFile() + QStringLiteral(" 128"), none.toLocalFile() + QStringLiteral(" 128"),
                                  files.toLocalFile() + QStringLiteral(" 64")}));
    setDockAppIconLoader({});
}

TEST(DockAppIcon, TakesTheIconThatTheDesktopEntryNames) {
    QTemporaryDir dir;
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(dir.filePath(QStringLiteral("icon.png"))));
    QFile entry(dir.filePath(QStringLiteral("app.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        QStringLiteral("[Desktop Entry]\nType=Application\nName=App\nIcon=%1\n").arg(dir.filePath(QStringLiteral("icon.png"))).toUtf8());
    // Closing writes out the buffered text, so the look-up finds the whole entry.
    entry.close();
    const auto icon = dockAppIcon(QUrl::fromLocalFile(entry.fileName()));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    EXPECT_EQ(icon->pixelColor(3, 3), QColor(Qt::blue));
}

TEST(DockAppIcon, KeepsTheIconsDrawnLastWithinItsBound) {
    // 128-pixel icons of 64 kB: the bound holds this many.
    constexpr int fit = int(dockIconCacheBytes / (128 * 128 * 4));
    QStringList asked;
    setDockAppIconLoader([&](const QString& path, int side) {
        asked << path;
        // Drawn at the full side with four bytes a pixel: 128 * 128 * 4 is 65536 bytes, the size
        // that fit reckons with.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        return image;
    });
    const auto url = [](int i) { return QUrl::fromLocalFile(QStringLiteral("/bound/app%1.desktop").arg(i)); };
    for (int i = 0; i < fit; ++i)
        ASSERT_TRUE(dockAppIcon(url(i)));
    ASSERT_EQ(asked.size(), fit);
    ASSERT_TRUE(dockAppIcon(url(0))); // a hit: the first stays
    EXPECT_EQ(asked.size(), fit);
    // The hit on 0 left 1 as the icon unused for longest, so 1 makes room. The count rises by one
    // for the new icon, and by one more when 1 has to be loaded again.
    ASSERT_TRUE(dockAppIcon(url(fit))); // one past the bound: the second goes
    ASSERT_TRUE(dockAppIcon(url(0)));
    EXPECT_EQ(asked.size(), fit + 1);
    ASSERT_TRUE(dockAppIcon(url(1)));
    EXPECT_EQ(asked.size(), fit + 2);
    EXPECT_EQ(asked.last(), url(1).toLocalFile());
    setDockAppIconLoader({});
}

// An icon a theme has only as SVG (xterm's mini.xterm), or an entry naming an
// SVG file, is drawn at the size asked for: Qt's SVG icon engine is there.
TEST(DockAppIcon, DrawsIconsThatExistOnlyAsSvg) {
    QTemporaryDir dir;
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                       "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>");
    const auto write = [&dir](const QString& name, const QString& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    ASSERT_TRUE(write(QStringLiteral("icons/svgonly/index.theme"),
                      QStringLiteral("[Icon Theme]\nName=svgonly\nDirectories=scalable/apps\n\n"
                                     "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n")));
    ASSERT_TRUE(write(QStringLiteral("icons/svgonly/scalable/apps/mini.svgonly.svg"), svg));
    ASSERT_TRUE(write(QStringLiteral("file.svg"), svg));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    // The theme settings belong to the whole process, hence the copies taken above and put back at
    // the end.
    QIcon::setThemeSearchPaths({dir.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("svgonly"));

    const QString names[] = {QStringLiteral("mini.svgonly"), dir.filePath(QStringLiteral("file.svg"))};
    int n = 0;
    for (const QString& icon : names) {
        // Every round has an entry of its own: icons are kept by path and side, so a second round
        // under the same name would get the first one's image.
        const QString entry = QStringLiteral("app%1.desktop").arg(n++);
        ASSERT_TRUE(write(entry, QStringLiteral("[Desktop Entry]\nType=Application\nName=App\nIcon=%1\n").arg(icon)));
        const auto image = dockAppIcon(QUrl::fromLocalFile(dir.filePath(entry)), 64);
        ASSERT_TRUE(image) << icon.toStdString();
        // The drawing is 16 by 16 and must come out at 64, unlike the 16-pixel PNG above, which
        // keeps its size.
        EXPECT_EQ(image->size(), QSize(64, 64)) << icon.toStdString();
        EXPECT_EQ(image->pixelColor(32, 32), QColor(0, 255, 0)) << icon.toStdString();
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
}
