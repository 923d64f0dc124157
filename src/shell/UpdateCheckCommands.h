#pragma once

#include <QObject>
#include <QString>

class CMainFrame;
class CUpdateChecker;
namespace UpdateCheck {
struct Result;
}

// The frame's commands that reach outside the program: the update check (316), technical
// support (32771), the automatic upgrade (32772) and the tools menu (32824 to 32830).
// Created by the frame, whose caption bar, output pane and close path they use.
class CUpdateCheckCommands : public QObject
{
    Q_OBJECT
public:
    explicit CUpdateCheckCommands(CMainFrame* frame);
    ~CUpdateCheckCommands() override;

    CUpdateChecker* checker() const { return m_pChecker; }

    // What the caption bar shows while a check waits for the server.
    static QString CheckingText();

private:
    void OnUpdateCheck();
    void OnCheckFinished(const UpdateCheck::Result& result);
    void OnTechSupport();
    void OnAutoUpgrade();
    void OnTool(int command);

    CMainFrame* m_pFrame;
    CUpdateChecker* m_pChecker;
    QString m_strCaptionBefore;
};
