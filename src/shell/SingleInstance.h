#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Dolvane per user and data folder receives the waybill files that later starts are asked
// to open (a double-click in the file manager while Dolvane runs): such a start hands the
// path over a local socket in the user's runtime folder and ends instead of opening a second
// window.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit CSingleInstance(const QString& dataFolder, QObject* parent = nullptr);

    // The socket: in the user's runtime folder, named after the data folder, so a portable
    // folder and the installed program do not take each other's files.
    static QString ServerPath(const QString& dataFolder);

    // Hands an absolute path to the running instance; true once that instance has taken it.
    bool HandOver(const QString& path) const;

    // Starts receiving paths; false when another instance already does (or no socket can be
    // made), in which case this one simply does not receive.
    bool Listen();

signals:
    void fileReceived(const QString& path);

private:
    void OnConnection();

    QString m_strServer;
    QLocalServer* m_pServer = nullptr;
};
