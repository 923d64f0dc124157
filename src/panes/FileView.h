#pragma once

#include <QStringList>
#include <QWidget>

class CViewTree;
class QToolBar;
class QTreeWidgetItem;

// The template catalog pane "快递模板": the catalog as a tree (root, the "热门快递" and
// "其他快递" groups, the shown templates of each in catalogue order), from which the
// operator opens, deletes, hides, reorders and exports templates.
class CFileView : public QWidget
{
    Q_OBJECT
public:
    explicit CFileView(QWidget* parent = nullptr);

    CViewTree* tree() const { return m_wndFileView; }
    QToolBar* toolBar() const { return m_wndToolBar; }

    // Fills the tree from the catalog; the last template inserted becomes the current item.
    void FillFileView();
    // Makes item the one the commands act on, as a right-click on it does.
    void SetCurrentItem(QTreeWidgetItem* item);
    QTreeWidgetItem* currentItem() const { return m_hCurrentItem; }
    bool IsTemplateItem() const { return m_bTemplateItem; }

    // Makes the template whose image is at imagePath current, in the fixed order: image,
    // control list, form, positions, paper settings, template-open flag.
    void LoadTemplate(const QString& imagePath);
    // After a waybill file has been loaded: reopens the document's template.
    void OnReopen();
    // A double-click in the tree.
    void OnTreeDoubleClick();

    void OnOpen();
    void OnRefresh();
    void OnDelete();
    void OnHide();
    void OnMoveUp();
    void OnMoveDown();
    void OnExport();
    void OnImport();
    void OnAddTemplate();
    void OnDisplayManager();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RegisterCommands();
    void Move(bool up);

    CViewTree* m_wndFileView = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QTreeWidgetItem* m_hCurrentItem = nullptr;
    bool m_bTemplateItem = false;
    QStringList m_lstMoveTexts;
};
