/*
 * Drives the slider, toggle, toggle row and button with synthetic mouse events and records their
 * signals, then compares painted widgets with the painters behind them. Events are sent straight
 * to a widget that is never shown, so each test first resizes it to its size hint to give it the
 * geometry that hit testing relies on. The atlas scope is declared first in each test and so
 * outlives the widgets that draw from it.
 */
#include "app/pixelkit/PixelWidgets.h"
#include "PixelKitFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Delivers the event before returning, so signals are already recorded on the next line. The
// position isn't checked against the widget, which lets a drag or release land outside it. The
// buttons argument is the state after the event: none on a release.
void mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(PixelWidgets, SliderFollowsTheDragAndReportsOnlyChanges) {
    test::UiSheetScope atlas;
    // Three points per atlas pixel turn the 30 by 14 frame into the 90 by 42 checked below.
    PixelSliderWidget slider(3);
    slider.resize(slider.sizeHint());
    EXPECT_EQ(slider.sizeHint(), QSize(90, 42));
    QVector<int> reported;
    QObject::connect(&slider, &PixelSliderWidget::levelChanged, [&](int level) { reported << level; });
    mouse(slider, QEvent::MouseButtonPress, {1, 20}, Qt::LeftButton); // level 0: no change
    mouse(slider, QEvent::MouseMove, {20, 20}, Qt::LeftButton);       // 1
    mouse(slider, QEvent::MouseMove, {24, 20}, Qt::LeftButton);       // still 1
    mouse(slider, QEvent::MouseMove, {300, 20}, Qt::LeftButton);      // past the end: 3
    mouse(slider, QEvent::MouseButtonRelease, {300, 20}, Qt::NoButton);
    mouse(slider, QEvent::MouseMove, {0, 20}, Qt::NoButton); // not pressed: nothing
    EXPECT_EQ(reported, (QVector<int>{1, 3}));
    EXPECT_EQ(slider.level(), 3);
}

TEST(PixelWidgets, ToggleAndRowFlipOnAClickOnTheSwitch) {
    test::UiSheetScope atlas;
    PixelToggleWidget toggle(3);
    toggle.resize(toggle.sizeHint());
    QVector<bool> seen;
    QObject::connect(&toggle, &PixelToggleWidget::toggled, [&](bool on) { seen << on; });
    mouse(toggle, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(toggle, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
    mouse(toggle, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(toggle, QEvent::MouseButtonRelease, {200, 10}, Qt::NoButton); // released outside
    // Only the first click counts: a flip on press, or on the release outside, would have added a
    // false.
    EXPECT_EQ(seen, (QVector<bool>{true}));

    PixelToggleRowWidget row(QStringLiteral("SESLER"));
    row.resize(row.sizeHint());
    QVector<bool> rowSeen;
    QObject::connect(&row, &PixelToggleRowWidget::toggled, [&](bool on) { rowSeen << on; });
    mouse(row, QEvent::MouseButtonPress, {2, 20}, Qt::LeftButton); // on the title: nothing
    mouse(row, QEvent::MouseButtonRelease, {2, 20}, Qt::NoButton);
    // The switch sits at the right end of the row, so the point is measured from there.
    const QPointF onSwitch(row.width() - 10, 20);
    mouse(row, QEvent::MouseButtonPress, onSwitch, Qt::LeftButton);
    mouse(row, QEvent::MouseButtonRelease, onSwitch, Qt::NoButton);
    EXPECT_EQ(rowSeen, (QVector<bool>{true}));
}

TEST(PixelWidgets, ButtonClicksInsideItsFrameOnly) {
    test::UiSheetScope atlas;
    PixelButtonWidget button(QStringLiteral("KAYDET"), 190, 45);
    EXPECT_EQ(button.sizeHint(), QSize(190, 48)); // room for the pressed look
    button.resize(button.sizeHint());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    mouse(button, QEvent::MouseButtonPress, {95, 20}, Qt::LeftButton);
    mouse(button, QEvent::MouseButtonRelease, {95, 20}, Qt::NoButton);
    // 47 is still inside the 48-high widget but past the 45-high frame, so the button's own hit
    // area must refuse it.
    mouse(button, QEvent::MouseButtonPress, {95, 47}, Qt::LeftButton); // below the frame
    mouse(button, QEvent::MouseButtonRelease, {95, 47}, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
}

TEST(PixelWidgets, WidgetsPaintTheirPaintersAtTheirCorner) {
    test::UiSheetScope atlas;
    // Same format and same transparent start as the grabbed image, so that comparing the two
    // compares their pixels alone.
    const auto painted = [](QSize size, const std::function<void(QPainter&)>& paint) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paint(p);
        return img;
    };
    const auto grabbed = [](QWidget& w) {
        w.setAttribute(Qt::WA_TranslucentBackground);
        w.setAutoFillBackground(false);
        w.resize(w.sizeHint());
        QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's background out of the
        // image, which the bare painter would not have.
        w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };

    PixelButtonWidget button(QStringLiteral("KAYDET"), 120, 40);
    const PixelButton painter{false, 120, 40, PixelItem::of(buttonLabel(QStringLiteral("KAYDET")))};
    // The image is 43 high because the size hint adds 3 to the frame's 40. Painting at (0, 0)
    // means any offset inside the widget fails the comparison.
    EXPECT_EQ(grabbed(button), painted(QSize(120, 43), [&](QPainter& p) { painter.paint(p, QPointF(0, 0)); }));

    NameplateWidget plate(QStringLiteral("ZOVAZ"));
    const NameplateView view{QStringLiteral("ZOVAZ")};
    EXPECT_EQ(grabbed(plate), painted(plate.sizeHint(), [&](QPainter& p) { view.paint(p, QPointF(0, 0)); }));
}
