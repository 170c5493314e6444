/*
 * Sends sounds to a player that is fetched from a separate library when the first existing file is
 * to be played. Both play calls end in the same path: check the file, load the player once, then
 * pass the file on.
 */
#include "app/art/SoundOutputQt.h"

#include "app/art/SoundModule.h"
#include "platform/core/Assets.h"

#include <QFileInfo>
#include <QLibrary>

namespace zovaz {

QtSoundOutput::QtSoundOutput() = default;

// Defined here because deleting the player needs the full SoundPlayer type, which the header only
// declares.
QtSoundOutput::~QtSoundOutput() = default;

QString QtSoundOutput::moduleFile() { return zovaz::moduleFile(QStringLiteral("libzovaz-sound.so")); }

bool QtSoundOutput::load() {
    if (player_)
        return true;
    if (loadFailed_)
        return false;
    // The module stays loaded for the app's life (the player's code must outlive it).
    const QString file = moduleFile();
    QLibrary module(file);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto make = file.isEmpty() ? nullptr : reinterpret_cast<SoundPlayerMaker>(module.resolve(soundPlayerEntry));
    player_.reset(make ? make() : nullptr);
    if (!player_) {
        qWarning("sound: cannot load the sound module: %s",
                 file.isEmpty() ? "libzovaz-sound.so is not installed" : qUtf8Printable(module.errorString()));
        // Remembered so that later sounds fail at once, without another load attempt or warning.
        loadFailed_ = true;
        return false;
    }
    return true;
}

bool QtSoundOutput::play(const QString& file, float gain) {
    // A missing file is no reason to load the module.
    if (!QFileInfo::exists(file))
        return false;
    return load() && player_->play(file, gain);
}

bool QtSoundOutput::playPop(float gain) {
    const QString pop = assetPath(QStringLiteral("Pop"), QStringLiteral("wav"));
    return !pop.isEmpty() && play(pop, gain);
}

} // namespace zovaz
