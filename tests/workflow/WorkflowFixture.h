#pragma once

#include "document/DolvaneDoc.h"
#include "panes/ClassView.h"
#include "panes/FileView.h"
#include "panes/OutputWnd.h"
#include "panes/PropertiesWnd.h"
#include "panes/PropertyGrid.h"
#include "panes/ViewTree.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "support/TestFolder.h"

#include <QStandardItem>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

// A main window on a copy of the sample program folder, with the prompt service scripted.
class WorkflowTest : public ::testing::Test
{
protected:
    // Sample templates: one of the popular group, and one of the other group whose catalog
    // entry has a non-zero print offset and its own paper size.
    static inline const QString kShunda = QStringLiteral("示例顺达快递");
    static inline const QString kYunjie = QStringLiteral("示例云捷物流");

    void SetUp() override
    {
        CPromptService::setScripted(true);
        CPromptService::clearRecords();
        frame = std::make_unique<CMainFrame>(folder.path());
    }
    void TearDown() override
    {
        frame.reset();
        Commands().clear();
    }

    CDolvaneDoc* doc() const { return frame->document(); }
    CFileView* catalog() const { return frame->fileView(); }
    CPropertiesWnd* form() const { return frame->propertiesWnd(); }
    CPropertyGrid* grid() const { return form()->grid(); }

    QTreeWidgetItem* TreeItem(const QString& text) const
    {
        const auto found =
            catalog()->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Opens a template as a double-click on its tree item does.
    void OpenTemplate(const QString& name)
    {
        QTreeWidgetItem* item = TreeItem(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        catalog()->tree()->setCurrentItem(item);
        catalog()->OnTreeDoubleClick();
    }
    // The first entry of the grid with that name (form entries and coordinate sub-entries).
    QStandardItem* Entry(const QString& name, int skip = 0) const
    {
        const auto found = grid()->model()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() > skip ? found[skip] : nullptr;
    }
    QString Value(const QString& name) const { return grid()->ValueText(Entry(name)); }
    void Type(const QString& name, const QString& text)
    {
        ASSERT_TRUE(grid()->ChangeValue(Entry(name), text)) << name.toStdString();
    }
    QStringList Messages() const
    {
        QStringList texts;
        const QListWidget* list = frame->outputWnd()->messageList();
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    testing_support::SampleFolder folder;
    std::unique_ptr<CMainFrame> frame;
};
