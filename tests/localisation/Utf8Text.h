#pragma once

#include <QString>

namespace zovaz::test {

// A text written in the source as UTF-8 (the tables' other scripts).
inline QString s(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace zovaz::test
