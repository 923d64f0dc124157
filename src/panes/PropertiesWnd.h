#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CPropertyGrid;
class QStandardItem;
class QToolBar;

// The fill-in form pane "控件属性": one entry per field of the open template under the
// recipient, sender and general groups (data mode), or the fields' positions with spin boxes
// (coordinate mode). Values reach the document only when the form commits.
class CPropertiesWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertiesWnd(QWidget* parent = nullptr);

    CPropertyGrid* grid() const { return m_wndPropList; }
    QToolBar* toolBar() const { return m_wndToolBar; }
    bool IsDataMode() const { return m_bDataMode != 0; }
    bool IsCoordinateMode() const { return m_bCoordinateMode != 0; }
    int FieldCount() const { return m_nFieldCount; }
    const QList<QStandardItem*>& RecipientEntries() const { return m_lstRecipient; }
    const QList<QStandardItem*>& SenderEntries() const { return m_lstSender; }
    const QList<QStandardItem*>& UniversalEntries() const { return m_lstUniversal; }

    // A template opens: data mode, and the form built for it.
    void OnRebuild();
    // Form to document: values, the recipient summary, then every view redraws.
    void CommitValues();
    // A new waybill: no entries and no mode.
    void ResetForm();
    // The order-text analysis: 503 from the fill area, 504 from the clipboard.
    void OnAnalyse(bool fromClipboard);

    void OnExpandAllProperties();
    void OnSortProperties();
    void OnSaveDefaults();
    void OnFillDateTime();
    void OnClear();
    void OnEnterCoordinates();
    void OnBatchOffset();
    void OnSaveCoordinates();
    void OnDiscardCoordinates();

    // Coordinate mode: the X and Y entries show the document's positions again (a field was
    // moved on the view), and the entry of a field chosen on the view becomes the current one.
    void ShowPositions();
    void ShowField(int field);

signals:
    // Entering and leaving coordinate mode.
    void coordinateModeChanged(bool on);
    // Coordinate mode: the operator went to a field's entry (−1: to none).
    void fieldChosen(int field);

private:
    void RegisterCommands();
    void RemoveAllProperties();
    void BuildForm();
    void BuildCoordinateEditor();
    void CopyDocumentToForm();
    void OnPropertyChanged(QStandardItem* entry);
    void LeaveCoordinateMode();
    // In coordinate mode with a template whose positions are loaded.
    bool HasOpenTemplate() const;
    QList<QStandardItem*> FormEntries() const;
    void SetCoordinateMode(bool on);
    void OnCurrentEntryChanged();

    QToolBar* m_wndToolBar = nullptr;
    CPropertyGrid* m_wndPropList = nullptr;
    QStandardItem* m_pRecipientGroup = nullptr;
    QStandardItem* m_pSenderGroup = nullptr;
    QStandardItem* m_pUniversalGroup = nullptr;
    QList<QStandardItem*> m_lstRecipient;
    QList<QStandardItem*> m_lstSender;
    QList<QStandardItem*> m_lstUniversal;
    // Coordinate mode: per field its entry, its X and its Y entry, in field order.
    QList<QStandardItem*> m_lstCoordinateFields;
    QList<QStandardItem*> m_lstCoordinates;
    int m_nFieldCount = 0;
    int m_bExpanded = 1;
    int m_bCoordinateMode = 0;
    int m_bDataMode = 0;
};
