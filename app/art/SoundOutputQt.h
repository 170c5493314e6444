#pragma once

#include "app/art/SoundCenter.h"

#include <QString>

#include <memory>

namespace zovaz {

class SoundPlayer;

// Plays the cat's sounds through Qt Multimedia, which is in the sound module
// (SoundPlayer, libzovaz-sound.so): the module is loaded on the first sound,
// so an app that has not made a sound yet holds none of Qt Multimedia,
// PulseAudio or the codecs. Main thread only.
class QtSoundOutput final : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;
    bool play(const QString& file, float gain) override;
    bool playPop(float gain) override;

    // Whether the module has been loaded (by a sound).
    bool loaded() const { return player_ != nullptr; }
    // The module's file, empty when it is not installed.
    static QString moduleFile();

private:
    bool load();

    std::unique_ptr<SoundPlayer> player_;
    bool loadFailed_ = false;
};

} // namespace zovaz
