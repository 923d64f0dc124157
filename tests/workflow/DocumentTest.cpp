/*
 * Saves, reopens and fails to open waybill files, checking the results in the test folder. Each
 * save writes a .wbx file under UsersData and a record in UsersLog/PrintLog.xml, keyed by the
 * file's base name. DocumentTest counts those files and records on disk, so a test can tell an
 * overwrite from a new file. The document is driven through commands and through OnNewDocument and
 * OnOpenDocument directly. Paper and offset edits go in through ribbon text fields before their
 * save commands copy them into the catalogue.
 */
#include "WorkflowFixture.h"
#include "document/WaybillFile.h"
#include "history/PrintLog.h"
#include "templates/TemplateCatalog.h"

#include <QDir>
#include <QFile>

namespace {

// Form entries are found by these labels, so they must match the labels in the sample element
// files.
const QString kName = QStringLiteral("收件人姓名");
const QString kPhone = QStringLiteral("收件人电话");
const QString kGoods = QStringLiteral("物品名称");

} // namespace

class DocumentTest : public WorkflowTest
{
protected:
    QStringList Waybills() const
    {
        // Only plain files ending in .wbx directly in UsersData count; subfolders are ignored.
        return QDir(folder.file("UsersData")).entryList({"*.wbx"}, QDir::Files);
    }
    int Records() const
    {
        // Each occurrence of "<String " in the log's bytes is counted as one record. The count is
        // right only while each record writes that tag once.
        return int(
            testing_support::ReadAll(folder.file("UsersLog/PrintLog.xml")).count("<String "));
    }
    // A saved waybill of the popular sample template with a recipient name.
    QString SaveOne(const QString& name)
    {
        // Returns the saved path, which stays empty if the save did nothing.
        OpenTemplate(kShunda);
        Type(kName, name);
        Commands().execute(Cmd::FileSave);
        return doc()->GetPathName();
    }
};

TEST_F(DocumentTest, SavingTwiceKeepsOneFileAndOneRecordAndNewGivesANewFile)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    // The typed text holds a literal backslash followed by n. The record stores it with a space in
    // its place, giving "13800000000 0571-1234567".
    Type(kPhone, QStringLiteral("13800000000\\n0571-1234567"));
    ASSERT_TRUE(Commands().execute(Cmd::FileSave));
    // The first save reports a new waybill and the second reports a change; the message tells an
    // overwrite from a new file.
    EXPECT_TRUE(Messages().last().endsWith(
        QStringLiteral("成功保存了一个快递单据,如需修改可点击\"历史单据\"进行编辑.")));
    Type(kName, QStringLiteral("李四"));
    ASSERT_TRUE(Commands().execute(Cmd::FileSave));
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("成功修改了一个快递单据.")));
    ASSERT_EQ(Waybills().size(), 1);
    EXPECT_EQ(Records(), 1);
    // completeBaseName drops .wbx, which leaves the key the print log record is stored under.
    const QString key = QFileInfo(Waybills()[0]).completeBaseName();
    const auto record = PrintLog::FindRecord(folder.path(), key);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->strName, QStringLiteral("李四"));
    EXPECT_EQ(record->strPhone, QStringLiteral("13800000000 0571-1234567"));
    EXPECT_EQ(record->strTemplateName, kShunda);

    // A new document drops the open template, so Clear is disabled and FileSave finds nothing to
    // write.
    doc()->OnNewDocument();
    EXPECT_EQ(frame->m_bTemplateOpen, 0);
    EXPECT_FALSE(form()->IsDataMode());
    EXPECT_FALSE(Commands().isEnabled(Cmd::FormClear));
    Commands().execute(Cmd::FileSave); // nothing open: nothing happens
    EXPECT_EQ(Waybills().size(), 1);

    // The save after a new document gets its own file and record instead of reusing the earlier
    // path.
    SaveOne(QStringLiteral("王五"));
    EXPECT_EQ(Waybills().size(), 2);
    EXPECT_EQ(Records(), 2);
}

TEST_F(DocumentTest, OpenedWaybillShowsItsValuesWithTheCatalogsPaperSettings)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    Type(kGoods, QStringLiteral("0")); // a text value that looks like a yes/no value
    Commands().execute(Cmd::FileSave);
    const QString path = doc()->GetPathName();
    ASSERT_FALSE(path.isEmpty());
    // The paper size is changed in the catalogue after the save. The reopened waybill shows 1000
    // by 900, so paper settings come from the catalogue at open time, not from the file.
    ASSERT_TRUE(TemplateCatalog::SetPaperSize(folder.path(), "SampleShunda.png", 1000, 900));

    doc()->OnNewDocument();
    OpenTemplate(kYunjie);
    // Opening while another template is open switches to the waybill's own template.
    ASSERT_TRUE(doc()->OnOpenDocument(path));
    EXPECT_EQ(doc()->GetPathName(), path);
    EXPECT_EQ(doc()->m_strTemplateName, kShunda);
    EXPECT_EQ(doc()->m_nPaperWidth, 1000);
    EXPECT_EQ(doc()->m_nPaperHeight, 900);
    EXPECT_EQ(frame->m_bTemplateOpen, 1);
    EXPECT_EQ(doc()->m_bFreshForm, 1);
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
    EXPECT_EQ(Value(kGoods), QStringLiteral("0"));
    // Positions are rebuilt at two slots per field of the waybill's template.
    EXPECT_EQ(doc()->m_arrOffsets.size(), 2 * form()->FieldCount());

    // Saving it again writes over the same file and updates its record.
    Type(kName, QStringLiteral("赵六"));
    Commands().execute(Cmd::FileSave);
    EXPECT_EQ(Waybills().size(), 1);
    EXPECT_EQ(Records(), 1);
    WaybillData data;
    ASSERT_EQ(WaybillFile::ReadFile(path, data), WaybillFile::ReadResult::Ok);
    // Slot 0 of the saved values is the recipient name, so it shows the overwritten name.
    EXPECT_EQ(data.arrValues.value(0), QStringLiteral("赵六"));
}

// Three failures are tried: a file naming an unknown template and image, a valid file cut to its
// first nine bytes, and a path that does not exist. Each gives exactly one warning and leaves the
// saved waybill current.
TEST_F(DocumentTest, AFileThatCannotBeOpenedLeavesTheCurrentWaybill)
{
    const QString saved = SaveOne(QStringLiteral("张三"));
    WaybillData other;
    other.strImport = QStringLiteral("Missing.png");
    other.strTemplateName = QStringLiteral("不存在的模板");
    other.arrValues = {QStringLiteral("x")};
    const QString missingImage = folder.file("UsersData/missing-image.wbx");
    ASSERT_TRUE(WaybillFile::WriteFile(missingImage, other));
    const QString damaged = folder.file("UsersData/damaged.wbx");
    testing_support::WriteAll(damaged, WaybillFile::ToBytes(other).left(9));

    for (const QString& path : {missingImage, damaged, folder.file("UsersData/none.wbx")}) {
        SCOPED_TRACE(path.toStdString());
        CPromptService::clearRecords();
        EXPECT_FALSE(doc()->OnOpenDocument(path));
        ASSERT_EQ(CPromptService::records().size(), 1);
        EXPECT_EQ(CPromptService::records()[0].kind, CPromptService::Kind::Warning);
        EXPECT_EQ(doc()->GetPathName(), saved);
        EXPECT_EQ(doc()->m_strImport, QStringLiteral("SampleShunda.png"));
        EXPECT_EQ(doc()->m_arrValues.value(0), QStringLiteral("张三"));
        EXPECT_EQ(frame->m_bTemplateOpen, 1);
    }
}

TEST_F(DocumentTest, PaperAndOffsetEditsAndTheirSaveToTheCatalog)
{
    OpenTemplate(kShunda);
    // 2300 is the sample catalogue's width before any edit.
    EXPECT_EQ(doc()->m_nPaperWidth, 2300);
    const struct
    {
        int id;
        const char* text;
        // A pointer to member lets one loop check whichever document field each command sets.
        int CDolvaneDoc::*member;
        int expected;
    } cases[] = {
        {Cmd::PaperWidth, "2,100", &CDolvaneDoc::m_nPaperWidth, 2100},
        {Cmd::PaperHeight, "1,27x", &CDolvaneDoc::m_nPaperHeight, 127},
        {Cmd::OffsetY, "-7", &CDolvaneDoc::m_nOffsetY, -7},
        {Cmd::OffsetX, "abc", &CDolvaneDoc::m_nOffsetX, 0},
    };
    for (const auto& c : cases) {
        // As the cases show, a thousands comma is ignored, reading stops at a stray letter, a
        // minus sign is kept, and text with no digits gives 0.
        ASSERT_TRUE(frame->SetRibbonText(c.id, QString::fromUtf8(c.text))) << c.id;
        Commands().execute(c.id);
        EXPECT_EQ(doc()->*c.member, c.expected) << c.text;
    }

    // Written to the catalog only while a template is open (not in the coordinate editor).
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    const QByteArray before = testing_support::ReadAll(TemplateCatalog::CatalogPath(folder.path()));
    Commands().execute(Cmd::SavePaperSize);
    Commands().execute(Cmd::SaveOffsets);
    EXPECT_EQ(testing_support::ReadAll(TemplateCatalog::CatalogPath(folder.path())), before);

    // Discarding returns to the open template, where both save commands write. The entry is looked
    // up by its import file name.
    ASSERT_TRUE(Commands().execute(Cmd::FormDiscardCoordinates));
    Commands().execute(Cmd::SavePaperSize);
    Commands().execute(Cmd::SaveOffsets);
    const auto entry = TemplateCatalog::FindByImport(folder.path(), "SampleShunda.png");
    EXPECT_EQ(entry->paperSizeX, 2100);
    EXPECT_EQ(entry->paperSizeY, 127);
    EXPECT_EQ(entry->offsetX, 0);
    EXPECT_EQ(entry->offsetY, -7);
}

TEST_F(DocumentTest, SaveAsWritesTheChosenFileAndLaterSavesGoThere)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    Commands().execute(Cmd::ShowData);
    const QString chosen = folder.file("UsersData/客户A");
    // The queued path has no extension, and the save appends .wbx to it.
    CFileDialogService::queuePath(chosen);
    ASSERT_TRUE(Commands().execute(Cmd::FileSaveAs));
    EXPECT_EQ(doc()->GetPathName(), chosen + ".wbx");
    ASSERT_TRUE(PrintLog::FindRecord(folder.path(), QStringLiteral("客户A")).has_value());
    // The later plain save reuses the chosen file, leaving one file and one record.
    Commands().execute(Cmd::FileSave);
    EXPECT_EQ(Waybills(), QStringList{QStringLiteral("客户A.wbx")});
    EXPECT_EQ(Records(), 1);
}
