/*
 * Finds a position, asks a forecast server for the weather there and hands the result to the
 * caller's callback. A recent stored fix takes fetch() straight to requestForecast(); otherwise
 * control runs through startGPS() to gpsResult() and, without a fix, on to ipFallback(). The
 * defaults carry the positions from one call to the next, one from the location source and one
 * from the IP lookup. Pending callbacks hold a weak pointer to alive_, so a late answer does not
 * touch a destroyed service.
 */
#include "app/life/WeatherService.h"

#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>

#include <cmath>

namespace zovaz {

namespace {
// The location fix and the IP position have separate keys and times, so a rough IP position is not
// mistaken for a recent fix and each ages by its own limit.
const QString kGLat = QStringLiteral("weather.glat");
const QString kGLon = QStringLiteral("weather.glon");
const QString kGCity = QStringLiteral("weather.gcity");
const QString kGPSTime = QStringLiteral("weather.gpsTime");
const QString kLat = QStringLiteral("weather.lat");
const QString kLon = QStringLiteral("weather.lon");
const QString kCity = QStringLiteral("weather.city");
const QString kLocTime = QStringLiteral("weather.locTime");
const QString kForecastServer = QStringLiteral("weather.forecastServer");
const QString kIPServer = QStringLiteral("weather.ipServer");

// The fewest digits that read back as the same double. The default of six significant digits would
// turn 41.00824 into 41.0082.
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// One attempt at a fix: the first answer, or nothing after the time limit.
struct GPSOnce {
    // An empty function means the attempt has already been answered.
    std::function<void(std::optional<GeoFix>)> done;
    std::optional<Scheduler::TimerId> timer;
};
} // namespace

// alive_ holds a plain pointer to this object. Locking a weak pointer to it keeps that holder
// alive, not the service, so callbacks must not run while another thread destroys the service.
WeatherService::WeatherService(Seams seams) : s_(seams), alive_(std::make_shared<WeatherService*>(this)) {}

// Requests under way are not cancelled here. Releasing alive_ expires the weak pointers, and that
// is how their callbacks learn that the service is gone.
WeatherService::~WeatherService() = default;

void WeatherService::fetch(Completion done) {
    const double gpsTime = s_.defaults.real(kGPSTime, 0);
    // The limit is exclusive: a fix stored at 1000 serves until just before 22600, when its age
    // reaches 21600 s.
    if (s_.defaults.contains(kGLat) && s_.clock.now() - gpsTime < gpsCacheAge) {
        requestForecast(s_.defaults.real(kGLat), s_.defaults.real(kGLon), s_.defaults.text(kGCity), std::move(done));
        return;
    }
    std::weak_ptr<WeatherService*> weak = alive_;
    s_.scheduler.post([weak, done = std::move(done)]() mutable {
        if (auto self = weak.lock())
            (*self)->startGPS(std::move(done));
    });
}

void WeatherService::startGPS(Completion done) {
    if (!s_.location) {
        gpsResult(std::nullopt, std::move(done));
        return;
    }
    std::weak_ptr<WeatherService*> weak = alive_;
    auto once = std::make_shared<GPSOnce>();
    LocationSource* location = s_.location;
    Scheduler& scheduler = s_.scheduler;
    // The first of the fix and the time limit reports, on a later turn.
    auto finish = [weak, once, &scheduler, location](std::optional<GeoFix> fix, bool timedOut) {
        if (!once->done)
            return;
        // Emptied before cancel() is called below, so an answer given from within cancel() finds
        // nothing to report and returns at once.
        auto report = std::move(once->done);
        once->done = nullptr;
        // After a time-out the timer has already fired, so only an earlier answer has one to
        // cancel.
        if (once->timer && !timedOut)
            scheduler.cancel(*once->timer);
        once->timer.reset();
        if (timedOut && weak.lock())
            location->cancel();
        scheduler.post([report = std::move(report), fix = std::move(fix)] { report(fix); });
    };
    once->done = [weak, done = std::move(done)](std::optional<GeoFix> fix) mutable {
        if (auto self = weak.lock())
            (*self)->gpsResult(std::move(fix), std::move(done));
    };
    // Started before locate(), so that a source answering at once, inside that call, still finds
    // the timer and cancels it.
    once->timer = scheduler.after(gpsTimeout, [finish] { finish(std::nullopt, true); });
    location->locate([finish](std::optional<GeoFix> fix) { finish(std::move(fix), false); });
}

void WeatherService::gpsResult(std::optional<GeoFix> fix, Completion done) {
    // A failed attempt stores nothing, so the next fetch() tries the location source again.
    if (!fix) {
        ipFallback(std::move(done));
        return;
    }
    s_.defaults.setReal(kGLat, fix->latitude);
    s_.defaults.setReal(kGLon, fix->longitude);
    s_.defaults.setText(kGCity, fix->city);
    // The time is stored with the position because fetch() judges the age of the fix by it alone.
    s_.defaults.setReal(kGPSTime, s_.clock.now());
    requestForecast(fix->latitude, fix->longitude, fix->city, std::move(done));
}

void WeatherService::ipFallback(Completion done) {
    const double locTime = s_.defaults.real(kLocTime, 0);
    if (s_.defaults.contains(kLat) && s_.clock.now() - locTime < ipCacheAge) {
        requestForecast(s_.defaults.real(kLat), s_.defaults.real(kLon), s_.defaults.text(kCity), std::move(done));
        return;
    }
    const QUrl url = ipURL();
    if (!url.isValid()) {
        done(std::nullopt);
        return;
    }
    std::weak_ptr<WeatherService*> weak = alive_;
    s_.web.get(url, [weak, done = std::move(done)](std::optional<QByteArray> body) mutable {
        auto self = weak.lock();
        if (!self)
            return;
        WeatherService& ws = **self;
        // A failed request and an unreadable answer are treated alike: both leave place empty and
        // fall through to the stored position.
        if (const auto place = body ? parseIPLocation(*body) : std::nullopt) {
            ws.s_.defaults.setReal(kLat, place->latitude);
            ws.s_.defaults.setReal(kLon, place->longitude);
            ws.s_.defaults.setText(kCity, place->city);
            // Only a fresh lookup renews this time. Falling back to the old position leaves it as
            // it was, so the next call tries the lookup again.
            ws.s_.defaults.setReal(kLocTime, ws.s_.clock.now());
            ws.requestForecast(place->latitude, place->longitude, place->city, std::move(done));
        } else if (ws.s_.defaults.contains(kLat)) {
            // An old position beats none.
            ws.requestForecast(ws.s_.defaults.real(kLat), ws.s_.defaults.real(kLon), ws.s_.defaults.text(kCity), std::move(done));
        } else {
            done(std::nullopt);
        }
    });
}

void WeatherService::requestForecast(double latitude, double longitude, const QString& city, Completion done) {
    const QUrl url = forecastURL(latitude, longitude);
    if (!url.isValid()) {
        done(std::nullopt);
        return;
    }
    std::weak_ptr<WeatherService*> weak = alive_;
    // The city travels with the callback because the forecast's answer is not read for a name.
    s_.web.get(url, [weak, city, done = std::move(done)](std::optional<QByteArray> body) {
        if (!weak.lock())
            return done(std::nullopt);
        done(body ? parseForecast(*body, city) : std::nullopt);
    });
}

QUrl WeatherService::forecastURL(double latitude, double longitude) const {
    QUrl url(s_.defaults.text(kForecastServer, QStringLiteral("https://api.open-meteo.com")));
    // A text such as "localhost" parses as a valid relative URL without a host, so validity alone
    // is not enough. Non-finite coordinates would end up as "nan" or "inf" in the query.
    if (!url.isValid() || url.host().isEmpty() || !std::isfinite(latitude) || !std::isfinite(longitude))
        return {};
    url.setPath(QStringLiteral("/v1/forecast"));
    url.setQuery(QStringLiteral("latitude=") + shortest(latitude) + QStringLiteral("&longitude=") + shortest(longitude) +
                 QStringLiteral("&current=temperature_2m,weather_code&timezone=auto"));
    return url;
}

QUrl WeatherService::ipURL() const {
    QUrl url(s_.defaults.text(kIPServer, QStringLiteral("https://ipwho.is")));
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setPath(QStringLiteral("/"));
    return url;
}

// Groups WMO weather codes. Codes that fall between the ranges, such as 70 or 83, and unknown ones
// count as cloudy.
WeatherInfo::Kind WeatherService::kindOf(qint64 code) {
    using K = WeatherInfo::Kind;
    if (code == 0 || code == 1)
        return K::clear;
    if (code == 2 || code == 3)
        return K::cloudy;
    if (code == 45 || code == 48)
        return K::fog;
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82))
        return K::rain;
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return K::snow;
    if (code >= 95 && code <= 99)
        return K::storm;
    return K::cloudy;
}

std::optional<WeatherInfo> WeatherService::parseForecast(const QByteArray& body, const QString& city) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue current = doc.object().value(QStringLiteral("current"));
    if (!current.isObject())
        return std::nullopt;
    const QJsonValue t = current.toObject().value(QStringLiteral("temperature_2m"));
    // The bound keeps the rounded value well within int, where converting a larger double would be
    // undefined.
    if (!t.isDouble() || !std::isfinite(t.toDouble()) || std::abs(t.toDouble()) > 1e6)
        return std::nullopt;
    WeatherInfo info;
    info.temp = int(std::round(t.toDouble())); // half away from zero
    const QJsonValue c = current.toObject().value(QStringLiteral("weather_code"));
    // Stays 3, which is cloudy, when the code is missing, fractional or huge: the temperature
    // alone is enough for a report. The size check keeps the conversion to qint64 defined.
    qint64 code = 3;
    if (c.isDouble() && c.toDouble() == std::floor(c.toDouble()) && std::abs(c.toDouble()) < 1e15)
        code = qint64(c.toDouble());
    info.kind = kindOf(code);
    info.city = city;
    return info;
}

std::optional<GeoFix> WeatherService::parseIPLocation(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue lat = o.value(QStringLiteral("latitude")), lon = o.value(QStringLiteral("longitude"));
    if (!lat.isDouble() || !lon.isDouble())
        return std::nullopt;
    // The city is optional: a missing or non-text value gives an empty name, while both
    // coordinates are required.
    const QJsonValue city = o.value(QStringLiteral("city"));
    return GeoFix{lat.toDouble(), lon.toDouble(), city.isString() ? city.toString() : QString()};
}

} // namespace zovaz
