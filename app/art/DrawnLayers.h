#pragma once

#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <vector>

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
            for (const Drawn& d : drawn_)
                region += d.rect.toAlignedRect();
            drawn_.clear();
            panel_ = panel;
        }
        current_.clear();
        for (Drawn& d : drawn_)
            d.seen = false;
        hint_ = 0;
        return region;
    }

    // One layer of the frame; what must be repainted for it joins `region`.
    void add(const QString& key, const QRectF& rect, const QString& look, QRegion& region) {
        // A key given twice in a frame counts once, as its last.
        if (const auto again = std::find_if(current_.begin(), current_.end(), [&key](const Drawn& d) { return d.key == key; });
            again != current_.end())
            *again = {key, rect, look};
        else
            current_.push_back({key, rect, look});
        Drawn* old = find(key);
        if (!old) {
            region += rect.toAlignedRect();
            return;
        }
        old->seen = true;
        if (old->rect != rect || old->look != look) {
            region += old->rect.toAlignedRect();
            region += rect.toAlignedRect();
        }
    }

    // Ends the frame: the layers gone since the last one join `region`.
    void finish(QRegion& region) {
        for (const Drawn& d : drawn_)
            if (!d.seen)
                region += d.rect.toAlignedRect();
        // The two lists trade places and keep their room: a frame allocates nothing.
        std::swap(drawn_, current_);
        current_.clear();
    }

    // Nothing is known to be on the panel any more: the next frame repaints it whole.
    void forget() {
        drawn_.clear();
        current_.clear();
        panel_ = QSizeF();
        unknown_ = true;
    }

    bool isEmpty() const { return drawn_.empty(); }

private:
    struct Drawn {
        QString key;
        QRectF rect;
        QString look;
        bool seen = false; // met again in the frame being measured
    };
    // The layers come in the same order frame after frame: the search starts
    // after the last one found.
    Drawn* find(const QString& key) {
        const std::size_t n = drawn_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Drawn& d = drawn_[(hint_ + i) % n];
            if (d.key == key) {
                hint_ = (hint_ + i + 1) % n;
                return &d;
            }
        }
        return nullptr;
    }
    std::vector<Drawn> drawn_, current_;
    std::size_t hint_ = 0;
    QSizeF panel_;
    bool unknown_ = false;
};

} // namespace zovaz
