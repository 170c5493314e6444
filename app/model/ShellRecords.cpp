/*
 * Turns a toy mode into its stored text and back; the way back compares against toyModeText, so a
 * new mode needs both a case there and a place in the loop's list.
 */
#include "app/model/ShellRecords.h"

namespace zovaz {

QString toyModeText(ToyMode mode) {
    switch (mode) {
    case ToyMode::none: return QStringLiteral("none");
    case ToyMode::wand: return QStringLiteral("wand");
    case ToyMode::laser: return QStringLiteral("laser");
    }
    return QStringLiteral("none");
}

std::optional<ToyMode> toyModeFromText(const QString& text) {
    for (ToyMode m : {ToyMode::none, ToyMode::wand, ToyMode::laser})
        if (text == toyModeText(m))
            return m;
    return std::nullopt;
}

} // namespace zovaz
