/*
 * Keeps one Entry per identifier in a map; entry() creates it lazily together with a QAction whose
 * trigger leads back to execute(). query() works out a command's state: enabled when a live
 * handler exists, then adjusted by the update handler. apply() writes that state onto the action.
 * Owners are held by QPointer, so a destroyed owner's registration is discarded the next time its
 * entry is queried.
 */
#include "shell/CommandRegistry.h"

#include <QAction>

CCommandRegistry& CCommandRegistry::instance()
{
    // Created on the first call and never deleted; the actions are its children, so they last as
    // long as the process.
    static CCommandRegistry* registry = new CCommandRegistry;
    return *registry;
}

CCommandRegistry::Entry& CCommandRegistry::entry(int id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        it = m_entries.emplace(id, Entry{}).first;
        auto* act = new QAction(this);
        act->setData(id);
        connect(act, &QAction::triggered, this, [this, id] { execute(id); });
        it->second.action = act;
        // Emitted once per identifier, when its action is first made, so listeners can add the
        // action to a window.
        emit actionCreated(act);
    }
    return it->second;
}

QList<QAction*> CCommandRegistry::actions() const
{
    QList<QAction*> out;
    out.reserve(m_entries.size());
    for (const auto& [id, e] : m_entries)
        out.append(e.action);
    return out;
}

QAction* CCommandRegistry::action(int id)
{
    return entry(id).action;
}

void CCommandRegistry::setHandler(int id, QObject* owner, Handler handler)
{
    Entry& e = entry(id);
    e.handlerOwner = owner;
    // A null owner or an empty function leaves hasHandler false, so the command reads as unhandled
    // and disabled.
    e.hasHandler = owner != nullptr && handler != nullptr;
    e.handler = std::move(handler);
    // The action's state is updated at once, so a command becomes enabled as soon as its handler
    // is set.
    apply(e, query(e));
}

void CCommandRegistry::setUpdateHandler(int id, QObject* owner, UpdateHandler update)
{
    Entry& e = entry(id);
    e.updateOwner = owner;
    e.hasUpdate = owner != nullptr && update != nullptr;
    e.update = std::move(update);
    apply(e, query(e));
}

void CCommandRegistry::setCheckable(int id, bool checkable)
{
    entry(id).action->setCheckable(checkable);
}

CCmdUI CCommandRegistry::query(Entry& e)
{
    CCmdUI ui;
    // A registration whose owner is gone no longer counts.
    if (e.hasHandler && e.handlerOwner.isNull()) {
        e.hasHandler = false;
        e.handler = nullptr;
    }
    if (e.hasUpdate && e.updateOwner.isNull()) {
        e.hasUpdate = false;
        e.update = nullptr;
    }
    ui.enabled = e.hasHandler;
    // Starts from the action's current check mark, so an update handler that leaves checked alone
    // keeps it.
    ui.checked = e.action->isChecked();
    if (e.hasUpdate && e.update)
        e.update(ui);
    return ui;
}

void CCommandRegistry::apply(Entry& e, const CCmdUI& ui)
{
    e.action->setEnabled(ui.enabled);
    // Signals are blocked, so correcting the check mark here emits no toggled signal to listeners.
    if (e.action->isCheckable() && e.action->isChecked() != ui.checked) {
        const QSignalBlocker block(e.action);
        e.action->setChecked(ui.checked);
    }
}

bool CCommandRegistry::execute(int id)
{
    Entry& e = entry(id);
    const CCmdUI ui = query(e);
    // A refused command still has its state applied, so an action that showed as enabled is
    // corrected by the attempt.
    if (!e.hasHandler || !ui.enabled) {
        apply(e, ui);
        return false;
    }
    // Copy: the handler may replace its own registration.
    Handler handler = e.handler;
    if (handler)
        handler();
    emit commandExecuted(id);
    // A command may change what other commands allow, so every state is recomputed after it runs.
    refreshStates();
    return true;
}

bool CCommandRegistry::hasHandler(int id) const
{
    auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.hasHandler && !it->second.handlerOwner.isNull();
}

bool CCommandRegistry::isEnabled(int id)
{
    Entry& e = entry(id);
    const CCmdUI ui = query(e);
    apply(e, ui);
    return ui.enabled;
}

bool CCommandRegistry::isChecked(int id)
{
    Entry& e = entry(id);
    const CCmdUI ui = query(e);
    apply(e, ui);
    return ui.checked;
}

void CCommandRegistry::refreshStates()
{
    // The flag stops an update handler that calls refreshStates from re-entering the loop.
    if (m_bRefreshing)
        return;
    m_bRefreshing = true;
    for (auto& [id, e] : m_entries)
        apply(e, query(e));
    m_bRefreshing = false;
}

void CCommandRegistry::removeOwner(QObject* owner)
{
    for (auto& [id, e] : m_entries) {
        if (e.handlerOwner == owner) {
            e.hasHandler = false;
            e.handler = nullptr;
            e.handlerOwner = nullptr;
        }
        if (e.updateOwner == owner) {
            e.hasUpdate = false;
            e.update = nullptr;
            e.updateOwner = nullptr;
        }
    }
}

void CCommandRegistry::clear()
{
    for (auto& [id, e] : m_entries) {
        e.hasHandler = false;
        e.handler = nullptr;
        e.handlerOwner = nullptr;
        e.hasUpdate = false;
        e.update = nullptr;
        e.updateOwner = nullptr;
    }
}
