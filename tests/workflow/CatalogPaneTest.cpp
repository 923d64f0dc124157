/*
 * Drives the template catalogue pane through the WorkflowTest fixture. Each test makes a tree node
 * current with SetCurrentItem or opens a template with OpenTemplate, then runs a command by its
 * Cmd id through Commands(). It then checks that three places agree: the tree, the document and
 * frame state, and the catalogue on disk as read back through TemplateCatalog. Prompts are
 * answered from a queue filled beforehand with CPromptService::queueAnswer, and the texts they
 * showed are read back, so a test can check both the question and the effect of the answer.
 */
#include "WorkflowFixture.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QFile>

namespace {

// Returns the column-0 texts of a node's direct children in tree order. A null node gives an empty
// list instead of crashing, so comparing a removed group simply fails the expectation.
QStringList Children(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

} // namespace

// At start-up the first top-level item is the bold, current, expanded root. Of its two groups only
// the first starts expanded.
TEST_F(WorkflowTest, StartUpTreeAndWhichCommandsAGroupOffers)
{
    QTreeWidgetItem* root = catalog()->tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("快递模板选择"));
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_EQ(catalog()->tree()->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Children(root),
              QStringList({QStringLiteral("热门快递"), QStringLiteral("其他快递")}));
    EXPECT_TRUE(root->child(0)->isExpanded());
    EXPECT_FALSE(root->child(1)->isExpanded());
    // Catalogue order; the hidden template is not listed.
    EXPECT_EQ(Children(root->child(1)), TemplateCatalog::ListGroup(folder.path(), "Other"));
    // The count is fixed at four because HideThenMoveDownAcrossTheHiddenEntry relies on four
    // visible entries in this group. A change to the sample catalogue shows up here first.
    EXPECT_EQ(Children(root->child(1)).size(), 4);

    const int templateCommands[] = {Cmd::TemplateOpen,     Cmd::TemplateDelete,
                                    Cmd::TemplateHide,     Cmd::TemplateMoveUp,
                                    Cmd::TemplateMoveDown, Cmd::TemplateExport};
    // With a group node current, each of the six template commands is disabled while refresh stays
    // enabled. Making a template node current enables all six.
    catalog()->SetCurrentItem(root->child(0));
    for (int id : templateCommands)
        EXPECT_FALSE(Commands().isEnabled(id)) << id;
    EXPECT_TRUE(Commands().isEnabled(Cmd::TemplateRefresh));
    catalog()->SetCurrentItem(TreeItem(kShunda));
    for (int id : templateCommands)
        EXPECT_TRUE(Commands().isEnabled(id)) << id;
}

// Opening a template draws on three sources: the catalogue entry gives paper size and offsets, the
// element file gives the field list that sizes the form and the value array, and the coordinate
// file gives the positions.
TEST_F(WorkflowTest, OpeningATemplateLoadsEverythingInOrder)
{
    OpenTemplate(kYunjie);

    EXPECT_EQ(doc()->m_strTemplateName, kYunjie);
    EXPECT_EQ(doc()->m_strImport, QStringLiteral("SampleYunjie.png"));
    EXPECT_EQ(doc()->m_strLayoutFile, QStringLiteral("SampleYunjie.xml"));
    EXPECT_FALSE(doc()->m_imgBackground.isNull());
    EXPECT_EQ(frame->classView()->ElementFilePath(), folder.file("Element/SampleYunjie.xml"));

    const QList<TemplateField> fields =
        TemplateLayout::ReadFieldList(folder.file("Element/SampleYunjie.xml"));
    ASSERT_GT(fields.size(), 4);
    EXPECT_EQ(form()->FieldCount(), fields.size());
    EXPECT_EQ(doc()->m_arrValues.size(), fields.size());
    // Positions came from the coordinate file after the form had sized the list.
    QVector<qint32> expected(2 * fields.size(), 0);
    // ReadPositions fills a vector already sized to two slots per field, as the form does before
    // positions are read. Comparing the whole vector checks order as well as values.
    TemplateLayout::ReadPositions(folder.file("Coordinate/SampleYunjie.xml"), expected);
    EXPECT_EQ(doc()->m_arrOffsets, expected);
    // A nonzero last slot shows the file actually supplied positions, so the comparison above is
    // not two all-zero vectors agreeing.
    EXPECT_NE(expected.last(), 0);

    const auto entry = TemplateCatalog::FindByName(folder.path(), kYunjie);
    EXPECT_EQ(doc()->m_nPaperWidth, entry->paperSizeX);
    EXPECT_EQ(doc()->m_nPaperHeight, entry->paperSizeY);
    // The offsets are checked against fixed numbers of the sample catalogue rather than against
    // entry, so changing the sample data means changing them here too.
    EXPECT_EQ(doc()->m_nOffsetX, -4);
    EXPECT_EQ(doc()->m_nOffsetY, 6);
    EXPECT_EQ(frame->m_bTemplateOpen, 1);
    EXPECT_TRUE(form()->IsDataMode());

    // The control list shows the same fields under its three headings.
    const QTreeWidgetItem* root = frame->classView()->tree()->topLevelItem(0);
    // The control list has three headings, and their children together hold exactly one item per
    // field, in field order.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->childCount() + root->child(1)->childCount() +
                  root->child(2)->childCount(),
              fields.size());
    EXPECT_EQ(root->child(0)->child(0)->text(0), fields[0].label);
}

TEST_F(WorkflowTest, MissingImageIsReportedAndNothingOpens)
{
    // Removing the view image makes the open fail before anything is loaded. The frame flag stays
    // 0, m_strImport stays empty and the form never enters data mode.
    ASSERT_TRUE(QFile::remove(folder.file("ViewData/SampleShunda.png")));
    OpenTemplate(kShunda);
    const QStringList messages = Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(
        messages.last().endsWith(QStringLiteral("对应的视图文件不存在,请确保程序的完整性!")));
    EXPECT_EQ(frame->m_bTemplateOpen, 0);
    EXPECT_TRUE(doc()->m_strImport.isEmpty());
    EXPECT_FALSE(form()->IsDataMode());
}

TEST_F(WorkflowTest, DeleteAsksFirst)
{
    // The refusal round runs first, so the same node still exists for the acceptance round to
    // select again.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        catalog()->SetCurrentItem(TreeItem(kShunda));
        // Clearing the records leaves texts() holding only this round's prompt.
        CPromptService::clearRecords();
        CPromptService::queueAnswer(yes);
        // A true result only means the command ran; whether anything was deleted depends on the
        // queued answer.
        ASSERT_TRUE(Commands().execute(Cmd::TemplateDelete));
        EXPECT_EQ(CPromptService::texts(),
                  QStringList{QStringLiteral("是否需要从列表中删除此行?")});
        EXPECT_EQ(TreeItem(kShunda) != nullptr, !yes);
        // Deletion removes the catalogue entry as well as the tree item.
        EXPECT_EQ(TemplateCatalog::FindByName(folder.path(), kShunda).has_value(), !yes);
    }
    // The template's files stay on disk.
    EXPECT_TRUE(QFile::exists(folder.file("Element/SampleShunda.xml")));
}

// The tree shows other[0], other[1] and other[3] once other[2] is hidden. Moving other[1] down
// swaps it with other[3] in the tree, giving [other[0], other[3], other[1]].
TEST_F(WorkflowTest, HideThenMoveDownAcrossTheHiddenEntry)
{
    const QStringList other = TemplateCatalog::ListGroup(folder.path(), "Other");
    ASSERT_EQ(other.size(), 4);
    const QString moved = other[1], hidden = other[2], neighbour = other[3];
    const auto before = TemplateCatalog::FindByName(folder.path(), moved);

    catalog()->SetCurrentItem(TreeItem(hidden));
    ASSERT_TRUE(Commands().execute(Cmd::TemplateHide));
    EXPECT_EQ(TreeItem(hidden), nullptr);
    // Hiding rewrites the entry's properties to its group name with a _Hide suffix instead of
    // deleting it.
    EXPECT_EQ(TemplateCatalog::FindByName(folder.path(), hidden)->properties,
              QStringLiteral("Other_Hide"));

    QTreeWidgetItem* item = TreeItem(moved);
    QTreeWidgetItem* group = item->parent();
    catalog()->SetCurrentItem(item);
    ASSERT_TRUE(Commands().execute(Cmd::TemplateMoveDown));
    EXPECT_EQ(Children(group), QStringList({other[0], neighbour, moved}));
    EXPECT_EQ(catalog()->tree()->currentItem()->text(0), moved);

    // The two entries exchanged their data across the hidden one, which stayed in place.
    const auto now = TemplateCatalog::FindByName(folder.path(), moved);
    // The import file travels with the moved name, so the catalogue exchanged whole entries, not
    // just labels.
    EXPECT_EQ(now->import, before->import);
    EXPECT_GT(now->index, TemplateCatalog::FindByName(folder.path(), hidden)->index);
    EXPECT_GT(TemplateCatalog::FindByName(folder.path(), hidden)->index,
              TemplateCatalog::FindByName(folder.path(), neighbour)->index);

    // The last one cannot move further down; nothing changes.
    const QByteArray catalogBytes =
        testing_support::ReadAll(TemplateCatalog::CatalogPath(folder.path()));
    // Moving the last visible entry down still runs. Comparing the catalogue's raw bytes catches
    // any change to the file, not only a change of order.
    ASSERT_TRUE(Commands().execute(Cmd::TemplateMoveDown));
    EXPECT_EQ(Children(group), QStringList({other[0], neighbour, moved}));
    EXPECT_EQ(testing_support::ReadAll(TemplateCatalog::CatalogPath(folder.path())), catalogBytes);
}

TEST_F(WorkflowTest, WithoutTheAuxiliaryLibraryOnlyTheNoticeShows)
{
    catalog()->SetCurrentItem(TreeItem(kShunda));
    // Each of these runs without showing a prompt and leaves the selected template in place.
    for (int id : {Cmd::TemplateImport, Cmd::TemplateDisplayManager, Cmd::TemplateExport})
        EXPECT_TRUE(Commands().execute(id)) << id;
    EXPECT_TRUE(CPromptService::texts().isEmpty());
    EXPECT_NE(TreeItem(kShunda), nullptr);
    ASSERT_TRUE(Commands().execute(Cmd::TemplateAdd));
    // No records were cleared earlier in this test, so this count also proves the three commands
    // above showed nothing.
    ASSERT_EQ(CPromptService::records().size(), 1);
    EXPECT_EQ(CPromptService::records()[0].kind, CPromptService::Kind::Warning);
    EXPECT_TRUE(
        CPromptService::texts()[0].startsWith(QStringLiteral("如果您需要添加自己的快递模板")));
}
