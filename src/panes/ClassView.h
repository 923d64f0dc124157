#pragma once

#include <QWidget>

class CViewTree;
class QMenu;
class QToolBar;
class QToolButton;

// The control list pane "控件列表": the open template's fields under the headings recipient,
// sender and general controls. It keeps the path of the template's element file, from which
// the fill-in form is built.
class CClassView : public QWidget
{
    Q_OBJECT
public:
    explicit CClassView(QWidget* parent = nullptr);

    CViewTree* tree() const { return m_wndClassView; }
    QString ElementFilePath() const { return m_strElementPath; }
    int CurrentSort() const { return m_nCurrSort; }
    QToolButton* sortButton() const { return m_pSortButton; }

    // A template opens: fixes the document's layout file name and the element file path,
    // then rebuilds the tree.
    void OnRebuild();
    // A new waybill: no element file, only the root and the headings.
    void Reset();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FillClassView();
    void OnSort(int id);

    CViewTree* m_wndClassView = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QToolButton* m_pSortButton = nullptr;
    QMenu* m_pSortMenu = nullptr;
    QString m_strElementPath;
    int m_nCurrSort;
};
