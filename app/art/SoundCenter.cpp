/*
 * Turns a cat state into a sound request, decides whether it may be heard, and hands a file to the
 * output. Each request passes the volume, the chance, the gap since the last sound and the
 * cool-down of its kind before a file is picked. The times and file names stored after one request
 * decide the fate of the next. The shared centre is built on first use with a silent output, which
 * can be swapped while the centre lives on.
 */
#include "app/art/SoundCenter.h"

#include "app/profile/Profile.h"
#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zovaz {

bool SilentSoundOutput::play(const QString& file, float gain) {
    // A refused file is not recorded, so the list holds only sounds that would have started.
    if (unreadable.contains(file))
        return false;
    played << Played{file, gain};
    return true;
}

bool SilentSoundOutput::playPop(float gain) {
    if (!popExists)
        return false;
    played << Played{QString(), gain};
    return true;
}

QString SoundCenter::rawValue(Kind kind) {
    // Indexed by the enum's number, so the order must match Kind exactly. The names are also part
    // of the sound files' names.
    static const char* names[kindCount] = {"meow", "kitten", "purr", "chirp", "trill", "chatter", "hiss",   "growl",
                                           "yawn", "mrrp",   "sad",  "happy", "angry", "call",    "double", "sneeze"};
    return QString::fromLatin1(names[int(kind)]);
}

std::optional<SoundCenter::Kind> SoundCenter::kindFromRawValue(const QString& raw) {
    for (Kind k : allKinds())
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

const QList<SoundCenter::Kind>& SoundCenter::allKinds() {
    static const QList<Kind> kinds = [] {
        QList<Kind> l;
        for (int i = 0; i < kindCount; ++i)
            l << Kind(i);
        return l;
    }();
    return kinds;
}

SoundCenter::SoundCenter(Clock& clock, Random& random, SoundOutput& output, std::function<QStringList()> files,
                         std::function<int()> volumeLevel)
    : clock_(clock), random_(random), output_(&output), listFiles_(std::move(files)), volumeLevel_(std::move(volumeLevel)),
      lastSound_(Clock::distantPast) {}

float SoundCenter::volume() const {
    // A missing level source counts as level 3, and levels outside 0 to 3 are clamped: 7 gives
    // 0.9, -1 gives silence.
    const int level = std::clamp(volumeLevel_ ? volumeLevel_() : 3, 0, 3);
    static const float gains[4] = {0.0f, 0.25f, 0.55f, 0.9f};
    return gains[level];
}

void SoundCenter::load() {
    if (loaded_)
        return;
    // Set before listing, so an empty result is not asked for again.
    loaded_ = true;
    const QStringList all = listFiles_ ? listFiles_() : QStringList();
    for (Kind k : allKinds()) {
        // The closing underscore ends the kind's name: "cat_purr_2.wav" goes to purr. Only the
        // file name is compared, so full paths work too.
        const QString prefix = QStringLiteral("cat_") + rawValue(k) + u'_';
        QStringList mine;
        for (const QString& f : all)
            if (QFileInfo(f).fileName().startsWith(prefix))
                mine << f;
        if (!mine.isEmpty())
            files_.insert(k, mine);
    }
}

void SoundCenter::play(Kind kind, double chance, double cooldown) {
    const float gain = volume();
    if (gain <= 0)
        return;
    // A chance of 1 or more draws no random number, which matters to anything relying on a fixed
    // random sequence.
    if (chance < 1) {
        const double r = random_.uniform(0.0, 1.0);
        if (!(chance > r))
            return;
    }
    // Both waits are strict: with the last sound at 10.0, a request at exactly 10.4 is still
    // refused.
    const double now = clock_.now();
    if (!(now > lastSound_ + 0.4))
        return;
    if (!(now > lastOfKind_.value(kind, Clock::distantPast) + cooldown))
        return;
    load();
    QStringList candidates = files_.value(kind);
    // Leaves out the file played last for this kind, so that one does not repeat at once; a lone
    // file may repeat.
    if (candidates.size() > 1 && lastFile_.contains(kind))
        candidates.removeAll(lastFile_.value(kind));
    QString picked;
    if (!candidates.isEmpty())
        picked = candidates[int(random_.integer(0, candidates.size() - 1))];
    // No file for this kind: a meow falls back to the Pop at half gain, other kinds stay silent.
    // The times are stored either way, so even a silent request holds back the next sounds.
    if (picked.isEmpty()) {
        if (kind == Kind::meow)
            output_->playPop(gain * 0.5f);
        lastSound_ = now;
        lastOfKind_[kind] = now;
        return;
    }
    // A file that fails to start leaves the times untouched, so the next request need not wait for
    // it.
    if (!output_->play(picked, kind == Kind::purr ? gain * 0.7f : gain))
        return;
    lastSound_ = now;
    lastOfKind_[kind] = now;
    lastFile_[kind] = picked;
}

void SoundCenter::playForState(CatState state) {
    switch (state) {
    case CatState::stretching: return play(Kind::yawn, 0.6, 12);
    case CatState::lookingUp:
    case CatState::lookingAtIcon: return play(Kind::chatter, 0.5, 8);
    case CatState::goingToFood: return play(Kind::call, 0.5, 8);
    case CatState::eating: return play(Kind::mrrp, 0.6, 5);
    case CatState::chasingToy:
    case CatState::chasingBall:
    case CatState::chasingMouse:
    case CatState::chasingBunny: return play(Kind::chirp, 0.5, 4);
    case CatState::leaping:
    case CatState::pouncing: return play(Kind::mrrp, 0.5, 3);
    case CatState::inBox: return play(Kind::purr, 0.3, 20);
    case CatState::battingIcon: return play(Kind::chirp, 0.4, 5);
    case CatState::sleeping: return play(Kind::yawn, 0.5, 20);
    case CatState::dancing: return play(Kind::happy, 1.0, 6);
    case CatState::playing: return play(Kind::trill, 0.6, 5);
    // A purr that has just started holds back the mrrp through the 0.4 s gap, so the mrrp gets its
    // turn when the purr is still cooling down or failed to start.
    case CatState::petted: play(Kind::purr, 1.0, 5); return play(Kind::mrrp, 0.3, 1.5);
    case CatState::meowing: {
        // One draw shared out as 55% meow, 20% twice, 15% call and 10% kitten; 0.8, for example,
        // gives call.
        const double r = random_.uniform(0.0, 1.0);
        if (r < 0.55)
            return play(Kind::meow, 1.0, 2);
        if (r < 0.75)
            return play(Kind::twice, 1.0, 2);
        if (r < 0.9)
            return play(Kind::call, 1.0, 4);
        return play(Kind::kitten, 1.0, 2);
    }
    case CatState::held: return play(Kind::angry, 0.6, 6);
    case CatState::dropping: return play(Kind::hiss, 0.5, 6);
    case CatState::bathing: return play(Kind::sad, 1.0, 10);
    default: return;
    }
}

namespace {
SilentSoundOutput& silentOutput() {
    static SilentSoundOutput out;
    return out;
}
SoundCenter*& sharedOverride() {
    static SoundCenter* c = nullptr;
    return c;
}
} // namespace

SoundCenter& SoundCenter::shared() {
    if (SoundCenter* c = sharedOverride())
        return *c;
    static Random random;
    static SoundCenter center(
        SystemClock::shared(), random, silentOutput(),
        [] {
            QStringList files;
            const QDir dir(assetDirectory());
            for (const QString& name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
                files << dir.filePath(name);
            return files;
        },
        [] { return Profile::shared().volume(); });
    return center;
}

// Acts on whichever centre is shared at the moment, a replacement included. The output is not
// owned and must outlive its use; null brings back the silent one.
void SoundCenter::setSharedOutput(SoundOutput* output) { shared().output_ = output ? output : &silentOutput(); }

void SoundCenter::setShared(SoundCenter* center) { sharedOverride() = center; }

} // namespace zovaz
