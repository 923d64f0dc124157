#pragma once

#include <QWidget>

// The output pane.
class COutputWnd : public QWidget
{
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);
};
