/*
 * Builds one ribbon panel: a content widget holds a horizontal row of columns. Large buttons and
 * separators take a column each, and small items fill grid columns of kRows rows. Each control is
 * registered with the category and the bar under its command id. Buttons and check boxes are bound
 * to the registry's action; edits, combo boxes and colour buttons call Commands().execute
 * themselves. Folding hides the content behind a caption button, whose click moves the content
 * into a popup that hands it back when it hides.
 */
#include "shell/ribbon/RibbonPanel.h"

#include "shell/CommandRegistry.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"
#include "shell/ribbon/RibbonColourButton.h"
#include "shell/ribbon/RibbonEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {

// Property set on an editable combo box's line edit, holding the command id. eventFilter uses it
// both to recognise the line edit and to know which command to run.
const char* const kComboCommand = "ribbonComboCommand";

// 3 rows of 22 plus 2 gaps of 2 gives 70. That matches a full grid column with its vertical
// spacing of 2, so a large button is as tall as three small rows.
constexpr int kContentHeight =
    CRibbonPanel::kRows * CRibbonPanel::kRowHeight + (CRibbonPanel::kRows - 1) * 2;

// A thin vertical line between groups of a panel.
class CRibbonSeparator : public QWidget
{
public:
    explicit CRibbonSeparator(QWidget* parent) : QWidget(parent) { setFixedWidth(7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A 1-pixel line in the middle of the 7-pixel width, fading to transparent over the top
        // and bottom 15%.
        const int x = width() / 2;
        QLinearGradient g(0, 0, 0, height());
        const QColor line = palette().color(QPalette::Mid);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.15, line);
        g.setColorAt(0.85, line);
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRect(x, 0, 1, height()), g);
    }
};

} // namespace

// The drop-down of a folded panel; it hands the controls back when it closes.
class CRibbonPanelDropDown : public QFrame
{
public:
    CRibbonPanelDropDown(QWidget* content, std::function<void()> closed)
        : QFrame(nullptr, Qt::Popup), m_closed(std::move(closed))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 3, 4, 3);
        // Reparenting hides the widget, so it has to be shown again here.
        content->setParent(this);
        layout->addWidget(content);
        content->show();
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        // std::exchange empties m_closed before the call, so the content is handed back only once
        // even if the popup hides again. This runs on hide, before delete-on-close destroys the
        // popup together with its children.
        if (m_closed)
            std::exchange(m_closed, {})();
    }

private:
    std::function<void()> m_closed;
};

CRibbonPanel::CRibbonPanel(CRibbonCategory* category, const QString& caption)
    : QWidget(category), m_pCategory(category), m_strCaption(caption), m_pColumns(new QHBoxLayout)
{
    auto* outer = new QVBoxLayout(this);
    // The bottom margin keeps the content clear of the caption band that paintEvent draws.
    outer->setContentsMargins(4, 3, 4, kCaptionHeight + 2);
    outer->setSpacing(0);
    m_pColumns->setContentsMargins(0, 0, 0, 0);
    m_pColumns->setSpacing(3);
    // The controls live in one widget, so a folded panel can show them in its drop-down.
    m_pContent = new QWidget(this);
    m_pContent->setLayout(m_pColumns);
    outer->addWidget(m_pContent);
    m_pCollapsedButton = new QToolButton(this);
    m_pCollapsedButton->setAutoRaise(true);
    m_pCollapsedButton->setFocusPolicy(Qt::NoFocus);
    m_pCollapsedButton->setText(caption + QStringLiteral("\n\u25BE"));
    m_pCollapsedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pCollapsedButton->setFixedHeight(kContentHeight);
    m_pCollapsedButton->hide();
    connect(m_pCollapsedButton, &QToolButton::clicked, this, &CRibbonPanel::ShowDropDown);
    outer->addWidget(m_pCollapsedButton, 0, Qt::AlignTop);
    outer->addStretch(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The panel is never narrower than its caption plus 16 pixels; FullWidth and CollapsedWidth
    // both start from this minimum.
    setMinimumWidth(fontMetrics().horizontalAdvance(caption) + 16);
}

int CRibbonPanel::FullWidth() const
{
    // The 8 covers the outer layout's left and right margins of 4.
    return std::max(minimumWidth(), m_pContent->sizeHint().width() + 8);
}

int CRibbonPanel::CollapsedWidth() const
{
    return std::max(minimumWidth(), m_pCollapsedButton->sizeHint().width() + 8);
}

void CRibbonPanel::SetCollapsed(bool collapsed)
{
    if (collapsed == m_bCollapsed)
        return;
    m_bCollapsed = collapsed;
    // While the content sits in the drop-down its visibility is left alone; TakeBackContent
    // applies m_bCollapsed when the content returns.
    if (m_pContent->parentWidget() == this)
        m_pContent->setVisible(!collapsed);
    m_pCollapsedButton->setVisible(collapsed);
    updateGeometry();
}

void CRibbonPanel::ShowDropDown()
{
    // The content is already in an open drop-down, so no second one is made.
    if (m_pContent->parentWidget() != this)
        return;
    auto* dropDown = new CRibbonPanelDropDown(m_pContent, [this] { TakeBackContent(); });
    // The popup is sized to the content before it is moved under the panel's bottom-left corner,
    // in screen coordinates.
    dropDown->adjustSize();
    dropDown->move(mapToGlobal(QPoint(0, height())));
    dropDown->show();
}

void CRibbonPanel::TakeBackContent()
{
    m_pContent->setParent(this);
    // Index 0 puts the content back above the folded button and the stretch, the order the
    // constructor built.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pContent);
    // The folded state may have changed while the drop-down was open.
    m_pContent->setVisible(!m_bCollapsed);
}

void CRibbonPanel::Register(int id, QWidget* widget)
{
    m_pCategory->RegisterElement(id, widget);
    m_pCategory->bar()->AttachTip(widget, id);
}

QToolButton* CRibbonPanel::MakeButton(int id, const QString& text, const QIcon& icon, QMenu* menu)
{
    auto* b = new QToolButton(this);
    b->setAutoRaise(true);
    b->setText(text);
    b->setIcon(icon);
    b->setFocusPolicy(Qt::NoFocus);
    if (menu) {
        b->setMenu(menu);
        // InstantPopup opens the menu on any click of the button.
        b->setPopupMode(QToolButton::InstantPopup);
    }
    // A button that opens a menu has no command of its own to run.
    if (!menu)
        m_pCategory->bar()->BindButton(b, Commands().action(id));
    Register(id, b);
    return b;
}

QToolButton* CRibbonPanel::AddLargeButton(int id, const QString& text, const QIcon& icon,
                                          QMenu* menu)
{
    // Ending the column first keeps the small items added before and after the large button in
    // separate columns.
    EndColumn();
    QToolButton* b = MakeButton(id, text, icon, menu);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setFixedHeight(kContentHeight);
    // At least 48 pixels, or the button's own hint plus 4 when that is wider.
    b->setMinimumWidth(std::max(48, b->sizeHint().width() + 4));
    m_pColumns->addWidget(b, 0, Qt::AlignTop);
    return b;
}

QToolButton* CRibbonPanel::AddSmallButton(int id, const QString& text, const QIcon& icon,
                                          QMenu* menu)
{
    QToolButton* b = MakeButton(id, text, icon, menu);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setFixedHeight(kRowHeight);
    AddSmallItem(b);
    return b;
}

QToolButton* CRibbonPanel::MakeIconButton(int id, const QIcon& icon, QMenu* menu)
{
    QToolButton* b = MakeButton(id, QString(), icon, menu);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedHeight(kRowHeight);
    b->setMinimumWidth(menu ? 32 : kRowHeight);
    return b;
}

CRibbonEdit* CRibbonPanel::AddEdit(int id, const QString& label, int width)
{
    auto* edit = new CRibbonEdit(id, width, this);
    edit->setFixedHeight(kRowHeight);
    edit->lineEdit()->setFixedHeight(kRowHeight);
    connect(edit, &CRibbonEdit::commandRequested, this, [](int cmd) { Commands().execute(cmd); });
    Register(id, edit);
    m_pCategory->bar()->AttachTip(edit->lineEdit(), id);
    AddSmallItem(edit, label.isEmpty() ? nullptr : new QLabel(label, this));
    return edit;
}

QComboBox* CRibbonPanel::MakeComboBox(int id, int width, bool editable)
{
    auto* combo = new QComboBox(this);
    combo->setEditable(editable);
    if (editable) {
        // NoInsert keeps typed text from being added as a new item.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Enter runs the command once, whatever the box's own Enter handling would report;
        // leaving an edited box runs it as well.
        QLineEdit* line = combo->lineEdit();
        line->setProperty(kComboCommand, id);
        line->installEventFilter(this);
        // Enter is consumed by eventFilter, which clears the modified flag. So this runs the
        // command only when focus leaves a box whose text was edited and not yet sent.
        connect(line, &QLineEdit::editingFinished, combo, [line, id] {
            if (line->isModified()) {
                line->setModified(false);
                Commands().execute(id);
            }
        });
        m_pCategory->bar()->AttachTip(line, id);
    }
    connect(combo, &QComboBox::activated, combo, [combo, id] {
        // Clearing the flag after a pick from the list stops a later editingFinished from running
        // the same command a second time.
        if (combo->lineEdit())
            combo->lineEdit()->setModified(false);
        Commands().execute(id);
    });
    combo->setMaxVisibleItems(300 / kRowHeight);
    // The width is that of the text part; the drop-down arrow comes on top.
    combo->setFixedWidth(width + 22);
    combo->setFixedHeight(kRowHeight);
    Register(id, combo);
    return combo;
}

QComboBox* CRibbonPanel::AddComboBox(int id, const QString& label, int width, bool editable)
{
    QComboBox* combo = MakeComboBox(id, width, editable);
    AddSmallItem(combo, label.isEmpty() ? nullptr : new QLabel(label, this));
    return combo;
}

CRibbonColourButton* CRibbonPanel::MakeColourButton(int id)
{
    auto* b = new CRibbonColourButton(id, this);
    b->setFixedHeight(kRowHeight);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &CRibbonColourButton::commandRequested, this,
            [](int cmd) { Commands().execute(cmd); });
    Register(id, b);
    return b;
}

QCheckBox* CRibbonPanel::AddCheckBox(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedHeight(kRowHeight);
    m_pCategory->bar()->BindButton(box, Commands().action(id));
    Register(id, box);
    AddSmallItem(box);
    return box;
}

QLabel* CRibbonPanel::AddLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setFixedHeight(kRowHeight);
    AddSmallItem(label);
    return label;
}

void CRibbonPanel::AddRow(const QList<QWidget*>& widgets)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QWidget* w : widgets) {
        // Each widget moves from the panel into the row container, and the row then takes one
        // small-item slot.
        w->setParent(row);
        layout->addWidget(w);
    }
    row->setFixedHeight(kRowHeight);
    AddSmallItem(row);
}

void CRibbonPanel::AddSeparator()
{
    // Ending the column here makes the next small item start a new grid after the separator.
    EndColumn();
    m_pColumns->addWidget(new CRibbonSeparator(this));
}

void CRibbonPanel::AddSmallItem(QWidget* widget, QLabel* label)
{
    // A new grid starts when none is open or the open one holds kRows items. For example, four
    // small buttons in a row fill rows 0 to 2 of one grid, and the fourth goes to row 0 of the
    // next.
    if (!m_pColumn || m_nRowsInColumn == kRows) {
        EndColumn();
        m_pColumn = new QGridLayout;
        m_pColumn->setContentsMargins(0, 0, 0, 0);
        m_pColumn->setHorizontalSpacing(4);
        m_pColumn->setVerticalSpacing(2);
        m_pColumn->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_pColumns->addLayout(m_pColumn);
    }
    const int row = m_nRowsInColumn++;
    m_pColumn->setRowMinimumHeight(row, kRowHeight);
    // With a label, the label takes grid column 0 and the widget column 1; without one, the widget
    // spans both.
    if (label) {
        label->setFixedHeight(kRowHeight);
        m_pColumn->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_pColumn->addWidget(widget, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        m_pColumn->addWidget(widget, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void CRibbonPanel::EndColumn()
{
    // This only forgets the open grid; the grid stays in m_pColumns with its items.
    m_pColumn = nullptr;
    m_nRowsInColumn = 0;
}

bool CRibbonPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QVariant id = watched->property(kComboCommand);
    // Only key presses on line edits carrying the command property are handled; everything else
    // goes to QWidget::eventFilter.
    if (id.isValid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* combo = line ? qobject_cast<QComboBox*>(line->parentWidget()) : nullptr;
        if (combo && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString text = line->text();
            // Text that exactly matches an item, case included, selects that item, so the current
            // index agrees with what was typed.
            const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0 && index != combo->currentIndex())
                combo->setCurrentIndex(index);
            // Selecting an index can replace the edit's text, so the typed text is restored.
            line->setText(text);
            line->setModified(false);
            Commands().execute(id.toInt());
            // Returning true keeps the combo box's own Enter handling from seeing the key. The
            // cleared modified flag stops editingFinished from running the command again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CRibbonPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // Insetting by half a pixel puts the 1-pixel antialiased frame on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath frame;
    frame.addRoundedRect(r, 3, 3);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, pal.color(QPalette::Button).lighter(104));
    body.setColorAt(1, pal.color(QPalette::Button));
    p.fillPath(frame, body);

    // Caption band at the bottom.
    const QRectF band(r.left(), r.bottom() - kCaptionHeight, r.width(), kCaptionHeight);
    QPainterPath bandPath;
    bandPath.addRoundedRect(band, 3, 3);
    // The plain 4-pixel strip squares the band's top corners, so only its bottom corners stay
    // rounded; simplified merges the two shapes into one outline.
    bandPath.addRect(QRectF(band.left(), band.top(), band.width(), 4));
    p.fillPath(bandPath.simplified(), pal.color(QPalette::Window).darker(106));

    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.drawPath(frame);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(band.toRect(), Qt::AlignCenter, m_strCaption);
}
