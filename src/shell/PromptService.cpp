/*
 * Sends every question, message and file dialog through one process-wide PromptState. In normal
 * mode each call shows a modal Qt box or dialog. In scripted mode nothing is shown: questions take
 * queued answers, messages are recorded, and dialogs return queued paths. The message boxes and
 * the file dialogs are switched separately, and each switch clears only its own queues.
 */
#include "shell/PromptService.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("提示");

struct PromptState
{
    bool scripted = false;
    QList<bool> answers;
    QList<CPromptService::Record> records;
    bool dialogsScripted = false;
    QStringList paths;
};

PromptState& state()
{
    // A function-local static, so it is created on first use and both service classes share the
    // same instance.
    static PromptState s;
    return s;
}

QString nextPath()
{
    // An exhausted queue yields an empty path, which callers read as a cancelled dialog.
    return state().paths.isEmpty() ? QString() : state().paths.takeFirst();
}

} // namespace

bool CPromptService::ask(QWidget* parent, const QString& text, bool defaultYes, Icon icon)
{
    PromptState& s = state();
    if (s.scripted) {
        s.records.append({Kind::Question, text});
        // Each question is recorded before it is answered; with true and false queued, a third
        // question falls back to defaultYes.
        return s.answers.isEmpty() ? defaultYes : s.answers.takeFirst();
    }
    // Only the exclamation icon gives a warning box; any other value gets the question icon.
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::Question,
                    kTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // The standard buttons are relabelled so their captions and their Alt+Y and Alt+N mnemonics
    // are the program's own.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

void CPromptService::inform(QWidget* parent, const QString& text)
{
    PromptState& s = state();
    if (s.scripted) {
        s.records.append({Kind::Information, text});
        return;
    }
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void CPromptService::warn(QWidget* parent, const QString& text)
{
    PromptState& s = state();
    if (s.scripted) {
        s.records.append({Kind::Warning, text});
        return;
    }
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void CPromptService::setScripted(bool scripted)
{
    // Switching either way empties the queued answers and the records, so one test's leftovers
    // never reach the next; the queued file-dialog paths are left as they are.
    state().scripted = scripted;
    state().answers.clear();
    state().records.clear();
}

bool CPromptService::isScripted()
{
    return state().scripted;
}

void CPromptService::queueAnswer(bool yes)
{
    state().answers.append(yes);
}

QList<CPromptService::Record> CPromptService::records()
{
    return state().records;
}

QStringList CPromptService::texts()
{
    QStringList out;
    for (const Record& r : state().records)
        out << r.text;
    return out;
}

void CPromptService::clearRecords()
{
    state().records.clear();
}

QString CFileDialogService::getOpenFileName(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)
{
    if (state().dialogsScripted)
        return nextPath();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString CFileDialogService::getSaveFileName(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)
{
    if (state().dialogsScripted)
        return nextPath();
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void CFileDialogService::setScripted(bool scripted)
{
    state().dialogsScripted = scripted;
    state().paths.clear();
}

void CFileDialogService::queuePath(const QString& path)
{
    state().paths.append(path);
}
