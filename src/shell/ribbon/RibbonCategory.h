#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

class CRibbonBar;
class CRibbonPanel;
class QHBoxLayout;

// One tab of the ribbon: a row of panels. A context category belongs to a context (a
// caption and a colour drawn above its tab) and is hidden until its context is shown.
class CRibbonCategory : public QWidget
{
    Q_OBJECT
public:
    CRibbonCategory(CRibbonBar* bar, const QString& name, int contextId = 0,
                    const QString& contextName = {}, const QColor& contextColour = {});

    CRibbonBar* bar() const { return m_pBar; }
    QString name() const { return m_strName; }
    int contextId() const { return m_nContextId; }
    QString contextName() const { return m_strContextName; }
    QColor contextColour() const { return m_contextColour; }
    bool isContext() const { return m_nContextId != 0; }

    CRibbonPanel* AddPanel(const QString& caption);
    QList<CRibbonPanel*> panels() const { return m_panels; }

    // Elements of this category by command identifier (the first one registered counts).
    void RegisterElement(int id, QWidget* widget);
    QWidget* FindElement(int id) const { return m_elements.value(id); }

    // Folds panels from the right until the rest fit the width.
    void FitPanels();
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CRibbonBar* m_pBar;
    QString m_strName;
    int m_nContextId;
    QString m_strContextName;
    QColor m_contextColour;
    QHBoxLayout* m_pLayout;
    QList<CRibbonPanel*> m_panels;
    QHash<int, QWidget*> m_elements;
};
