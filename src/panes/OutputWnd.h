#pragma once

#include <QWidget>

// The output pane: the message list and the two history lists behind tabs.
class COutputWnd : public QWidget
{
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);

    // target 1: a time-stamped line in the message list; 2 and 3: a line appended to the
    // printed or the unprinted history list.
    void AddMessage(const QString& text, int target);
};
