#pragma once

#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelControls.h"

#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

class QPainter;

namespace zovaz {

// The language picker painted into any QPainter: the header row with the label
// "LANGUAGE" and the button showing the current choice, and, while open, the grid of
// the seven languages. The widget in LanguagePicker.h gives it its clicks.
struct LanguagePickerView {
    QString language; // the stored choice, a raw value (Profile::language())
    bool open = false;
    qreal width = 500; // the width offered to the picker

    // The choice shown: the stored value, `automatic` when it is no language.
    L10n::Lang current() const;
    // "AUTO", "TURKCE", "ENGLISH", "ESPAÑOL", "FRANÇAIS", "中文", "हिन्दी".
    static QString displayName(L10n::Lang lang);

    QSizeF size() const;
    // The smallest width that shows the header and the open grid without overlap.
    static qreal naturalWidth();
    // Where the header button lies, relative to the picker's top-left corner.
    QRectF headerButtonRect() const;
    // Where each option button lies, in the order of L10n::allCases; empty when closed.
    QVector<QRectF> optionRects() const;

    struct Hit {
        bool header = false;
        L10n::Lang option = L10n::Lang::automatic;
    };
    // The button under a point, relative to the top-left corner.
    std::optional<Hit> hitAt(QPointF point) const;

    // `pressed` draws that button pressed.
    void paint(QPainter& p, QPointF topLeft, std::optional<Hit> pressed = std::nullopt) const;
};

} // namespace zovaz
