/*
 * Holds one test that succeeds unconditionally and exercises no control yet.
 */
#include "app/home/PixelControls.h"
#include "PixelKitFixture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::UiSheetScope;

TEST(PixelControls, Placeholder) { SUCCEED(); }
