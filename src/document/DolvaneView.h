#pragma once

#include "document/FontSettings.h"
#include "document/WaybillPainter.h"

#include <QAbstractScrollArea>

class CApplicationPrinter;
class CCoordinateDrag;
class CDolvaneDoc;
struct PrinterChoice;

// The view: the template image with the field texts over it; print, direct print and
// preview; the font every text is drawn in, per template.
class CDolvaneView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Every print, direct print and preview runs on the application's printer.
    CDolvaneView(CDolvaneDoc* doc, CApplicationPrinter* printer, QWidget* parent = nullptr);
    ~CDolvaneView() override;

    CDolvaneDoc* document() const { return m_pDoc; }

    // The document's page as the drawing routine takes it.
    WaybillPage CurrentPage() const;

    // Fields are moved with the mouse and the arrow keys while the coordinate editor is open.
    CCoordinateDrag* coordinateDrag() const { return m_pDrag; }
    // A point of the viewport in drawing units from the image's corner.
    QPointF ToDrawingUnits(QPointF viewportPos) const;

    // The template's font from "FontConfig.xml"; a template without an entry keeps the
    // current font. Shows the font on the ribbon.
    void LoadFontSettings();
    // The scroll range over the image (100 × 100 without one), scrolled back to the corner.
    void OnInitialUpdate();

    // 57607 with the print dialog, 57608 without, 57609 the preview.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // Why the last print produced no job the print system took; empty when it did.
    QString PrintError() const { return m_strPrintError; }
    // While set, direct print leaves telling a failure to its caller (history and batch
    // printing, which tell it with the waybill's key).
    void SetFailuresToCaller(bool toCaller) { m_bFailuresToCaller = toCaller; }
    // 57606, for the application: print setup on the same printer, starting at the printer
    // the next job would go to and the template's paper.
    void OnFilePrintSetup();

    // 32815 to 32823.
    void OnFontName();
    void OnFontSize();
    void OnFontBold();
    void OnFontItalic();
    void OnFontUnderline();
    void OnFontStrikeOut();
    void OnFontColour();
    void OnFontSave();
    void OnFontDefault();

    QString m_strTemplateBase;
    WaybillFont m_font;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RegisterCommands();
    // Readies the application's printer for a job: the configured printer, else the current
    // one, else the system default; the template's paper. `direct` takes the first installed
    // printer when there is none of these.
    PrinterChoice PreparePrinting(bool direct) const;
    // The operator accepted the print dialog: its choices stay for the next job.
    void AcceptPrintDialog() const;
    // Tells the operator why nothing is printed: a message box for the print dialog and the
    // preview, the message window for direct print (run once per waybill by batch printing).
    void Report(const QString& text, bool direct) const;
    void Print(bool direct);
    void ShowFontOnRibbon() const;
    void UpdateScrollRange();
    qreal UnitScaleX() const;
    qreal UnitScaleY() const;

    CDolvaneDoc* m_pDoc;
    CApplicationPrinter* m_pPrinter;
    CCoordinateDrag* m_pDrag;
    QString m_strPrintError;
    QString m_strStoppedTold;
    bool m_bFailuresToCaller = false;
};
