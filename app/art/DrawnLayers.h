#pragma once

#include <QHash>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

namespace zovaz {

// What a panel drew in its last frame, layer by layer: each layer's rectangle
// in the panel and a text that changes whenever its picture does. A frame then
// repaints only the layers that moved, changed, came or went.
class DrawnLayers {
public:
    // Starts a frame on a panel of `panel` size. A new size repaints all that
    // was drawn before: that region is returned. After forget() it is the
    // whole panel.
    QRegion start(const QSizeF& panel) {
        QRegion region;
        if (unknown_) {
            // What was painted since is not known here (a panel repainted in
            // full shows the frame measured before, whose layers may have
            // moved on since): all of it is painted again.
            region = QRectF(QPointF(0, 0), panel).toAlignedRect();
            unknown_ = false;
            panel_ = panel;
        } else if (panel != panel_) {
            for (const Drawn& d : std::as_const(drawn_))
                region += d.rect.toAlignedRect();
            drawn_.clear();
            panel_ = panel;
        }
        current_.clear();
        return region;
    }

    // One layer of the frame; what must be repainted for it joins `region`.
    void add(const QString& key, const QRectF& rect, const QString& look, QRegion& region) {
        current_.insert(key, {rect, look});
        const auto old = drawn_.constFind(key);
        if (old == drawn_.constEnd()) {
            region += rect.toAlignedRect();
        } else if (old->rect != rect || old->look != look) {
            region += old->rect.toAlignedRect();
            region += rect.toAlignedRect();
        }
    }

    // Ends the frame: the layers gone since the last one join `region`.
    void finish(QRegion& region) {
        for (auto it = drawn_.constBegin(); it != drawn_.constEnd(); ++it)
            if (!current_.contains(it.key()))
                region += it->rect.toAlignedRect();
        drawn_ = std::move(current_);
        current_ = {};
    }

    // Nothing is known to be on the panel any more: the next frame repaints it whole.
    void forget() {
        drawn_.clear();
        current_.clear();
        panel_ = QSizeF();
        unknown_ = true;
    }

    bool isEmpty() const { return drawn_.isEmpty(); }

private:
    struct Drawn {
        QRectF rect;
        QString look;
    };
    QHash<QString, Drawn> drawn_, current_;
    QSizeF panel_;
    bool unknown_ = false;
};

} // namespace zovaz
