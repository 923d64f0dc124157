#pragma once

#include "document/FontSettings.h"
#include "document/WaybillPainter.h"

#include <QAbstractScrollArea>

class CDolvaneDoc;
class QPrinter;

// The view: the template image with the field texts over it; print, direct print and
// preview; the font every text is drawn in, per template.
class CDolvaneView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CDolvaneView(CDolvaneDoc* doc, QWidget* parent = nullptr);
    ~CDolvaneView() override;

    CDolvaneDoc* document() const { return m_pDoc; }

    // The document's page as the drawing routine takes it.
    WaybillPage CurrentPage() const;

    // The template's font from "FontConfig.xml"; a template without an entry keeps the
    // current font. Shows the font on the ribbon.
    void LoadFontSettings();
    // The scroll range over the image (100 × 100 without one), scrolled back to the corner.
    void OnInitialUpdate();

    // 57607 with the print dialog, 57608 without, 57609 the preview.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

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

private:
    void RegisterCommands();
    // The configured printer (else the system default) with the template's paper; false
    // when no printer can be had.
    bool PreparePrinting(QPrinter& printer) const;
    void Print(QPrinter& printer);
    void ShowFontOnRibbon() const;
    void UpdateScrollRange();
    qreal UnitScaleX() const;
    qreal UnitScaleY() const;

    CDolvaneDoc* m_pDoc;
};
