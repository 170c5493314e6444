#pragma once

#include "app/art/SpriteViews.h"
#include "app/home/HomeCards.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zovaz {

class Clock;

// Small widgets the guide and the welcome build their pages from.

// Plain text in the system font, wrapped at a fixed width; at least `minHeight`
// high, the text at the top. Its accessible name is the text it shows.
class SystemTextWidget : public QWidget {
    Q_OBJECT
public:
    SystemTextWidget(SystemTextBlock block, qreal width, qreal minHeight = 0, QWidget* parent = nullptr);
    void setText(const QString& text); // already translated
    QString text() const { return block_.text; }
    const SystemTextBlock& block() const { return block_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void fit();
    SystemTextBlock block_;
    qreal width_;
    qreal minHeight_;
};

// A cat strip playing in a fixed box, drawn with the sheet `sheet()` answers
// (the current skin's), its frame centred at the bottom of the box.
class SpriteBox : public QWidget {
    Q_OBJECT
public:
    SpriteBox(SpriteAnim anim, double size, QSize box, std::function<QString()> sheet, const Clock& clock, QWidget* parent = nullptr);
    void setAnim(const SpriteAnim& anim);
    const SpriteAnim& anim() const { return anim_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    SpriteAnim anim_;
    double size_;
    std::function<QString()> sheet_;
    const Clock& clock_;
    double start_;
    QTimer timer_;
};

// A row of `count` dots 8 points wide, 8 apart: the current one dark, the others faint.
class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(int count, int current, QWidget* parent = nullptr);
    void setCurrent(int current);
    int current() const { return current_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int count_;
    int current_;
};

// A borderless button whose label is a pixel text (the guide's "ATLA").
class PixelTextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PixelTextButton(PixelText text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PixelText text_;
};

// A notice on the highlighted card frame, `width` wide: a text in the system
// font and, when `close` is given, a "TAMAM" button under it that calls it.
QWidget* noticeCard(const QString& translated, qreal width, std::function<void()> close = {});

// A thin bar beside a scroll area that shows how far it is scrolled and how
// much of it is in view, shown only while there is something to scroll; its
// thumb can be dragged. It follows the area's place and size by itself.
class ScrollIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int barWidth = 6;
    // Stands `gap` points right of `area`, in `parent` (the area's parent).
    ScrollIndicator(QAbstractScrollArea* area, int gap, QWidget* parent);
    // The thumb, in the indicator's coordinates.
    QRect thumbRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void follow();
    void scrollTo(int y);

    QAbstractScrollArea* area_;
    int gap_;
    int grab_ = 0; // where the thumb was taken, from its top
};

} // namespace zovaz
