#pragma once

#include "history/PrintLog.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class COutputList;
class COutputWnd;
class QMenu;

// What the history lists need from the rest of the program.
struct CHistoryHost
{
    QString strProgramFolder;
    // The application's open-document operation: loads a waybill file as the current waybill.
    std::function<bool(const QString& path)> openDocument;
    // Opens a waybill file and prints it directly; empty when the job was accepted, else why
    // it was not printed.
    std::function<QString(const QString& path)> printWaybill;
};

// The printed and unprinted history lists of the output pane: filling them from the print
// log, and the commands of their menu "弹出项" (open, print, delete, clear all, mark
// unprinted, mark printed) and of a double-click. A line is linked to its record only by the
// key it ends with.
class CHistoryLists : public QObject
{
    Q_OBJECT
public:
    explicit CHistoryLists(COutputWnd* pane);

    // Without a host (no main window) the lists stay as they are.
    void SetHost(CHistoryHost host) { m_host = std::move(host); }

    void FillPrintedList();
    void FillUnprintedList();

    // 32831 (and a double-click), 32832, 32833, 32834, 32835 and 32836 on a history list.
    void OnOpen(COutputList* target);
    void OnPrint(COutputList* target);
    void OnDelete(COutputList* target);
    void OnClearAll();
    void OnMark(COutputList* target, bool printed);

private:
    void Fill(COutputList* list, bool printed);
    void FillMenu(COutputList* target, QMenu* menu);
    // The selected line of the list, or empty when nothing is selected.
    static QString SelectedLine(COutputList* list);
    // Sets an attribute of the selected line's record; false, the operator told why, when it
    // was not set.
    bool UpdateSelected(COutputList* target, const QString& attribute, const QString& value);
    // The key's record in the log; when there is none the operator is told, with the key.
    std::optional<PrintLogRecord> RecordOf(const QString& key);
    void Message(const QString& text);

    COutputWnd* m_pPane;
    CHistoryHost m_host;
};
