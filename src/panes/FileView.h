#pragma once

#include <QWidget>

// The template catalog pane.
class CFileView : public QWidget
{
    Q_OBJECT
public:
    explicit CFileView(QWidget* parent = nullptr);
};
