#pragma once

#include <QString>

namespace zovaz {

// Plays sound files. It lives in a module of its own (libzovaz-sound.so), which
// links Qt Multimedia: that library, and PulseAudio and the codecs it loads
// under it, come into the app with the first sound, not with every start.
// Made and used on the main thread.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound file at the gain (0 to 1); false when it cannot be opened.
    virtual bool play(const QString& file, float gain) = 0;
};

// The module's one entry point, by this name: a new player, owned by the caller.
using SoundPlayerMaker = SoundPlayer* (*)();
inline constexpr char soundPlayerEntry[] = "zovaz_make_sound_player";

} // namespace zovaz
