#pragma once

#include "app/pixelkit/PixelPalette.h"

#include <QImage>
#include <QPainter>

namespace zovaz::test {

// A made-up atlas of the real size: every piece the kit cuts is painted in a colour
// of its own, so tests can tell which piece was drawn where.
inline QImage fakeUiSheet() {
    QImage atlas(490, 668, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    QPainter p(&atlas);
    p.fillRect(UiSheet::lightButton, QColor(220, 200, 160));
    p.fillRect(UiSheet::lightButton.adjusted(4, 3, -4, -4), QColor(240, 230, 200));
    p.fillRect(UiSheet::darkButton, QColor(60, 50, 40));
    p.fillRect(UiSheet::darkButton.adjusted(4, 3, -4, -4), QColor(90, 70, 60));
    p.fillRect(UiSheet::card, QColor(120, 90, 70));
    p.fillRect(UiSheet::card.adjusted(5, 5, -5, -5), QColor(250, 220, 183));
    p.fillRect(UiSheet::highlightedCard, QColor(100, 70, 50));
    p.fillRect(UiSheet::highlightedCard.adjusted(5, 5, -5, -5), QColor(255, 240, 200));
    p.fillRect(UiSheet::panel, QColor(80, 60, 50));
    p.fillRect(UiSheet::nametag, QColor(200, 180, 150));
    p.fillRect(UiSheet::hud, QColor(200, 170, 140));
    for (int level = 0; level < 4; ++level)
        p.fillRect(UiSheet::sliderFrame(level), QColor(10 + 60 * level, 100, 100));
    for (int n = 0; n < 12; ++n)
        p.fillRect(UiSheet::iconRect(n), QColor(20 * n, 50, 200));
    // Letters: solid blocks of their strip width.
    p.fillRect(QRect(0, 661, 209, 7), Qt::black);
    p.end();
    return atlas;
}

// Installs the fake atlas (or none) for one test and empties the crop cache around it.
class UiSheetScope {
public:
    explicit UiSheetScope(bool withAtlas = true) {
        clearUiSheetCacheForTesting();
        if (withAtlas) {
            const QImage atlas = fakeUiSheet();
            setUiSheetLoaderForTesting([atlas] { return atlas; });
        } else {
            setUiSheetLoaderForTesting([] { return QImage(); });
        }
    }
    ~UiSheetScope() {
        clearUiSheetCacheForTesting();
        setUiSheetLoaderForTesting({});
    }
};

} // namespace zovaz::test

#include "app/localisation/L10n.h"
#include "platform/core/Defaults.h"

namespace zovaz::test {

// Shows texts in one language for one test, on an in-memory store; Turkish after.
class LanguageScope {
public:
    explicit LanguageScope(L10n::Lang lang) {
        Defaults::setShared(&store_);
        L10n::setLanguage(lang);
    }
    ~LanguageScope() {
        L10n::setLanguage(L10n::Lang::tr);
        Defaults::setShared(nullptr);
    }

private:
    Defaults store_;
};

} // namespace zovaz::test
