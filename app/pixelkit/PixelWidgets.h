#pragma once

#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelSprites.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

namespace zovaz {

class Clock;

// Thin widgets over the pixel painters, for the windows. Each paints its painter at
// its top-left corner and asks for the painter's size. State shown by a control is
// the caller's: set it with the setter, hear the user's changes through the signal.

// A label in the pixel font. Base texts are translated when painted; call
// refresh() after the language changed so the width follows.
class PixelTextWidget : public QWidget {
    Q_OBJECT
public:
    explicit PixelTextWidget(PixelText text = {}, QWidget* parent = nullptr);
    void setPixelText(const PixelText& text);
    const PixelText& pixelText() const { return text_; }
    void refresh();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PixelText text_;
};

// A push button with the light or dark frame; clicked() is its action. The widget is
// 3 points taller than the frame so the pressed look is not cut off.
class PixelButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    PixelButtonWidget(bool dark, qreal width, qreal height, PixelItem label, QWidget* parent = nullptr);
    // A button labelled with buttonLabel(text).
    PixelButtonWidget(const QString& text, qreal width, qreal height, QWidget* parent = nullptr);
    void setDark(bool dark);
    void setLabel(PixelItem label);
    const PixelButton& button() const { return button_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    PixelButton button_;
};

// The four-level slider: the level follows the pointer while it is pressed.
class PixelSliderWidget : public QWidget {
    Q_OBJECT
public:
    explicit PixelSliderWidget(qreal scale = 3, QWidget* parent = nullptr);
    int level() const { return slider_.level; }
    void setLevel(int level);
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user moved the slider to another level.
    void levelChanged(int level);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void follow(qreal x);
    PixelSlider slider_;
};

// The on/off switch: a click flips it.
class PixelToggleWidget : public QWidget {
    Q_OBJECT
public:
    explicit PixelToggleWidget(qreal scale = 3, QWidget* parent = nullptr);
    bool isOn() const { return toggle_.isOn; }
    void setOn(bool on);
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    PixelToggle toggle_;
    bool pressed_ = false;
};

// A title and a switch; a click on the switch flips it.
class PixelToggleRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit PixelToggleRowWidget(const QString& title, QWidget* parent = nullptr);
    bool isOn() const { return row_.isOn; }
    void setOn(bool on);
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    PixelToggleRow row_;
    bool pressed_ = false;
};

// A need bar as wide as its layout makes it.
class PixelBarWidget : public QWidget {
    Q_OBJECT
public:
    PixelBarWidget(QColor color, qreal k = 2, QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return bar_.value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PixelBar bar_;
};

// An atlas piece or other image with hard pixel edges.
class PixelImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PixelImageWidget(PixelImage image = {}, QWidget* parent = nullptr);
    void setImage(const PixelImage& image);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PixelImage image_;
};

// A container that paints a nine-slice frame behind its children (cards, panels).
class SlicedFrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit SlicedFrameWidget(SlicedBackground frame, QWidget* parent = nullptr);
    void setFrame(const SlicedBackground& frame);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SlicedBackground frame_;
};

// The dark name plate with the cat's name, drawn as written.
class NameplateWidget : public QWidget {
    Q_OBJECT
public:
    explicit NameplateWidget(const QString& name = {}, QWidget* parent = nullptr);
    void setName(const QString& name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    NameplateView plate_;
};

// A pixel sprite; animated sprites repaint on a display-rate timer.
class PXViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PXViewWidget(PXView view, QWidget* parent = nullptr, const Clock* clock = nullptr);
    void setView(const PXView& view);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateTimer();
    PXView view_;
    const Clock* clock_;
    QTimer timer_;
};

} // namespace zovaz
