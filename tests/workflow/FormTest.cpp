/*
 * Exercises the property grid that holds the waybill form. Entries are found by label with Entry,
 * typed with Type and read with Value. Nothing reaches the document until a commit such as
 * ShowData copies them into m_arrValues and the named members. Values are laid out recipient
 * entries first, then sender, then universal. Positions sit in m_arrOffsets two per field, counted
 * from the end: the last slot is the first field's X and the one before it is its Y. The
 * coordinate editor changes these slots directly, and its save and discard commands decide whether
 * the coordinate file is written or the stored positions come back.
 */
#include "WorkflowFixture.h"
#include "templates/TemplateLayout.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDate>
#include <QLineEdit>
#include <QTreeView>

namespace {

const QString kName = QStringLiteral("收件人姓名");
const QString kPhone = QStringLiteral("收件人电话");
const QString kAddress = QStringLiteral("收件人地址");
const QString kSender = QStringLiteral("寄件人姓名");
const QString kInsured = QStringLiteral("保价");
const QString kGoods = QStringLiteral("物品名称");

} // namespace

// A fresh form has an empty recipient, the sender default from the element file, a yes/no insured
// entry showing False, and universal date entries already filled.
TEST_F(WorkflowTest, FreshFormShowsDefaultsDateAndTimeAndCommitsAsText)
{
    OpenTemplate(kShunda);
    EXPECT_EQ(Value(kName), QString());
    EXPECT_EQ(Value(kSender), QStringLiteral("林示例"));
    EXPECT_EQ(grid()->kind(Entry(kInsured)), CPropertyGrid::Kind::YesNo);
    EXPECT_EQ(grid()->model()->itemFromIndex(Entry(kInsured)->index().siblingAtColumn(1))->text(),
              QStringLiteral("False"));
    const QList<QStandardItem*>& universal = form()->UniversalEntries();
    ASSERT_GE(universal.size(), 4);
    const QDate today = QDate::currentDate();
    // Counted from the end of the universal entries, the fourth-last holds the year as yyyy and
    // the third-last the month as MM.
    EXPECT_EQ(grid()->ValueText(universal[universal.size() - 4]), today.toString("yyyy"));
    EXPECT_EQ(grid()->ValueText(universal[universal.size() - 3]), today.toString("MM"));

    Type(kName, QStringLiteral("张三"));
    ASSERT_TRUE(grid()->ChangeValue(Entry(kInsured), true));
    // Nothing reaches the document before the commit.
    EXPECT_TRUE(doc()->m_strRecipientName.isEmpty());
    // Counting contentsChanged shows one commit emits exactly one redraw signal.
    int redraws = 0;
    QObject::connect(doc(), &CDolvaneDoc::contentsChanged, [&redraws] { ++redraws; });
    ASSERT_TRUE(Commands().execute(Cmd::ShowData)); // F5
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(doc()->m_strRecipientName, QStringLiteral("张三"));
    EXPECT_EQ(doc()->m_arrValues[0], QStringLiteral("张三"));
    // The insured slot is the recipient count plus the sender count plus its place among universal
    // entries. With 5 recipient and 3 sender entries and insured at universal index 2, that is
    // slot 10.
    const int insured = int(form()->RecipientEntries().size() + form()->SenderEntries().size() +
                            universal.indexOf(Entry(kInsured)));
    // A committed yes value is stored as the text -1.
    EXPECT_EQ(doc()->m_arrValues[insured], QStringLiteral("-1"));
}

// A single digit followed by a plus sign becomes the capital numeral. Two digits, a leading plus
// or no plus are left as typed.
TEST_F(WorkflowTest, DigitPlusBecomesTheCapitalNumeral)
{
    OpenTemplate(kShunda);
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"5+", "伍"},   {"0+", "零"}, {"9+", "玖"},
                 {"15+", "15+"}, {"+5", "+5"}, {"5", "5"}};
    // Every case retypes the same entry, so each starts from the previous case's value.
    for (const auto& c : cases) {
        Type(kGoods, QString::fromUtf8(c.typed));
        EXPECT_EQ(Value(kGoods), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(WorkflowTest, ClearAsksAndLeavesTheGeneralPart)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    Type(kGoods, QStringLiteral("书"));
    // Refusing the prompt leaves every entry as it was.
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormClear));
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
    CPromptService::queueAnswer(true);
    ASSERT_TRUE(Commands().execute(Cmd::FormClear));
    EXPECT_EQ(CPromptService::texts().last(), QStringLiteral("是否清空寄方与收方已经填写的内容?"));
    // Accepting empties the recipient and sender parts and keeps universal entries such as the
    // goods name.
    EXPECT_EQ(Value(kName), QString());
    EXPECT_EQ(Value(kSender), QString());
    EXPECT_EQ(Value(kGoods), QStringLiteral("书"));
}

TEST_F(WorkflowTest, CoordinateModeWithEmptyFieldsAsksFirst)
{
    OpenTemplate(kShunda);
    // Here a yes answer cancels entry into the editor and leaves the form in data mode.
    CPromptService::queueAnswer(true); // cancel
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    EXPECT_EQ(CPromptService::texts().last(),
              QStringLiteral("当前属性填写有部分为空,为保证编辑质量是否取消此次操作?"));
    EXPECT_TRUE(form()->IsDataMode());
    EXPECT_EQ(frame->m_bTemplateOpen, 1);

    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    EXPECT_TRUE(form()->IsCoordinateMode());
    // Inside the editor the frame flag reads 0, as with no template open, and entering again is
    // disabled.
    EXPECT_EQ(frame->m_bTemplateOpen, 0);
    EXPECT_FALSE(Commands().isEnabled(Cmd::FormEnterCoordinates));
    EXPECT_TRUE(Commands().isEnabled(Cmd::FormSaveCoordinates));
    for (const char* heading : {"收件人控件坐标编辑", "寄件人控件坐标编辑", "通用控件坐标编辑"})
        EXPECT_NE(Entry(QString::fromUtf8(heading)), nullptr) << heading;
    // Saving is blocked while positions are edited.
    Commands().execute(Cmd::FileSave);
    // An empty path name shows the save wrote no waybill.
    EXPECT_TRUE(doc()->GetPathName().isEmpty());
}

TEST_F(WorkflowTest, SpinMovesAtOnceDiscardRestoresSaveWrites)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    const QString coordinates = folder.file("Coordinate/SampleShunda.xml");
    const QVector<qint32> stored = doc()->m_arrOffsets;
    const qsizetype n = stored.size();

    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    EXPECT_EQ(doc()->m_arrOffsets, stored);             // building the editor moves nothing
    QStandardItem* x = Entry(QStringLiteral("横坐标")); // the first field's X
    ASSERT_NE(x, nullptr);
    // DataNumber is the entry's slot in m_arrOffsets. The first field's X is slot n - 1.
    EXPECT_EQ(grid()->DataNumber(x), n - 1);
    EXPECT_EQ(grid()->Value(x).toInt(), stored[n - 1]);
    int redraws = 0;
    QObject::connect(doc(), &CDolvaneDoc::contentsChanged, [&redraws] { ++redraws; });
    // A spin change lands in m_arrOffsets at once and emits one redraw, without any commit.
    ASSERT_TRUE(grid()->ChangeValue(x, 123));
    EXPECT_EQ(doc()->m_arrOffsets[n - 1], 123);
    EXPECT_EQ(redraws, 1);

    // Discard puts back the positions from before entering and shows the committed form values
    // again.
    ASSERT_TRUE(Commands().execute(Cmd::FormDiscardCoordinates));
    EXPECT_TRUE(form()->IsDataMode());
    EXPECT_EQ(frame->m_bTemplateOpen, 1);
    EXPECT_EQ(doc()->m_arrOffsets, stored);
    EXPECT_EQ(Value(kName), QStringLiteral("张三")); // the form shows the committed values again

    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    // The first Y entry is the first field's Y, slot n - 2.
    ASSERT_TRUE(grid()->ChangeValue(Entry(QStringLiteral("纵坐标")), 321));
    ASSERT_TRUE(Commands().execute(Cmd::FormSaveCoordinates));
    EXPECT_TRUE(form()->IsDataMode());
    QVector<qint32> reread(n, 0);
    ASSERT_TRUE(TemplateLayout::ReadPositions(coordinates, reread));
    QVector<qint32> expected = stored;
    // Only the Y slot differs, because discard already reverted the earlier X change to 123.
    expected[n - 2] = 321;
    EXPECT_EQ(reread, expected);
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
}

TEST_F(WorkflowTest, DefaultSenderIsShownOnTheNextOpen)
{
    OpenTemplate(kShunda);
    Type(kSender, QStringLiteral("王示例"));
    Type(kGoods, QStringLiteral("茶叶"));
    // Saving defaults writes the typed sender and goods into the element file.
    ASSERT_TRUE(Commands().execute(Cmd::FormSaveDefaults));

    // Opening another template and then this one again rebuilds the form from the element file.
    OpenTemplate(kYunjie);
    OpenTemplate(kShunda);
    EXPECT_EQ(Value(kSender), QStringLiteral("王示例"));
    EXPECT_EQ(Value(kGoods), QStringLiteral("茶叶"));
    const QList<QStandardItem*>& universal = form()->UniversalEntries();
    EXPECT_EQ(grid()->ValueText(universal.last()),
              QTime::currentTime().toString("HH")); // the date and time fields are never stored
    const QList<TemplateField> fields =
        TemplateLayout::ReadFieldList(folder.file("Element/SampleShunda.xml"));
    // The last four fields are the date and time entries. They keep empty defaults, so they always
    // show the current values.
    for (const TemplateField& f : fields.mid(fields.size() - 4))
        EXPECT_TRUE(f.defaultText.isEmpty()) << f.label.toStdString();
}

TEST_F(WorkflowTest, ClipboardAnalysisFillsTheRecipientPart)
{
    QApplication::clipboard()->setText(
        QStringLiteral("浙江省杭州市西湖区某某路1号， 310000， 张三， 13800000000"));
    // Without an open template nothing happens.
    const QStringList before = Messages();
    ASSERT_TRUE(Commands().execute(Cmd::AnalyseClipboard));
    // With no template open the analysis adds no message.
    EXPECT_EQ(Messages(), before);

    OpenTemplate(kShunda);
    Type(kSender, QStringLiteral("寄件人"));
    // The comma-separated clipboard text fills name, phone, province and district, and leaves the
    // sender untouched.
    ASSERT_TRUE(Commands().execute(Cmd::AnalyseClipboard));
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
    EXPECT_EQ(Value(kPhone), QStringLiteral("13800000000"));
    EXPECT_EQ(Value(QStringLiteral("省份")), QStringLiteral("浙江省"));
    EXPECT_EQ(Value(QStringLiteral("区县")), QStringLiteral("西湖区"));
    EXPECT_EQ(Value(kSender), QStringLiteral("寄件人"));
    EXPECT_TRUE(doc()->m_strRecipientName.isEmpty()); // the document waits for the commit

    // Pattern menu value 1 selects a mode that only reports it is unsupported.
    frame->m_nPatternMenu = 1;
    // The name is cleared first, so its staying empty proves the analysis filled nothing.
    Type(kName, QString());
    ASSERT_TRUE(Commands().execute(Cmd::AnalyseClipboard));
    EXPECT_TRUE(Messages().last().endsWith(
        QStringLiteral("抱歉,目前暂时不支持拍拍模式,请关注官方最新动态.")));
    EXPECT_EQ(Value(kName), QString());
}

// The smart mode, chosen in the ribbon, reads a labelled order and names what it left empty.
TEST_F(WorkflowTest, SmartModeFillsTheFormAndNamesWhatItLeftOpen)
{
    OpenTemplate(kShunda);
    ASSERT_TRUE(Commands().execute(Cmd::PatternSmart));
    // The smart pattern is value 4 and shows checked in the ribbon.
    EXPECT_EQ(frame->m_nPatternMenu, 4);
    EXPECT_TRUE(Commands().isChecked(Cmd::PatternSmart));
    QApplication::clipboard()->setText(QStringLiteral(
        "收货人：张三\n手机号码：13800138000\n所在地区：浙江 杭州 西湖区\n详细地址：文三路1号"));
    ASSERT_TRUE(Commands().execute(Cmd::AnalyseClipboard));
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
    EXPECT_EQ(Value(kPhone), QStringLiteral("13800138000"));
    // Bare region names gain their suffix, so "浙江" becomes "浙江省" and "杭州" becomes "杭州市".
    EXPECT_EQ(Value(QStringLiteral("省份")), QStringLiteral("浙江省"));
    EXPECT_EQ(Value(QStringLiteral("城市")), QStringLiteral("杭州市"));
    EXPECT_EQ(Value(QStringLiteral("区县")), QStringLiteral("西湖区"));
    // The postal code it could not find is filled with the literal text backslash-7, and the last
    // message names it.
    EXPECT_EQ(Value(QStringLiteral("收件人邮编")), QStringLiteral("\\7"));
    EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("智能模式未能确定邮编,请核对后补填.")));
}

TEST_F(WorkflowTest, EditingAPositionOutsideTheSpinRangeKeepsItUntilChanged)
{
    OpenTemplate(kShunda);
    Type(kName, QStringLiteral("张三"));
    const qsizetype n = doc()->m_arrOffsets.size();
    // The spin editor's range ends at 0, so -5 lies outside it.
    doc()->m_arrOffsets[n - 1] = -5; // as the batch offset may leave it
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));

    QStandardItem* x = Entry(QStringLiteral("横坐标"));
    QTreeView* tree = grid()->tree();
    // The cell is addressed by its place in the view's model. The assert on its text catches a
    // layout change before the wrong value is edited.
    const QModelIndex cell = tree->model()->index(0, 1, tree->model()->index(1, 0));
    ASSERT_EQ(cell.data().toString(), QStringLiteral("-5"));
    QAbstractItemDelegate* delegate = tree->itemDelegateForIndex(cell);
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree->viewport(), {}, cell));
    delegate->setEditorData(editor.get(), cell);
    // Writing back an unchanged editor keeps -5 instead of clamping it into the spin range.
    delegate->setModelData(editor.get(), tree->model(), cell);
    EXPECT_EQ(grid()->Value(x).toInt(), -5);
    EXPECT_EQ(doc()->m_arrOffsets[n - 1], -5);
}

// The operator types into an entry and, without pressing Enter, runs a command: the command
// sees the typed text, and the editor left behind does not put it back afterwards.
TEST_F(WorkflowTest, CommandsTakeTheTextOfAnEditorStillOpen)
{
    OpenTemplate(kShunda);
    QTreeView* tree = grid()->tree();
    // The tree shows a proxy model, so the source index is mapped before opening the editor. The
    // text is set without committing the editor.
    auto typeWithoutEnter = [&](const QString& name, const QString& text) {
        const QModelIndex source = Entry(name)->index().siblingAtColumn(1);
        const auto* proxy = static_cast<const QAbstractProxyModel*>(tree->model());
        const QModelIndex cell = proxy->mapFromSource(source);
        tree->setCurrentIndex(cell);
        tree->edit(cell);
        auto* edit = qobject_cast<QLineEdit*>(tree->indexWidget(cell));
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setText(text);
    };

    typeWithoutEnter(kName, QStringLiteral("张三"));
    // The commit picks up the text of the editor that is still open.
    ASSERT_TRUE(Commands().execute(Cmd::ShowData)); // F5
    EXPECT_EQ(doc()->m_strRecipientName, QStringLiteral("张三"));

    typeWithoutEnter(kSender, QStringLiteral("王示例"));
    ASSERT_TRUE(Commands().execute(Cmd::FormSaveDefaults));
    const QList<TemplateField> fields =
        TemplateLayout::ReadFieldList(folder.file("Element/SampleShunda.xml"));
    const auto sender = std::find_if(fields.begin(), fields.end(),
                                     [](const TemplateField& f) { return f.label == kSender; });
    ASSERT_NE(sender, fields.end());
    // Saving defaults also takes the uncommitted text, storing it as the sender's default in the
    // element file.
    EXPECT_EQ(sender->defaultText, QStringLiteral("王示例"));

    typeWithoutEnter(kName, QStringLiteral("李四"));
    CPromptService::queueAnswer(true);
    ASSERT_TRUE(Commands().execute(Cmd::FormClear));
    // After clearing, no editor widget remains on the current cell, so the typed name is not
    // written back.
    EXPECT_EQ(tree->indexWidget(tree->currentIndex()), nullptr);
    EXPECT_EQ(Value(kName), QString());
}

// The coordinate editor ends, its edits dropped, whenever the waybill it edits goes away;
// its "保存" and "放弃" then have no template and write nothing.
TEST_F(WorkflowTest, CoordinateEditorEndsWithItsWaybillAndNeverWritesAnEmptyOne)
{
    const QString shunda = folder.file("Coordinate/SampleShunda.xml");
    const QString yunjie = folder.file("Coordinate/SampleYunjie.xml");
    const QByteArray shundaBefore = testing_support::ReadAll(shunda);
    const QByteArray yunjieBefore = testing_support::ReadAll(yunjie);

    // A saved waybill of the second template, to open while editing the first.
    OpenTemplate(kYunjie);
    Type(kName, QStringLiteral("李四"));
    // This waybill of the second template is opened while the first template's coordinates are
    // being edited.
    ASSERT_TRUE(Commands().execute(Cmd::FileSave));
    const QString saved = doc()->GetPathName();
    ASSERT_FALSE(saved.isEmpty());

    const struct
    {
        const char* what;
        std::function<void()> run;
        bool templateAfter;
    } cases[] = {
        {"new waybill", [this] { doc()->OnNewDocument(); }, false},
        {"close", [] { Commands().execute(Cmd::FileClose); }, false},
        {"another template", [this] { OpenTemplate(kYunjie); }, true},
        {"a saved waybill", [&] { doc()->OnOpenDocument(saved); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a new document with the first template open and an unsaved X
        // change of 123.
        doc()->OnNewDocument();
        OpenTemplate(kShunda);
        Type(kName, QStringLiteral("张三"));
        CPromptService::queueAnswer(false);
        ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
        ASSERT_TRUE(grid()->ChangeValue(Entry(QStringLiteral("横坐标")), 123));

        c.run();
        EXPECT_FALSE(form()->IsCoordinateMode());
        EXPECT_EQ(form()->IsDataMode(), c.templateAfter);
        EXPECT_EQ(frame->m_bTemplateOpen, c.templateAfter ? 1 : 0);
        EXPECT_FALSE(Commands().isEnabled(Cmd::FormSaveCoordinates));
        // Calling the handlers directly, past the disabled commands, must still write neither
        // coordinate file nor change the flag.
        form()->OnSaveCoordinates();
        form()->OnDiscardCoordinates();
        EXPECT_EQ(frame->m_bTemplateOpen, c.templateAfter ? 1 : 0);
        EXPECT_EQ(testing_support::ReadAll(shunda), shundaBefore);
        EXPECT_EQ(testing_support::ReadAll(yunjie), yunjieBefore);
    }
    // With no template, the view shows nothing, as after start-up.
    Commands().execute(Cmd::FileClose);
    // After close the background image, import name and path are all empty.
    EXPECT_TRUE(doc()->m_imgBackground.isNull());
    EXPECT_TRUE(doc()->m_strImport.isEmpty());
    EXPECT_TRUE(doc()->GetPathName().isEmpty());
}

// Alphabetical order is one flat list without the group headings, also for a form built
// while it is on; switching back restores the groups in their first order.
TEST_F(WorkflowTest, AlphabeticalOrderIsOneFlatListAndGroupsComeBack)
{
    OpenTemplate(kShunda);
    const QAbstractItemModel* shown = grid()->tree()->model();
    // Lists the labels of the top-level rows of the model the tree shows.
    auto topLevel = [shown] {
        QStringList names;
        for (int row = 0; row < shown->rowCount(); ++row)
            names << shown->index(row, 0).data().toString();
        return names;
    };
    const QStringList grouped = topLevel();
    ASSERT_EQ(grouped, QStringList({"收件方填写", "寄件方填写", "通用区填写"}));
    Type(kName, QStringLiteral("张三"));

    ASSERT_TRUE(Commands().execute(Cmd::FormSortAlphabetic));
    EXPECT_TRUE(Commands().isChecked(Cmd::FormSortAlphabetic));
    QStringList flat = topLevel();
    // The flat list has one row per field, with no group headings.
    EXPECT_EQ(flat.size(), form()->FieldCount());
    EXPECT_FALSE(flat.contains(QStringLiteral("收件方填写")));
    QStringList sorted = flat;
    QCollator collator;
    // The rows must already be in the default collator's order.
    std::sort(sorted.begin(), sorted.end(), collator);
    EXPECT_EQ(flat, sorted);
    EXPECT_EQ(Value(kName), QStringLiteral("张三"));
    Type(kSender, QStringLiteral("李四")); // entries stay editable and are committed
    Commands().execute(Cmd::ShowData);
    // Slot RecipientEntries().size() is the first sender entry, so the edit made in the flat list
    // was committed to the right slot.
    EXPECT_EQ(doc()->m_arrValues.value(form()->RecipientEntries().size()), QStringLiteral("李四"));

    // A form built while alphabetical is flat as well.
    OpenTemplate(kYunjie);
    EXPECT_EQ(topLevel().size(), form()->FieldCount());

    ASSERT_TRUE(Commands().execute(Cmd::FormSortAlphabetic));
    // Switching back restores the three headings in their first order.
    EXPECT_EQ(topLevel(), grouped);
    const QModelIndex recipients = shown->index(0, 0);
    EXPECT_EQ(shown->rowCount(recipients), form()->RecipientEntries().size());
    EXPECT_EQ(shown->index(0, 0, recipients).data().toString(),
              form()->RecipientEntries().first()->text());
    // The recipient group shows every recipient entry, first one first, and is expanded.
    EXPECT_TRUE(grid()->tree()->isExpanded(recipients));
}
