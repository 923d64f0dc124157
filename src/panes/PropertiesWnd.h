#pragma once

#include <QWidget>

// The fill-in form pane.
class CPropertiesWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertiesWnd(QWidget* parent = nullptr);
};
