#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every question and message box of the program goes through here, titled "提示".
// Tests switch it to scripted mode: nothing is shown, questions take the queued answers
// (or their default when the queue is empty) and every text is recorded.
class CPromptService
{
public:
    enum class Kind { Question, Information, Warning };
    struct Record
    {
        Kind kind;
        QString text;
    };

    // Yes/No question; returns true for Yes. The default button is No unless said otherwise.
    // A question that warns of lost data shows the exclamation icon.
    enum class Icon { Question, Exclamation };
    static bool ask(QWidget* parent, const QString& text, bool defaultYes = false,
                    Icon icon = Icon::Question);
    static void inform(QWidget* parent, const QString& text);
    static void warn(QWidget* parent, const QString& text);

    // Scripting for tests.
    static void setScripted(bool scripted);
    static bool isScripted();
    static void queueAnswer(bool yes);
    static QList<Record> records();
    static QStringList texts();
    static void clearRecords();
};

// The open and save file dialogs, scriptable the same way: in scripted mode the queued
// paths are returned in order (an empty path means the operator cancelled).
class CFileDialogService
{
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);

    static void setScripted(bool scripted);
    static void queuePath(const QString& path);
};
