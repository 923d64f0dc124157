#pragma once

#include <QDialog>

// The about box: icon, program name and version, build time, edition.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
