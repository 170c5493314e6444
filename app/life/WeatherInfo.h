#pragma once

#include <QString>

namespace zovaz {

// One weather report.
struct WeatherInfo {
    enum class Kind { clear, cloudy, fog, rain, snow, storm };
    int temp = 0; // whole degrees Celsius
    Kind kind = Kind::clear;
    QString city; // may be empty

    bool operator==(const WeatherInfo&) const = default;
};

} // namespace zovaz
