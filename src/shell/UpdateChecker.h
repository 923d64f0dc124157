#pragma once

#include "shell/UpdateCheck.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Runs the update check without blocking the window: reads the installed version, fetches the
// version page from the maker's web server (bounded in time and size) and reports the result
// once through finished().
class CUpdateChecker : public QObject
{
    Q_OBJECT
public:
    explicit CUpdateChecker(const QString& programFolder, QObject* parent = nullptr);
    ~CUpdateChecker() override;

    // Starts a check. While one runs, does nothing and returns false. A check that needs no
    // network (no installed version, no usable address) reports before this returns.
    bool Start();
    bool IsRunning() const { return m_bRunning; }
    // How long a check may take in all (tests shorten it).
    void SetTimeout(int ms);

signals:
    void finished(const UpdateCheck::Result& result);

private:
    void OnReadyRead();
    void OnRedirected(const QUrl& url);
    void OnReplyFinished();
    void Finish(const UpdateCheck::Result& result);
    // Reads what has arrived, up to the size limit; true when the limit is reached.
    bool ReadAvailable();
    UpdateCheck::Result Conclude();

    QString m_strProgramFolder;
    QNetworkAccessManager* m_pNetwork = nullptr;
    QPointer<QNetworkReply> m_pReply;
    QTimer* m_pTimer = nullptr;
    QByteArray m_page;
    double m_dInstalled = 0;
    bool m_bRunning = false;
};
