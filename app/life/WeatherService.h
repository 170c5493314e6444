#pragma once

#include "app/life/WeatherInfo.h"
#include "platform/core/LifeSeams.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace zovaz {

class Clock;
class Defaults;
class Scheduler;

// The current weather where the user is. The place comes from, in order: a
// location fix younger than 6 h, a fresh fix (given up after 15 s), an IP
// position younger than 24 h, a fresh IP lookup, the last IP position ever
// stored. The forecast comes from an Open-Meteo server. Positions and their
// times are kept in the defaults under "weather." keys, and so are the two
// servers' addresses ("weather.forecastServer", "weather.ipServer").
class WeatherService {
public:
    using Completion = std::function<void(std::optional<WeatherInfo>)>;

    struct Seams {
        Defaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        WebGet& web;
        LocationSource* location = nullptr; // none: no fix, the IP path serves
    };
    explicit WeatherService(Seams seams);
    ~WeatherService();

    // The only entry: `done` is called once, with the weather or with nothing.
    void fetch(Completion done);

    static WeatherInfo::Kind kindOf(qint64 code);
    // The forecast's answer; none when it lacks the current temperature.
    static std::optional<WeatherInfo> parseForecast(const QByteArray& body, const QString& city);
    // "latitude", "longitude" (numbers) and "city" of an IP service's answer.
    static std::optional<GeoFix> parseIPLocation(const QByteArray& body);
    QUrl forecastURL(double latitude, double longitude) const;
    QUrl ipURL() const;

    static constexpr double gpsCacheAge = 21600;
    static constexpr double ipCacheAge = 86400;
    static constexpr double gpsTimeout = 15;

private:
    void startGPS(Completion done);
    void gpsResult(std::optional<GeoFix> fix, Completion done);
    void ipFallback(Completion done);
    void requestForecast(double latitude, double longitude, const QString& city, Completion done);

    Seams s_;
    std::shared_ptr<WeatherService*> alive_;
};

} // namespace zovaz
