#include "app/shell/DockAppIcon.h"

#include <QFile>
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
    EXPECT_EQ(dockAppIcon(files)->size(), QSize(4, 4));
    const QUrl none = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/none.desktop"));
    EXPECT_FALSE(dockAppIcon(none));
    EXPECT_FALSE(dockAppIcon(none));
    // At another size (the Dock's icons grew) the icon is looked up again, once.
    ASSERT_TRUE(dockAppIcon(files, 64));
    ASSERT_TRUE(dockAppIcon(files, 64));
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
    ASSERT_TRUE(dockAppIcon(url(fit))); // one past the bound: the second goes
    ASSERT_TRUE(dockAppIcon(url(0)));
    EXPECT_EQ(asked.size(), fit + 1);
    ASSERT_TRUE(dockAppIcon(url(1)));
    EXPECT_EQ(asked.size(), fit + 2);
    EXPECT_EQ(asked.last(), url(1).toLocalFile());
    setDockAppIconLoader({});
}
