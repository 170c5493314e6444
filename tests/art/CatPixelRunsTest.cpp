// The cat on a panel of a given density: with the panel's device scale known,
// every art pixel is the same whole number of device pixels wide, while the
// cat keeps its place, its feet and the model's scale.
#include "OverlayStage.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace zovaz;

namespace {

struct Drawn {
    QImage image;
    QRect cat;      // the cat's box on the image (device pixels)
    QRectF outline; // the cat's box on the ground
};

Drawn draw(OverlayStage& stage, std::optional<double> deviceScale, double dpr) {
    CatOverlayView& overlay = *stage.overlay;
    overlay.setDeviceScale(deviceScale);
    const QSize panel = stage.panelSize();
    Drawn d;
    d.image = QImage(QSize(int(std::ceil(panel.width() * dpr)), int(std::ceil(panel.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    d.image.setDevicePixelRatio(dpr);
    d.image.fill(Qt::transparent);
    QPainter p(&d.image);
    overlay.paint(p, QSizeF(panel), QRegion(), stage.clock.now());
    p.end();
    d.outline = overlay.catOutline(stage.clock.now()).value_or(QPolygonF()).boundingRect();
    const QRectF onPanel = overlay.panelRect(d.outline, QSizeF(panel));
    d.cat = QRectF(onPanel.topLeft() * dpr, onPanel.size() * dpr).toAlignedRect().intersected(d.image.rect());
    return d;
}

// The lengths of the runs of one colour along the rows of the cat, where a run
// lies between two other colours (not cut by the box's edge).
std::set<int> runLengths(const Drawn& d) {
    std::set<int> lengths;
    for (int y = d.cat.top(); y <= d.cat.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(d.image.constScanLine(y));
        int start = d.cat.left();
        for (int x = d.cat.left() + 1; x <= d.cat.right() + 1; ++x) {
            if (x <= d.cat.right() && row[x] == row[start])
                continue;
            if (start > d.cat.left() && x <= d.cat.right() && qAlpha(row[start]) > 0)
                lengths.insert(x - start);
            start = x;
        }
    }
    return lengths;
}

TEST(CatPixelRuns, ArtPixelsAreWholeDevicePixelsAtAnyDensityAndScale) {
    struct Case {
        const char* what;
        double scale; // the model's, from the Dock's icons
        double dpr;   // device pixels per point
        std::optional<double> deviceScale;
        int pixel; // device pixels per art pixel; 0: not all equal
        // Drawn as large beside the icons (in points) as at a density of 1.
        bool sizeAsAtOne = false;
    };
    const Case cases[] = {
        {"48-pixel icons, drawn at the model's scale: 1.66 pixels", 48.0 / 58, 1, std::nullopt, 0},
        {"48-pixel icons on a known density of 1", 48.0 / 58, 1, 1.0, 2},
        {"48-point icons at twice the pixels: twice the density-1 cat", 48.0 / 58, 2, 2.0, 4, true},
        {"three times the pixels", 48.0 / 58, 3, 3.0, 6, true},
        {"a quarter more pixels: two and a half, rounded up", 1.0, 1.25, 1.25, 3},
        {"a small Dock: never below one pixel", 0.3, 1, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayStage stage;
        CatBrain& cat = *stage.cat;
        cat.x = 300;
        cat.scale = c.scale;
        cat.setState(CatState::sitting, 0);
        // Worn things keep a pixel grid of their own: the cat alone.
        stage.extras->setSeasonOn(false);
        stage.extras->setAccessory(QString());
        const Drawn d = draw(stage, c.deviceScale, c.dpr);
        ASSERT_FALSE(d.cat.isEmpty());
        const std::set<int> lengths = runLengths(d);
        ASSERT_FALSE(lengths.empty()) << "no cat drawn";
        if (c.pixel == 0) {
            EXPECT_TRUE(std::any_of(lengths.begin(), lengths.end(), [&](int n) { return n % 2 != 0; }))
                << "some art pixels one device pixel wide, others two";
            continue;
        }
        for (int n : lengths)
            EXPECT_EQ(n % c.pixel, 0) << "a run of " << n << " device pixels";
        EXPECT_EQ(*lengths.begin(), c.pixel);
        if (c.sizeAsAtOne) {
            OverlayStage one;
            one.cat->x = 300;
            one.cat->scale = c.scale;
            one.cat->setState(CatState::sitting, 0);
            one.extras->setSeasonOn(false);
            one.extras->setAccessory(QString());
            const Drawn atOne = draw(one, 1.0, 1);
            EXPECT_NEAR(d.cat.width() / c.dpr, atOne.cat.width(), 1.0);
            EXPECT_NEAR(d.cat.height() / c.dpr, atOne.cat.height(), 1.0);
        }

        // The model and the cat's place are as they were; the feet stay on the ground line.
        EXPECT_DOUBLE_EQ(cat.scale, c.scale);
        const Drawn plain = draw(stage, std::nullopt, c.dpr);
        EXPECT_NEAR(d.outline.center().x(), plain.outline.center().x(), 1e-9);
        EXPECT_NEAR(d.outline.bottom(), plain.outline.bottom(), 1e-9);
    }
}

} // namespace
