/*
 * Runs the print dialog and a print-setup dialog on one shared QPrinter. Both go through Exec,
 * which returns a fixed answer in scripted mode without a test hook. Otherwise Exec keeps a
 * CDialogWatch alive for the whole modal run. The watch filters every Show event in the
 * application, so a page tab opened from our dialog is set to the printer's current paper, and it
 * hands our dialog to the test hook once the modal loop is running. Print setup switches the
 * printer as soon as it is chosen and puts back the old name and layout when cancelled.
 */
#include "shell/PrintDialogs.h"

#include "shell/PromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

PrintDialogs::Hook& TestHook()
{
    // One hook for the whole program; it stays empty until SetHook, so `if (TestHook())` is false
    // by default.
    static PrintDialogs::Hook hook;
    return hook;
}

// The platform's page tab lists only the printer's named sizes and falls back to the first of
// them for any other size; a custom size is put into its "Custom" entry here instead.
void ShowPaper(QWidget* pageTab, const QPageLayout& layout)
{
    auto* sizes = pageTab->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* width = pageTab->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    auto* height = pageTab->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    // The widgets are looked up by object name. If any of them is missing, or the layout is
    // invalid, the tab is left as the platform set it.
    if (!sizes || !width || !height || !layout.isValid())
        return;
    // Named sizes carry their QPageSize as item data, so an exact match just selects that entry.
    const int listed = sizes->findData(QVariant::fromValue(layout.pageSize()));
    if (listed >= 0) {
        sizes->setCurrentIndex(listed);
        return;
    }
    // The custom entry is recognised as the item with no data; if several lack data, the last one
    // is used.
    int custom = -1;
    for (int i = 0; i < sizes->count(); ++i) {
        if (!sizes->itemData(i).isValid())
            custom = i;
    }
    if (custom < 0)
        return;
    // The unit combo is taken to list units in QPageLayout::Unit order. Switching it to
    // millimetres before the values are written means a 100 × 150 page is entered as millimetres.
    if (auto* units = pageTab->findChild<QComboBox*>(QStringLiteral("unitCombo"));
        units && units->count() > int(QPageLayout::Millimeter))
        units->setCurrentIndex(int(QPageLayout::Millimeter));
    sizes->setCurrentIndex(custom);
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    width->setValue(mm.width());
    height->setValue(mm.height());
}

// Watches the dialogs that open while one of ours runs: a page tab gets the printer's paper,
// and the test hook gets our dialog.
class CDialogWatch : public QObject
{
public:
    // Installed on the whole application, because the page tab is a separate window created later.
    // The destructor removes the filter, so it acts only while the watch lives.
    CDialogWatch(QDialog* dialog, QPrinter& printer) : m_pDialog(dialog), m_printer(printer)
    {
        qApp->installEventFilter(this);
    }
    ~CDialogWatch() override { qApp->removeEventFilter(this); }

    int Exec()
    {
        if (TestHook()) {
            // A zero-delay timer fires only once exec() has started its event loop, so the hook
            // sees a dialog that is already shown. The QPointer check skips the call if the dialog
            // has been destroyed by then.
            QTimer::singleShot(0, m_pDialog, [dialog = m_pDialog] {
                if (dialog)
                    TestHook()(dialog);
            });
        }
        return m_pDialog->exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            // Our own dialog is excluded; only dialogs whose parent chain leads back to it get the
            // printer's paper.
            if (dialog && dialog != m_pDialog && IsOurs(dialog))
                ShowPaper(dialog, m_printer.pageLayout());
        }
        // The base result is returned so the event is never swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    // A dialog opened from ours (the page tab is a window of its own).
    bool IsOurs(const QObject* dialog) const
    {
        // Walks the QObject parent chain, not the window chain, which is why a separate top-level
        // page tab still counts as ours.
        for (const QObject* o = dialog->parent(); o; o = o->parent()) {
            if (o == m_pDialog)
                return true;
        }
        return false;
    }

    QPointer<QDialog> m_pDialog;
    QPrinter& m_printer;
};

QString PrinterState(const QPrinterInfo& info)
{
    switch (info.state()) {
    case QPrinter::Idle:
        return QStringLiteral("就绪");
    case QPrinter::Active:
        return QStringLiteral("正在打印");
    case QPrinter::Aborted:
        return QStringLiteral("已中止");
    case QPrinter::Error:
        return QStringLiteral("出错");
    }
    // Reached for any state the switch does not list, which gives an empty status text.
    return {};
}

QString PaperText(const QPageLayout& layout)
{
    // Orientation comes from the full rect's proportions: 100 × 150 reads "100.0 × 150.0 毫米 (纵向)",
    // and a square page also counts as 纵向.
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    return QStringLiteral("%1 × %2 毫米 (%3)")
        .arg(mm.width(), 0, 'f', 1)
        .arg(mm.height(), 0, 'f', 1)
        .arg(mm.width() > mm.height() ? QStringLiteral("横向") : QStringLiteral("纵向"));
}

} // namespace

namespace PrintDialogs {

void SetHook(Hook hook)
{
    TestHook() = std::move(hook);
}

int Exec(QDialog& dialog, QPrinter& printer, int scripted)
{
    // A hook makes the dialog run even in scripted mode; without one, nothing is shown and
    // `scripted` comes back.
    if (!TestHook() && CPromptService::isScripted())
        return scripted;
    CDialogWatch watch(&dialog, printer);
    return watch.Exec();
}

bool ExecPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // In scripted mode this counts as accepted, so printing goes ahead on the printer as it is.
    return Exec(dialog, printer, QDialog::Accepted) == QDialog::Accepted;
}

bool ExecPrintSetup(QPrinter& printer, const QString& configured, QWidget* parent)
{
    // Saved so that cancelling undoes both a printer change and any edits made through "属性".
    const QString oldName = printer.printerName();
    const QPageLayout oldLayout = printer.pageLayout();

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrintSetup"));
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("PrinterName"));
    printers->addItems(QPrinterInfo::availablePrinterNames());
    // A printer name not in the list gives -1 from findText, which is raised to 0, so the first
    // available printer is selected. With no printers at all the combo's text stays empty.
    printers->setCurrentIndex(std::max(0, printers->findText(printer.printerName())));
    printers->setMinimumContentsLength(24);
    form->addRow(QStringLiteral("打印机(&N):"), printers);
    auto* state = new QLabel(&dialog);
    auto* model = new QLabel(&dialog);
    auto* where = new QLabel(&dialog);
    auto* paper = new QLabel(&dialog);
    paper->setObjectName(QStringLiteral("Paper"));
    form->addRow(QStringLiteral("状态:"), state);
    form->addRow(QStringLiteral("型号:"), model);
    form->addRow(QStringLiteral("位置:"), where);
    form->addRow(QStringLiteral("纸张:"), paper);
    // The note appears only when the ribbon names a printer.
    if (!configured.isEmpty()) {
        auto* note = new QLabel(
            QStringLiteral("“选项”中指定了程序默认打印机“%1”,打印、快速打印和预览都使用它;"
                           "这里的选择在它清空后生效.")
                .arg(configured),
            &dialog);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QPushButton* properties =
        buttons->addButton(QStringLiteral("属性(&P)..."), QDialogButtonBox::ActionRole);
    properties->setObjectName(QStringLiteral("Properties"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto show = [&] {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printers->currentText());
        state->setText(PrinterState(info));
        model->setText(info.makeAndModel());
        where->setText(info.location());
        paper->setText(PaperText(printer.pageLayout()));
    };
    // The chosen printer takes the settings over at once, so "属性" edits its paper.
    auto choose = [&] {
        const QString name = printers->currentText();
        if (!name.isEmpty() && printer.printerName() != name) {
            // The layout is read before and set again after the name change, so the paper carries
            // over from the old printer to the new one.
            const QPageLayout keep = printer.pageLayout();
            printer.setPrinterName(name);
            printer.setPageLayout(keep);
        }
        show();
    };
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, choose);
    // choose() runs first so that page setup edits the printer the combo shows; show() then
    // refreshes the paper line.
    QObject::connect(properties, &QPushButton::clicked, &dialog, [&] {
        choose();
        QPageSetupDialog setup(&printer, &dialog);
        setup.exec();
        show();
    });
    // Applies the combo's initial choice, which differs from the printer's name when that name was
    // not found, and fills the labels.
    choose();

    // Scripted mode returns Rejected here, so it always takes the restore path below.
    if (Exec(dialog, printer, QDialog::Rejected) == QDialog::Accepted)
        return true;
    if (printer.printerName() != oldName)
        printer.setPrinterName(oldName);
    // Always restored, because "属性" may have changed the layout even when the name is unchanged.
    printer.setPageLayout(oldLayout);
    return false;
}

} // namespace PrintDialogs
