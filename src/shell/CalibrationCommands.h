#pragma once

#include <QObject>

class CApplicationPrinter;
class CDolvaneDoc;
class CMainFrame;

// Aligning the print with the pre-printed form: "打印校准页" prints the calibration sheet of
// the open template on the application's printer, "按毫米偏移" turns a shift measured on it
// into the template's print offset and saves it in the catalog.
class CCalibrationCommands : public QObject
{
    Q_OBJECT
public:
    CCalibrationCommands(CMainFrame* frame, CDolvaneDoc* doc, CApplicationPrinter* printer);
    ~CCalibrationCommands() override;

    void OnPrintCalibrationSheet();
    void OnOffsetFromMillimetres();

private:
    bool HasTemplate() const;

    CMainFrame* m_pFrame;
    CDolvaneDoc* m_pDoc;
    CApplicationPrinter* m_pPrinter;
};
