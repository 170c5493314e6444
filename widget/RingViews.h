#pragma once

#include "widget/StatTimeline.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QPainter;

namespace zovaz::widget {

// The widget's sizes, and its size on the desktop in points (one point is one
// device-independent pixel).
enum class WidgetFamily { systemSmall, systemMedium };
QSize familySize(WidgetFamily family);
QString familyName(WidgetFamily family); // "small", "medium"
std::optional<WidgetFamily> familyNamed(const QString& name);

// The colours the views draw with: one set for a light desktop, one for a dark one.
struct WidgetTheme {
    QColor background; // the widget's container
    QColor primary;
    QColor secondary;
    QColor orange;
    QColor red;
    static WidgetTheme light();
    static WidgetTheme dark();
    // Light or dark after the lightness of a window colour.
    static WidgetTheme matching(const QColor& window);
};

// One ring's content.
struct RingStat {
    QString id;     // "hunger", "hygiene", "energy", "happiness"
    QString name;   // the need's label in the widget's language
    QString symbol; // the picture in the ring's centre
    double value = 0;
    bool operator==(const RingStat&) const = default;
};

// The four rings of an entry, always hunger, hygiene, energy, happiness.
QList<RingStat> ringStats(const StatEntry& entry, const QString& language);
QList<RingStat> ringStats(const StatEntry& entry);

// Above 50 green, above 20 orange, else red.
QColor valueColour(double value, const WidgetTheme& theme);
// The value rounded half away from zero with the percent sign where the
// language puts it: Turkish "%42", English "42%", French "42 %" (a no-break
// space). A value that is not a finite number, or too large to write, shows
// "–" for the number: "%–".
QString percentText(double value, const QString& language);
// How much of the ring the value arc covers: value/100 within [0.001, 1];
// 0 when the value is 0 or less (or not a number): then the arc is not drawn.
double ringFraction(double value);

// One ring: a faint track, the value arc from the top clockwise, and the
// need's picture in the centre.
struct RingView {
    RingStat stat;
    double diameter = 40;
    double line = 5;
    void paint(QPainter& p, QPointF centre, const WidgetTheme& theme) const;
};

// Draws one of the pictures named by RingStat::symbol into `box`.
void paintSymbol(QPainter& p, const QString& symbol, const QRectF& box, const QColor& colour);

// The whole widget for one entry: the small family as a 2 x 2 grid of rings
// with their percentages, the medium one as a row of four with names too; "veri
// yok" at the top trailing corner while there is no data.
struct StatsWidgetView {
    WidgetFamily family = WidgetFamily::systemSmall;
    StatEntry entry;
    QString language = QStringLiteral("tr");
    WidgetTheme theme = WidgetTheme::light();

    QSize size() const { return familySize(family); }
    // Paints into (0, 0, size()) of `p`; `background` false leaves out the
    // container (a window with a shape of its own paints it itself).
    void paint(QPainter& p, bool background = true) const;
    QImage render(qreal devicePixelRatio = 1) const;
};

// How the widget presents itself to the desktop.
struct ZovozerStatsWidget {
    static constexpr const char* kind = "ZovozerStatsWidget";
    static constexpr const char* displayName = "Zovozer";
    static constexpr const char* description = "Kedinin açlık, hijyen, enerji ve mutluluk durumu.";
    static constexpr WidgetFamily supportedFamilies[] = {WidgetFamily::systemSmall, WidgetFamily::systemMedium};
    static constexpr double cornerRadius = 20;
};

} // namespace zovaz::widget
