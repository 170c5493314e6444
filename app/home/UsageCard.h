#pragma once

#include "app/life/UsageStats.h"

#include <QPointF>
#include <QString>

#include <vector>

class QPainter;

namespace zovaz {

// The home tab's card of the most used applications: up to three rows of a name
// and a time, or a line saying there is nothing yet.
struct UsageCard {
    std::vector<UsageStats::TopApp> rows; // rows of 0 minutes are left out
    qreal width = 536;

    static UsageCard of(const UsageStats& stats, qreal width);
    // "1 sa 15 dk", "59 dk" in the current language.
    static QString timeText(int minutes);
    qreal height() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

} // namespace zovaz
