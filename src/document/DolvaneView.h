#pragma once

#include <QAbstractScrollArea>

class CDolvaneDoc;

// The view: the template image with the field texts over it; print, direct print and
// preview.
class CDolvaneView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CDolvaneView(CDolvaneDoc* doc, QWidget* parent = nullptr);

    CDolvaneDoc* document() const { return m_pDoc; }

private:
    CDolvaneDoc* m_pDoc;
};
