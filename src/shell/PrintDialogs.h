#pragma once

#include <QString>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;

// The print dialog and print setup, both on the application's printer. Their page tabs show
// the paper the printer is set to, a custom size included. Tests stand in for the operator
// with a hook that receives each dialog once it is shown.
namespace PrintDialogs {

// The platform's print dialog (printer, copies, options). True when the operator prints; the
// choices are then in the printer.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent);

// Print setup: the printer and, through "属性", its paper and options. On cancel the printer
// is left as it was. `configured` is the ribbon's printer, which printing uses whatever is
// chosen here; the dialog says so. True when accepted.
bool ExecPrintSetup(QPrinter& printer, const QString& configured, QWidget* parent);

// Runs a dialog of printing (the preview) modally, with the page tabs and the test hook as
// above; in scripted mode without a hook it is not shown and `scripted` is returned.
int Exec(QDialog& dialog, QPrinter& printer, int scripted);

// Tests: each dialog is handed to the hook once it is shown, and the hook accepts or rejects
// it. Without a hook, in the prompt service's scripted mode, the print dialog counts as
// accepted and print setup as cancelled, and neither is shown.
using Hook = std::function<void(QDialog*)>;
void SetHook(Hook hook);

} // namespace PrintDialogs
