#include "shell/PromptService.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main of every widget test program: widgets draw off screen (also when the build lists
// the tests, outside ctest's environment), each process keeps its settings store to itself
// as ctest runs them side by side, and prompts and file dialogs are scripted.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    CPromptService::setScripted(true);
    CFileDialogService::setScripted(true);
    return RUN_ALL_TESTS();
}
