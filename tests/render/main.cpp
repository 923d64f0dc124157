#include "shell/FontSubstitutions.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Drawing and printing need QtGui; nothing is shown.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
