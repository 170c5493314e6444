#pragma once

#include <QString>

namespace zovaz {

// The first `n` user-perceived characters of `text` (grapheme clusters: an emoji
// or a letter with a combining accent counts as one). A negative n gives "".
QString stringPrefix(const QString& text, int n);

// A cat name fit to cross the wire: without control and format characters,
// trimmed of spaces and tabs, at most 20 characters.
QString sanitizePartnerName(const QString& text);

} // namespace zovaz
