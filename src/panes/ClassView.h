#pragma once

#include <QWidget>

// The control list pane.
class CClassView : public QWidget
{
    Q_OBJECT
public:
    explicit CClassView(QWidget* parent = nullptr);
};
