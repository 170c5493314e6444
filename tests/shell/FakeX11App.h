#pragma once

#include <QString>

// The small X client the Dock tests start as a running app (FakeX11App.cpp),
// from the build folder the tests run in.
inline QString fakeX11App() { return qEnvironmentVariable("ZOVAZ_BUILD_DIR") + QStringLiteral("/tests/shell/zovaz_fake_x11_app"); }
