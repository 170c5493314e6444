#pragma once

#include "app/cat/CatState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zovaz {

class Clock;
class Random;

// Where sounds come out. The app plays through Qt Multimedia; tests and tools
// use a silent sink that only records.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the sound file at the gain; false when it cannot be opened.
    virtual bool play(const QString& file, float gain) = 0;
    // Plays the short stand-in "Pop" sound; false when there is none.
    virtual bool playPop(float gain) = 0;
};

// Records every sound instead of playing it.
class SilentSoundOutput final : public SoundOutput {
public:
    struct Played {
        QString file; // empty for the "Pop"
        float gain;
    };
    bool play(const QString& file, float gain) override;
    bool playPop(float gain) override;

    QList<Played> played;
    bool popExists = true;
    QStringList unreadable; // files that fail to open
};

// The cat's voice: a random file of a sound kind, with a chance, a cool-down
// per kind and at least 0.4 s between any two sounds, at the user's volume.
// Main thread only.
class SoundCenter {
public:
    enum class Kind { meow, kitten, purr, chirp, trill, chatter, hiss, growl, yawn, mrrp, sad, happy, angry, call, twice, sneeze };
    static constexpr int kindCount = 16;
    // The raw value: the case's name ("double" for `twice`).
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);
    static const QList<Kind>& allKinds();

    // `files`: the names of the sound files ("cat_purr_2.wav"), listed once,
    // on the first sound that gets past its checks. `volumeLevel`: 0 to 3.
    SoundCenter(Clock& clock, Random& random, SoundOutput& output, std::function<QStringList()> files, std::function<int()> volumeLevel);

    void play(Kind kind, double chance, double cooldown);
    void playForState(CatState state);
    // The gain of the current volume level: 0, 0.25, 0.55 or 0.9.
    float volume() const;

    // The process-wide centre: the system clock, the generated sound files,
    // the profile's volume and, until the app installs its own, a silent output.
    static SoundCenter& shared();
    static void setSharedOutput(SoundOutput* output);
    // Replaces the shared centre (tests, tools); not owned. Null gives the default back.
    static void setShared(SoundCenter* center);

private:
    void load();

    Clock& clock_;
    Random& random_;
    SoundOutput* output_;
    std::function<QStringList()> listFiles_;
    std::function<int()> volumeLevel_;
    bool loaded_ = false;
    QHash<Kind, QStringList> files_;
    double lastSound_;
    QHash<Kind, double> lastOfKind_;
    QHash<Kind, QString> lastFile_;

    friend class SoundCenterShared;
};

inline size_t qHash(SoundCenter::Kind kind, size_t seed = 0) { return ::qHash(SoundCenter::rawValue(kind), seed); }

} // namespace zovaz
