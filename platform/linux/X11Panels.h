#pragma once

#include "platform/core/ShellSeams.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "platform/core/OverlayContent.h"

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zovaz {

class X11Desktop;
class X11ShmRing;

// An overlay panel on X11: a frameless ARGB window that never takes the focus,
// is in no taskbar or pager, is on every desktop and stacks above normal
// windows. The window manager does not manage it (override-redirect): a window
// manager that frames its windows would put a frame around it that takes every
// click, whatever the panel's own input shape says. So the desktop keeps the
// panels above the other windows itself. Whether it takes the mouse is its
// input shape. Without a compositing
// manager its bounding shape is cut from what it draws, so the transparent parts
// show what is beneath instead of black.
//
// The picture lives in the X server: a pixmap the size of the panel is the
// window's background. A change is painted aside, only where the content asked,
// and sent into the pixmap; the server then shows it and answers every expose on
// its own, so a frame costs no round trip and exposes cost the app nothing.
// A content that shows pieces (OverlayContent::pieces()) has each piece drawn
// once into a pixmap of its own on the server; a frame then only has the
// server lay the pieces into the window's pixmap (RENDER).
class X11OverlayPanel final : public QWidget, public OverlayPanel {
    Q_OBJECT
public:
    X11OverlayPanel(X11Desktop& desktop, PanelRole role, const QRectF& frame);
    ~X11OverlayPanel() override;

    PanelRole role() const { return role_; }
    // The content painted in the panel (not owned); null paints nothing.
    void setContent(OverlayContent* content);
    OverlayContent* content() const;
    void setComposited(bool composited);
    bool composited() const { return composited_; }
    // The bounding shape while no compositor runs (panel-local).
    QRegion shape() const { return shape_; }
    // How many pixels the panel painted since it was created: what the
    // repainting costs, for the measurement tools.
    quint64 paintedPixels() const { return paintedPixels_; }
    // How many of them went to the server: a part painted again with the
    // pixels it already shows is not sent.
    quint64 sentPixels() const { return sentPixels_; }
    // How many pictures were laid from pieces kept on the server, and how
    // many pieces it keeps.
    quint64 laidPictures() const { return laidPictures_; }
    std::size_t keptPieces() const { return kept_.size(); }
    // Paints what the content asked for now instead of on the next loop turn,
    // and sends it to the server.
    void flushNow();
    // Qt paints nothing into this window: the server shows the pixmap.
    QPaintEngine* paintEngine() const override { return nullptr; }

    // OverlayPanel
    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    int layer() const override { return layer_; }
    void setLayer(int layer) override;
    bool ignoresMouseEvents() const override { return ignoresMouse_; }
    void setIgnoresMouseEvents(bool ignores) override;
    void setInputArea(const std::vector<QRectF>& area) override;
    // Where it takes the mouse while it ignores it elsewhere (panel-local).
    const QRegion& inputArea() const { return inputArea_; }
    // Whether a press at this panel-local point reaches the panel.
    bool takesMouseAt(const QPoint& local) const;
    bool isVisible() const override { return QWidget::isVisible(); }
    void mapRaised() override;
    void unmap() override;

Q_SIGNALS:
    // A right click on the panel where it takes the mouse (Qt's global pixels).
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setWindowProperties();
    void applyInputShape();
    void applyBoundingShape(bool flush = true);
    void requestPaint(const QRegion& region);
    // Paints what was asked for; the requests go to the server at once, or
    // with the others of this turn of the event loop.
    void paintPending(bool sendNow);
    bool ensurePixmap();
    void releasePixmap();
    void upload(const QImage& pixels, const QPoint& at) { upload(pixmap_, gc_, pixmapDepth_, pixels, at); }
    void upload(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, const QImage& pixels, const QPoint& at);

    // A piece drawn once and kept on the server: its pixmap, a RENDER picture
    // of it, and the pixels it draws (device pixels, from its own corner).
    struct KeptPiece {
        quint64 key = 0;
        QSize size; // device pixels
        std::uint32_t pixmap = 0;
        std::uint32_t picture = 0;
        QRegion drawn;
        QImage pixels; // a first piece's: where the next first piece differs is all that changes
    };
    // Lays the pieces into the window's pixmap and shows what changed,
    // sending the requests as paintPending() does; false when the server
    // cannot (no RENDER, a visual it has no format for).
    bool layPieces(const std::vector<OverlayContent::Piece>& pieces, bool sendNow);
    // The piece kept for `piece`, drawn and sent when it is not kept yet.
    const KeptPiece* keptPiece(const OverlayContent::Piece& piece, const QRect& device, bool first);
    void releasePieces();
    X11Desktop& desktop_;
    PanelRole role_;
    QPointer<OverlayContent> content_;
    int layer_ = PanelLayer::above;
    bool ignoresMouse_ = true;
    QRegion inputArea_;
    bool composited_ = false;
    bool shapeKnown_ = false;
    QRegion shape_;
    QImage scratch_; // reused between paints when there is no shared memory
    std::unique_ptr<X11ShmRing> ring_;
    // The ring's canvases: their size, and the images painted into them (by
    // the slot's memory), each with its paint engine.
    QSize ringCanvas_;
    std::array<QImage, 6> ringImages_;
    std::size_t nextRingImage_ = 0;
    quint64 paintedPixels_ = 0;
    quint64 sentPixels_ = 0;
    // The last paint, as the pixmap holds it: the device rectangles painted and
    // their pixels (the box around them). A paint of the same rectangles sends
    // only the rows and columns that differ.
    QRegion lastParts_;
    QImage lastPixels_;
    QRegion pending_; // asked for, not painted yet (panel-local)
    bool flushQueued_ = false;
    std::uint32_t pixmap_ = 0; // the window's background, in device pixels
    std::uint32_t gc_ = 0;
    std::uint32_t pixmapWindow_ = 0;
    std::uint8_t pixmapDepth_ = 0;
    QSize pixmapSize_;
    std::uint32_t pixmapPicture_ = 0; // the window's pixmap, for RENDER
    std::list<KeptPiece> kept_;       // the one used last at the back
    std::unordered_map<quint64, std::list<KeptPiece>::iterator> keptByKey_;
    std::uint32_t pieceGc_ = 0; // for the pieces' 32-bit pixmaps
    double keptRatio_ = 0;      // the device pixel ratio they were drawn at
    // The pieces the window's pixmap shows, when it was laid from pieces.
    std::vector<OverlayContent::Piece> laid_;
    quint64 laidPictures_ = 0;
};

// The X11 desktop: screens from Qt, converted to the cat's screen space (y up
// from the bottom edge of the first screen), the pointer, and the overlay panels
// with their stacking and the compositing manager's presence.
class X11Desktop final : public QObject, public Desktop {
    Q_OBJECT
public:
    explicit X11Desktop(QObject* parent = nullptr);
    ~X11Desktop() override;

    std::vector<ScreenInfo> screens() const override;
    QPointF mouseLocation() const override;
    // With motion reports, asks the server only after a move, a press or the
    // pointer entering, leaving or moving over a panel was reported.
    QPointF seenMouseLocation() const override;
    std::unique_ptr<OverlayPanel> createPanel(PanelRole role, const QRectF& frame) override;
    void setBackgroundOnly(bool backgroundOnly) override;
    // Brings the app's window shown last forward (bringForward); nothing
    // while none is shown.
    void activate() override;
    void observeScreenChanges(std::function<void()> changed) override;

    // Brings one of the app's windows to the user: shown (restored when
    // minimised), moved to the current workspace, raised and given the focus
    // through the window manager, as a pager would at the user's request.
    // Without a window manager that activates windows, Qt's own activation.
    void bringForward(QWidget* window);
    // The X server time of the user's last input, which a request to bring a
    // window forward carries; none or 0: the current time.
    void setUserTime(std::function<uint32_t()> userTime) { userTime_ = std::move(userTime); }

    // Background-only: the app's own windows stay out of the taskbar (the app
    // has no entry of its own there otherwise).
    bool backgroundOnly() const { return backgroundOnly_; }
    // With motion reports the pointer is asked of the X server only after it
    // moved (and, by mouseLocation(), at least once a second); without them,
    // every time.
    void setMotionReported(bool reported) { motionReported_ = reported; }
    void pointerMoved() { pointerStale_ = true; }
    // Round trips made to learn where the pointer is (for the measurement tools).
    quint64 pointerQueries() const { return pointerQueries_; }
    bool composited() const { return composited_; }
    void setComposited(bool composited);

    // Where the Dock's icons stand (Qt's global coordinates), from the last
    // Dock reading. A Dock along a screen's bottom edge takes its band out of
    // that screen's visible frame, as a reserved strut would: docks such as
    // Plank reserve none while they hide themselves intelligently, and the
    // cat stands on the Dock, not behind it.
    void setDockFrame(std::optional<QRect> frame);

    // Screen space <-> Qt's global coordinates.
    QRect toQt(const QRectF& frame) const;
    QRectF fromQt(const QRect& rect) const;
    QPointF fromQtPoint(const QPoint& p) const;

    // True when the pointer is over one of this application's windows that takes
    // the mouse: a click there is the application's own, not a click through.
    bool pointerOverOwnInput() const;

    // Puts the panels in the order of their layers (lowest first), each above the last.
    void restack();
    // Other windows came up or were raised: the panels go back above them.
    void windowsRestacked(const QList<quint32>& windows);
    const std::vector<X11OverlayPanel*>& panels() const { return panels_; }
    void forget(X11OverlayPanel* panel);

    // A stable id for a screen: the same output keeps its id across runs.
    static std::optional<std::uint32_t> displayID(const QString& screenName);

Q_SIGNALS:
    void compositedChanged(bool composited);
    // The pointer entered, left or moved over a panel (a jump of the pointer
    // onto a panel or off it makes no motion report).
    void pointerCrossed();

protected:
    // Applies the background-only option to the app's windows as they are
    // shown, and hears the pointer's crossings of the panels.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchScreen(class QScreen* screen);
    // Asks the X server where the pointer is.
    void queryPointer() const;
    double firstScreenBottom() const;

    std::vector<X11OverlayPanel*> panels_;
    QPointer<QWidget> lastShown_; // the app's window shown last
    std::function<uint32_t()> userTime_;
    std::function<void()> screensChanged_;
    bool backgroundOnly_ = false;
    bool composited_ = false;
    bool restackQueued_ = false;
    std::optional<QRect> dockFrame_;
    bool motionReported_ = false;
    mutable bool pointerStale_ = true;
    mutable QPoint pointer_;
    mutable qint64 pointerAt_ = 0;
    mutable quint64 pointerQueries_ = 0;
};

} // namespace zovaz
