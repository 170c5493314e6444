// The weather's two web answers as any server may send them: the IP
// position, then the forecast for it. The answer given to the cat is a sane
// report, given exactly once, and the stored position reads back.
#include "FuzzSupport.h"

#include "app/life/WeatherService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

using namespace zovaz;

namespace {

// Answers each request with the next piece of the input (or no answer).
struct FuzzedWeb final : WebGet {
    FuzzedDataProvider& in;
    explicit FuzzedWeb(FuzzedDataProvider& in) : in(in) {}
    void get(const QUrl&, std::function<void(std::optional<QByteArray>)> done) override {
        if (in.ConsumeBool()) {
            done(std::nullopt);
            return;
        }
        const std::string body = in.ConsumeRandomLengthString(4096);
        done(QByteArray(body.data(), qsizetype(body.size())));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ManualClock clock(1.7e9);
    ManualScheduler scheduler(clock);
    Defaults defaults;
    FuzzedWeb web(in);
    WeatherService weather({defaults, clock, scheduler, web, nullptr});
    int answers = 0;
    weather.fetch([&](std::optional<WeatherInfo> info) {
        ++answers;
        if (info)
            fuzz::require(std::abs(info->temp) <= 1000000, "a temperature is a sane whole number");
    });
    scheduler.advance(60);
    fuzz::require(answers == 1, "the weather answers exactly once");
    // Asked again with what was stored: still one answer, and the URL is
    // either valid or refused.
    answers = 0;
    weather.fetch([&](std::optional<WeatherInfo>) { ++answers; });
    scheduler.advance(60);
    fuzz::require(answers == 1, "the weather answers exactly once, from what it stored");
    return 0;
}
