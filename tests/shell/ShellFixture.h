#pragma once

#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "support/TestFolder.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

// A sample program folder, an empty settings store and a main window on them.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Store().clear();
        CPromptService::setScripted(true);
        CFileDialogService::setScripted(true);
    }
    void TearDown() override
    {
        frame.reset();
        Commands().clear();
    }

    static QSettings Store()
    {
        return QSettings(QStringLiteral("Quillmere"), QStringLiteral("Dolvane"));
    }

    CMainFrame* OpenFrame()
    {
        frame = std::make_unique<CMainFrame>(folder.path());
        return frame.get();
    }
    // Closing saves the layout; the next frame reads it back.
    CMainFrame* Reopen()
    {
        frame->close();
        frame.reset();
        return OpenFrame();
    }

    testing_support::SampleFolder folder;
    std::unique_ptr<CMainFrame> frame;
};
