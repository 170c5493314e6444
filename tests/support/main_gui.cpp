#include <QApplication>
#include <gtest/gtest.h>

// Tests that paint need a QApplication. Without a display they paint offscreen,
// so rendering tests run anywhere; DISPLAY tests get a private Xvfb.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
