#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QAction;

// What an update handler reports for one command.
struct CCmdUI
{
    bool enabled = true;
    bool checked = false;
};

// One QAction per command identifier. The owner of a command (view, document, frame,
// application, pane) registers its handler and its update handler; the registry runs
// them and keeps the actions' enabled and checked states current. Registrations made
// with an owner object are dropped when that object is destroyed.
class CCommandRegistry : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    static CCommandRegistry& instance();

    // The action of a command, created on first use. Its text, shortcut and icon are set
    // by whoever shows it; triggering it runs the command.
    QAction* action(int id);
    // Every action created so far (the main window adds them so their shortcuts work).
    QList<QAction*> actions() const;

    void setHandler(int id, QObject* owner, Handler handler);
    void setUpdateHandler(int id, QObject* owner, UpdateHandler update);
    // A command that shows a check mark; its action becomes checkable.
    void setCheckable(int id, bool checkable = true);

    // Runs the command when it has a handler and its update handler enables it.
    // Returns whether a handler ran.
    bool execute(int id);
    bool hasHandler(int id) const;
    bool isEnabled(int id);
    bool isChecked(int id);

    // Asks every update handler again and applies the states to the actions.
    void refreshStates();

    // Drops the registrations of one owner; an owner whose handlers use its children calls
    // this first in its destructor, before the children go.
    void removeOwner(QObject* owner);

    // Drops every registration (tests).
    void clear();

signals:
    void commandExecuted(int id);
    void actionCreated(QAction* action);

private:
    CCommandRegistry() = default;
    struct Entry
    {
        QAction* action = nullptr;
        QPointer<QObject> handlerOwner;
        bool hasHandler = false;
        Handler handler;
        QPointer<QObject> updateOwner;
        bool hasUpdate = false;
        UpdateHandler update;
    };
    Entry& entry(int id);
    CCmdUI query(Entry& e);
    void apply(Entry& e, const CCmdUI& ui);

    // Node-based, so an entry stays put while handlers create further actions.
    std::map<int, Entry> m_entries;
    bool m_bRefreshing = false;
};

inline CCommandRegistry& Commands()
{
    return CCommandRegistry::instance();
}
