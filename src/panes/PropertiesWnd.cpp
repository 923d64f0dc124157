/*
 * Runs the properties pane, which turns the current template's field list into an editable form
 * or, in a second mode, into an editor for the fields' positions. In data mode BuildForm reads the
 * fields from the element file shown in the class view and files them into recipient, sender and
 * general groups. Those entries, taken in that group order, match the document's m_arrValues index
 * for index, and CommitValues writes them back there. The coordinate editor shows every field with
 * an X and a Y number, each tagged with its index into m_arrOffsets, and every edit goes straight
 * into that array. The two mode flags enable the toolbar commands, and each command first commits
 * the cell being edited.
 */
#include "panes/PropertiesWnd.h"

#include "analysis/DivisionTable.h"
#include "analysis/OrderAnalysis.h"
#include "document/DolvaneDoc.h"
#include "panes/AuxiliaryCall.h"
#include "panes/ClassView.h"
#include "panes/OutputWnd.h"
#include "panes/PaneIcons.h"
#include "panes/PropertyGrid.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "templates/TemplateLayout.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QStandardItem>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Range allowed in the X and Y number entries of the coordinate editor.
constexpr int kCoordinateMinimum = 0;
constexpr int kCoordinateMaximum = 1000;

// Null while there is no main window.
CDolvaneDoc* Document()
{
    return CMainFrame::instance() ? CMainFrame::instance()->document() : nullptr;
}

QString ElementPath()
{
    return CMainFrame::instance() ? CMainFrame::instance()->classView()->ElementFilePath()
                                  : QString();
}

// "5+" is the operator's shorthand for the capital numeral 伍 that amounts are written in.
QString CapitalNumeral(const QString& text)
{
    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // "5+" gives index 5 and so the sixth numeral; "12+", "5" or "a+" give an empty string, and
    // then nothing is replaced.
    if (text.size() != 2 || text[1] != u'+' || text[0] < u'0' || text[0] > u'9')
        return {};
    return capitals.mid(text[0].unicode() - u'0', 1);
}

} // namespace

CPropertiesWnd::CPropertiesWnd(QWidget* parent) : QWidget(parent)
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    m_wndPropList = new CPropertyGrid(this);
    connect(m_wndPropList, &CPropertyGrid::propertyChanged, this,
            &CPropertiesWnd::OnPropertyChanged);
    connect(m_wndPropList, &CPropertyGrid::currentEntryChanged, this,
            &CPropertiesWnd::OnCurrentEntryChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_wndToolBar);
    layout->addWidget(m_wndPropList, 1);
    setFocusProxy(m_wndPropList->tree());

    RegisterCommands();
}

void CPropertiesWnd::RegisterCommands()
{
    enum class When { DataMode, CoordinateMode };
    struct Command
    {
        int id;
        const char* tooltip; // description, line break, short name
        const char* glyph;
        QColor colour;
        void (CPropertiesWnd::*handler)();
        When when;
    };
    const Command commands[] = {
        {Cmd::FormExpandAll, "全部展开或收缩\n切换", "展", QColor(0x3A, 0x6E, 0xA5),
         &CPropertiesWnd::OnExpandAllProperties, When::DataMode},
        {Cmd::FormSortAlphabetic, "按字符名字进行排列\n排列", "排", QColor(0x3A, 0x6E, 0xA5),
         &CPropertiesWnd::OnSortProperties, When::DataMode},
        {Cmd::FormSaveDefaults, "保存当前寄件人的信息,下次打开的时候将自动填写\n默认", "默",
         QColor(0x2E, 0x8B, 0x57), &CPropertiesWnd::OnSaveDefaults, When::DataMode},
        {Cmd::FormFillDateTime, "获得系统时间填写到属性区\n时间", "时", QColor(0x2E, 0x8B, 0x57),
         &CPropertiesWnd::OnFillDateTime, When::DataMode},
        {Cmd::FormClear, "清空寄方与收方已经填写的内容\n清空", "清", QColor(0xC0, 0x50, 0x30),
         &CPropertiesWnd::OnClear, When::DataMode},
        {Cmd::FormEnterCoordinates, "单个修改控件的偏移位置\n微调", "调", QColor(0x8A, 0x5A, 0xB0),
         &CPropertiesWnd::OnEnterCoordinates, When::DataMode},
        {Cmd::FormBatchOffset, "批量修改所有控件的偏移位置\n批量", "批", QColor(0x8A, 0x5A, 0xB0),
         &CPropertiesWnd::OnBatchOffset, When::DataMode},
        {Cmd::FormSaveCoordinates, "保存当前已修改项\n保存", "存", QColor(0x2E, 0x8B, 0x57),
         &CPropertiesWnd::OnSaveCoordinates, When::CoordinateMode},
        {Cmd::FormDiscardCoordinates, "不保存已被修改项\n放弃", "弃", QColor(0xC0, 0x50, 0x30),
         &CPropertiesWnd::OnDiscardCoordinates, When::CoordinateMode},
    };
    for (const Command& c : commands) {
        // Part 0 becomes the status tip and part 1 the button text and tooltip; value() yields an
        // empty string when there is no line break.
        const QStringList parts = QString::fromUtf8(c.tooltip).split(u'\n');
        QAction* act = Commands().action(c.id);
        act->setText(parts.value(1));
        act->setToolTip(parts.value(1));
        act->setStatusTip(parts.value(0));
        act->setIcon(PaneIcons::Glyph(QString::fromUtf8(c.glyph), c.colour));
        m_wndToolBar->addAction(act);
        const auto handler = c.handler;
        // The edit being typed is committed first so that the command reads and overwrites the
        // values the operator actually sees.
        Commands().setHandler(c.id, this, [this, handler] {
            m_wndPropList->CommitEdit();
            (this->*handler)();
        });
        // Enabling is read from the mode flags only when the registry refreshes, which is why
        // every mode change is followed by refreshStates.
        if (c.when == When::DataMode)
            Commands().setUpdateHandler(c.id, this,
                                        [this](CCmdUI& ui) { ui.enabled = m_bDataMode != 0; });
        else
            Commands().setUpdateHandler(
                c.id, this, [this](CCmdUI& ui) { ui.enabled = m_bCoordinateMode != 0; });
    }
    Commands().setCheckable(Cmd::FormSortAlphabetic);
    // The sort button also shows as checked while the grid is in alphabetic order.
    Commands().setUpdateHandler(Cmd::FormSortAlphabetic, this, [this](CCmdUI& ui) {
        ui.enabled = m_bDataMode != 0;
        ui.checked = m_wndPropList->IsAlphabeticMode();
    });

    // The two analysis commands are not placed on the toolbar and get no update handler here.
    Commands().setHandler(Cmd::AnalyseFillArea, this, [this] {
        m_wndPropList->CommitEdit();
        OnAnalyse(false);
    });
    Commands().setHandler(Cmd::AnalyseClipboard, this, [this] {
        m_wndPropList->CommitEdit();
        OnAnalyse(true);
    });
}

void CPropertiesWnd::RemoveAllProperties()
{
    m_wndPropList->RemoveAll();
    // The group pointers and lists point at rows RemoveAll has just deleted, so they are emptied
    // with it.
    m_pRecipientGroup = m_pSenderGroup = m_pUniversalGroup = nullptr;
    m_lstRecipient.clear();
    m_lstSender.clear();
    m_lstUniversal.clear();
    m_lstCoordinateFields.clear();
    m_lstCoordinates.clear();
}

QList<QStandardItem*> CPropertiesWnd::FormEntries() const
{
    // Recipient, then sender, then general: index i here is index i of the document's m_arrValues,
    // whatever order the fields had in the file.
    return m_lstRecipient + m_lstSender + m_lstUniversal;
}

void CPropertiesWnd::OnRebuild()
{
    CDolvaneDoc* doc = Document();
    if (!doc)
        return;
    // A fresh form drops saved values, and offsets are always emptied, so BuildForm recreates both
    // at the new field count.
    m_bDataMode = 1;
    SetCoordinateMode(false);
    m_bExpanded = 1;
    if (doc->m_bFreshForm == 1)
        doc->m_arrValues.clear();
    doc->m_arrOffsets.clear();
    RemoveAllProperties();
    BuildForm();
    Commands().refreshStates();
}

void CPropertiesWnd::BuildForm()
{
    CDolvaneDoc* doc = Document();
    if (!doc)
        return;
    // Counts every field read, across all groups; this count sizes the value and offset arrays.
    m_nFieldCount = 0;
    m_pRecipientGroup = m_wndPropList->AddGroup(QStringLiteral("收件方填写"));
    m_pSenderGroup = m_wndPropList->AddGroup(QStringLiteral("寄件方填写"));
    m_pUniversalGroup = m_wndPropList->AddGroup(QStringLiteral("通用区填写"));

    for (const TemplateField& field : TemplateLayout::ReadFieldList(ElementPath())) {
        switch (field.group) {
        case FieldGroup::Recipient: {
            QStandardItem* entry =
                m_wndPropList->AddText(m_pRecipientGroup, field.label, QString(), field.notes);
            // The role number lets CommitValues and OnAnalyse find the name, phone and address
            // entries whatever their position.
            m_wndPropList->SetDataNumber(entry, field.role);
            m_lstRecipient << entry;
            break;
        }
        case FieldGroup::Sender:
            m_lstSender << m_wndPropList->AddText(m_pSenderGroup, field.label, field.defaultText,
                                                  field.notes);
            break;
        case FieldGroup::Universal:
            // A yes/no field's default "-1" means yes; any other default means no.
            m_lstUniversal << (field.kind == FieldKind::YesNo
                                   ? m_wndPropList->AddYesNo(m_pUniversalGroup, field.label,
                                                             field.defaultText == u"-1",
                                                             field.notes)
                                   : m_wndPropList->AddText(m_pUniversalGroup, field.label,
                                                            field.defaultText, field.notes));
            break;
        }
        ++m_nFieldCount;
    }

    // Sized from the field count, for example 12 fields give 12 empty values and 24 zero offsets,
    // two per field.
    if (doc->m_arrValues.isEmpty())
        doc->m_arrValues = QStringList(m_nFieldCount, QString());
    if (doc->m_arrOffsets.isEmpty())
        doc->m_arrOffsets = QVector<qint32>(2 * m_nFieldCount, 0);

    // A fresh form gets the current date and hour; otherwise the document's saved values are
    // copied in.
    if (doc->m_bFreshForm == 1)
        OnFillDateTime();
    else
        CopyDocumentToForm();
}

void CPropertiesWnd::CopyDocumentToForm()
{
    CDolvaneDoc* doc = Document();
    // The flag ends up 1 either way, so the next rebuild treats the form as fresh unless
    // LeaveCoordinateMode sets it back to 0.
    if (doc->m_bFreshForm == 1 || doc->m_arrValues.isEmpty()) {
        doc->m_bFreshForm = 1;
        return;
    }
    const QList<QStandardItem*> entries = FormEntries();
    // Bounded by both sizes: extra saved values are ignored and extra entries keep their defaults.
    for (int i = 0; i < entries.size() && i < doc->m_arrValues.size(); ++i) {
        const QString& value = doc->m_arrValues[i];
        // Yes/no entries take only their two texts; a text entry takes any text, "-1" and
        // "0" included, so that no saved text is dropped when a waybill is reopened.
        if (m_wndPropList->kind(entries[i]) == CPropertyGrid::Kind::YesNo) {
            if (value == u"-1" || value == u"0")
                m_wndPropList->SetValue(entries[i], value == u"-1");
        } else {
            m_wndPropList->SetValue(entries[i], value);
        }
    }
    doc->m_bFreshForm = 1;
}

void CPropertiesWnd::CommitValues()
{
    m_wndPropList->CommitEdit();
    CDolvaneDoc* doc = Document();
    // Nothing is written back outside data mode or before BuildForm has sized the values.
    if (!doc || doc->m_arrValues.isEmpty() || !m_bDataMode)
        return;
    const QList<QStandardItem*> entries = FormEntries();
    // A waybill loaded from a file may hold fewer values than its template now has fields.
    while (doc->m_arrValues.size() < entries.size())
        doc->m_arrValues.append(QString());
    // Every entry is copied back by index, then the recipient roles are also copied to the
    // document's name, phone and address.
    for (int i = entries.size() - 1; i >= 0; --i)
        doc->m_arrValues[i] = m_wndPropList->ValueText(entries[i]);
    for (int i = m_lstRecipient.size() - 1; i >= 0; --i) {
        const QString value = m_wndPropList->ValueText(m_lstRecipient[i]);
        switch (m_wndPropList->DataNumber(m_lstRecipient[i])) {
        case RoleName:
            doc->m_strRecipientName = value;
            break;
        case RolePhone:
            doc->m_strRecipientPhone = value;
            break;
        case RoleAddress:
            doc->m_strRecipientAddress = value;
            break;
        default:
            break;
        }
    }
    doc->UpdateAllViews();
}

void CPropertiesWnd::ResetForm()
{
    RemoveAllProperties();
    m_nFieldCount = 0;
    // Back to the default font as well as an empty grid, with both modes off.
    m_wndPropList->setFont(QFont());
    m_bDataMode = 0;
    SetCoordinateMode(false);
    Commands().refreshStates();
}

void CPropertiesWnd::OnExpandAllProperties()
{
    m_bExpanded = m_bExpanded ? 0 : 1;
    m_wndPropList->ExpandAllGroups(m_bExpanded != 0);
}

void CPropertiesWnd::OnSortProperties()
{
    m_wndPropList->SetAlphabeticMode(!m_wndPropList->IsAlphabeticMode());
}

void CPropertiesWnd::OnFillDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString parts[] = {now.toString(QStringLiteral("yyyy")),
                             now.toString(QStringLiteral("MM")), now.toString(QStringLiteral("dd")),
                             now.toString(QStringLiteral("HH"))};
    // Year, month, day and hour are the general group's last four entries; a group with
    // fewer gets as many of them, from the hour back, as it has.
    const qsizetype count = m_lstUniversal.size();
    for (int k = 0; k < 4; ++k) {
        const qsizetype index = count - 4 + k;
        if (index >= 0)
            m_wndPropList->SetValue(m_lstUniversal[index], parts[k]);
    }
}

void CPropertiesWnd::OnSaveDefaults()
{
    QStringList sender, universal;
    for (QStandardItem* entry : std::as_const(m_lstSender))
        sender << m_wndPropList->ValueText(entry);
    for (QStandardItem* entry : std::as_const(m_lstUniversal))
        universal << m_wndPropList->ValueText(entry);
    // Only sender and general values are written to the element file; recipient values are never
    // saved as defaults.
    TemplateLayout::WriteDefaults(ElementPath(), sender, universal);
}

void CPropertiesWnd::OnClear()
{
    if (!CPromptService::ask(this, QStringLiteral("是否清空寄方与收方已经填写的内容?")))
        return;
    // General entries keep their values.
    for (QStandardItem* entry : m_lstRecipient + m_lstSender)
        m_wndPropList->SetValue(entry, QString());
}

void CPropertiesWnd::OnEnterCoordinates()
{
    CMainFrame* frame = CMainFrame::instance();
    CDolvaneDoc* doc = Document();
    if (!doc)
        return;
    // Committed first so the emptiness check sees what is on screen; answering yes to the prompt
    // cancels the switch.
    CommitValues();
    const bool someEmpty = std::any_of(doc->m_arrValues.cbegin(), doc->m_arrValues.cend(),
                                       [](const QString& v) { return v.isEmpty(); });
    if (someEmpty && CPromptService::ask(this, QStringLiteral("当前属性填写有部分为空,为保证编辑"
                                                              "质量是否取消此次操作?")))
        return;
    m_bDataMode = 0;
    // Clearing the template-open flag makes OnAnalyse do nothing while positions are being edited.
    frame->m_bTemplateOpen = 0;
    RemoveAllProperties();
    BuildCoordinateEditor();
    SetCoordinateMode(true);
    Commands().refreshStates();
}

void CPropertiesWnd::BuildCoordinateEditor()
{
    static const char* const headings[] = {"收件人控件坐标编辑", "寄件人控件坐标编辑",
                                           "通用控件坐标编辑"};
    CDolvaneDoc* doc = Document();
    const QVector<qint32>& offsets = doc->m_arrOffsets;
    // p counts down from the end of the offsets. With 3 fields and 6 offsets, the first field gets
    // X at 5 and Y at 4, the second 3 and 2, and the third 1 and 0. Once p reaches 0 the remaining
    // fields get no entries, and groups past the third get no heading.
    qsizetype p = offsets.size();

    // The editor takes the root's first three child elements as the three groups, whatever
    // their names, and every field element under them in file order.
    CXmlDocument xml;
    XmlFile::Load(xml, ElementPath());
    if (!xml.FindElement())
        return;
    for (int group = 0; xml.FindChildElement(); ++group) {
        if (group < 3)
            m_wndPropList->AddGroup(QString::fromUtf8(headings[group]));
        xml.EnterElement();
        while (p > 0 && xml.FindChildElement()) {
            QStandardItem* field =
                m_wndPropList->AddValueList(nullptr, XmlFile::Q(xml.GetChildText()));
            QStandardItem* x = m_wndPropList->AddNumber(
                field, QStringLiteral("横坐标"), offsets[p - 1], kCoordinateMinimum,
                kCoordinateMaximum, QStringLiteral("指定输出文字的横坐标位置"));
            // The tag is the offsets index that OnPropertyChanged and ShowPositions use.
            m_wndPropList->SetDataNumber(x, int(p - 1));
            QStandardItem* y = m_wndPropList->AddNumber(
                field, QStringLiteral("纵坐标"), offsets[p - 2], kCoordinateMinimum,
                kCoordinateMaximum, QStringLiteral("指定输出文字的纵坐标位置"));
            m_wndPropList->SetDataNumber(y, int(p - 2));
            m_lstCoordinateFields << field;
            m_lstCoordinates << x << y;
            p -= 2;
        }
        xml.LeaveElement();
    }
}

void CPropertiesWnd::LeaveCoordinateMode()
{
    m_bDataMode = 1;
    SetCoordinateMode(false);
    CMainFrame::instance()->m_bTemplateOpen = 1;
    // Not fresh, so the next BuildForm copies the document's values back instead of writing the
    // date.
    Document()->m_bFreshForm = 0;
    RemoveAllProperties();
}

bool CPropertiesWnd::HasOpenTemplate() const
{
    const CDolvaneDoc* doc = Document();
    return m_bCoordinateMode && doc && !doc->m_strImport.isEmpty() && !doc->m_arrOffsets.isEmpty();
}

void CPropertiesWnd::OnSaveCoordinates()
{
    // Without a template there are no positions to write, only zeros.
    if (!HasOpenTemplate())
        return;
    CDolvaneDoc* doc = Document();
    // The form is rebuilt from the document's values before the offsets are written to the
    // template's coordinate file.
    LeaveCoordinateMode();
    BuildForm();
    TemplateLayout::WritePositions(
        TemplateLayout::CoordinatePath(doc->programFolder(), doc->m_strLayoutFile),
        doc->m_arrOffsets);
    doc->UpdateAllViews();
    Commands().refreshStates();
}

void CPropertiesWnd::OnDiscardCoordinates()
{
    if (!HasOpenTemplate())
        return;
    CDolvaneDoc* doc = Document();
    LeaveCoordinateMode();
    // Positions without a stored place go back to unplaced as well.
    doc->m_arrOffsets.fill(0);
    doc->LoadFieldOffsets();
    BuildForm();
    doc->UpdateAllViews();
    Commands().refreshStates();
}

void CPropertiesWnd::OnBatchOffset()
{
    CDolvaneDoc* doc = Document();
    // Offsets are reloaded and redrawn only when the external dialog reports success.
    if (!AuxiliaryCall::Run("ShowCoordinateDlg", doc->m_strTemplateName))
        return;
    doc->LoadFieldOffsets();
    doc->UpdateAllViews();
}

void CPropertiesWnd::OnPropertyChanged(QStandardItem* entry)
{
    CDolvaneDoc* doc = Document();
    if (!doc)
        return;
    // In coordinate mode the entry's tag indexes m_arrOffsets; tags out of range, such as rows
    // that carry none, change nothing.
    if (m_bCoordinateMode) {
        const int index = m_wndPropList->DataNumber(entry);
        if (index >= 0 && index < doc->m_arrOffsets.size()) {
            doc->m_arrOffsets[index] = m_wndPropList->Value(entry).toInt();
            doc->UpdateAllViews();
        }
        return;
    }
    // In data mode a text entry typed as digit plus "+" is replaced by the capital numeral; the
    // replacement is not of that form, so handling it again changes nothing.
    const QString capital = CapitalNumeral(m_wndPropList->ValueText(entry));
    if (!capital.isEmpty() && m_wndPropList->kind(entry) == CPropertyGrid::Kind::Text)
        m_wndPropList->SetValue(entry, capital);
}

void CPropertiesWnd::OnAnalyse(bool fromClipboard)
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame)
        return;
    // The text is stored on the frame before the mode check, so it is kept even when no form is
    // filled.
    if (fromClipboard)
        frame->m_strAnalysisText = QApplication::clipboard()->text();
    else
        frame->GetRibbonText(Cmd::FillArea, &frame->m_strAnalysisText);
    if (!frame->m_bTemplateOpen || !m_bDataMode)
        return;

    const QFontMetrics metrics(m_wndPropList->font());
    // The division table is passed only in smart mode, and widths are measured in the grid's own
    // font.
    const OrderAnalysis result = AnalyseOrderText(
        frame->m_strAnalysisText, frame->m_nPatternMenu, frame->m_nSuffix,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        frame->m_nPatternMenu == ModeSmart ? DivisionTable::ForProgramFolder(frame->programFolder())
                                           : nullptr);
    if (!result.message.isEmpty())
        frame->outputWnd()->AddMessage(result.message, 1);
    if (result.outcome != OrderAnalysis::Outcome::Fill)
        return;
    QList<int> roles;
    for (QStandardItem* entry : std::as_const(m_lstRecipient))
        roles << m_wndPropList->DataNumber(entry);
    const QList<std::optional<QString>> texts = RecipientFieldValues(result, roles);
    // The texts follow the order of m_lstRecipient; an entry with no text keeps its current value.
    for (qsizetype i = texts.size() - 1; i >= 0; --i)
        if (texts[i])
            m_wndPropList->SetValue(m_lstRecipient[i], *texts[i]);
}

void CPropertiesWnd::SetCoordinateMode(bool on)
{
    m_bCoordinateMode = on ? 1 : 0;
    // Emitted even when the mode does not change.
    emit coordinateModeChanged(on);
}

void CPropertiesWnd::ShowPositions()
{
    const CDolvaneDoc* doc = Document();
    if (!m_bCoordinateMode || !doc)
        return;
    for (QStandardItem* entry : std::as_const(m_lstCoordinates)) {
        const int index = m_wndPropList->DataNumber(entry);
        if (index >= 0 && index < doc->m_arrOffsets.size())
            m_wndPropList->SetValue(entry, doc->m_arrOffsets[index]);
    }
}

void CPropertiesWnd::ShowField(int field)
{
    if (!m_bCoordinateMode)
        return;
    // The field's own entry is disabled: its X becomes the current entry.
    QStandardItem* entry = m_lstCoordinates.value(2 * field);
    QStandardItem* current = m_wndPropList->CurrentEntry();
    if (!entry || !current || (current != entry && current->parent() != entry->parent()))
        m_wndPropList->SetCurrentEntry(entry);
}

void CPropertiesWnd::OnCurrentEntryChanged()
{
    if (!m_bCoordinateMode)
        return;
    // A field's entry or one of its two numbers.
    QStandardItem* entry = m_wndPropList->CurrentEntry();
    if (entry && entry->parent() && m_lstCoordinateFields.contains(entry->parent()))
        entry = entry->parent();
    // -1 when the entry is a group heading or anything that is not a field.
    emit fieldChosen(int(m_lstCoordinateFields.indexOf(entry)));
}
