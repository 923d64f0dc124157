/*
 * Runs one asynchronous update check at a time. Start reads the installed version and the server
 * address, sends a GET for the version page and arms a single-shot timer. The reply's signals then
 * feed OnReadyRead, OnRedirected and OnReplyFinished, which gather up to kMaxPageBytes into
 * m_page. Every path, the timer included, ends in Finish, which stops the timer, drops the reply,
 * clears the running flag and emits finished.
 */
#include "shell/UpdateChecker.h"

#include "shell/WbxConfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using UpdateCheck::Outcome;
using UpdateCheck::Result;

CUpdateChecker::CUpdateChecker(const QString& programFolder, QObject* parent)
    : QObject(parent), m_strProgramFolder(programFolder)
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(UpdateCheck::kTimeoutMs);
    // The interval is shown in seconds: 10000 ms becomes 10, and a shortened test interval of 1500
    // ms would show 1.5.
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        Finish(UpdateCheck::Failure(Outcome::NetworkError,
                                    QStringLiteral("操作超时: 服务器在 %1 秒内没有应答.")
                                        .arg(m_pTimer->interval() / 1000.0)));
    });
}

CUpdateChecker::~CUpdateChecker()
{
    // Disconnected first, so that abort, which makes the reply emit finished, cannot call back
    // into a checker being destroyed.
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
    }
}

void CUpdateChecker::SetTimeout(int ms)
{
    m_pTimer->setInterval(ms);
}

bool CUpdateChecker::Start()
{
    if (m_bRunning)
        return false;
    m_bRunning = true;
    m_page.clear();

    m_dInstalled = WbxConfig::ReadVersion(m_strProgramFolder);
    // Written as a negation so that a NaN version, which fails every comparison, also counts as
    // missing.
    if (!(m_dInstalled > 0)) {
        Finish(UpdateCheck::Failure(Outcome::NoVersion));
        // Finish has already emitted, so the caller sees finished before Start returns true.
        return true;
    }
    const QUrl url = UpdateCheck::PageAddress(WbxConfig::ReadServer(m_strProgramFolder),
                                              UpdateCheck::kVersionPagePath);
    if (url.isEmpty()) {
        Finish(UpdateCheck::Failure(Outcome::NoPage));
        return true;
    }

    if (!m_pNetwork)
        m_pNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Every redirect is looked at: only the same host may answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    m_pReply = m_pNetwork->get(request);
    // Qt stops reading from the socket once this much waits unread.
    m_pReply->setReadBufferSize(UpdateCheck::kMaxPageBytes);
    connect(m_pReply, &QNetworkReply::readyRead, this, &CUpdateChecker::OnReadyRead);
    connect(m_pReply, &QNetworkReply::redirected, this, &CUpdateChecker::OnRedirected);
    connect(m_pReply, &QNetworkReply::finished, this, &CUpdateChecker::OnReplyFinished);
    m_pTimer->start();
    return true;
}

bool CUpdateChecker::ReadAvailable()
{
    // room is what the limit still allows; once m_page is full, nothing more is read and true is
    // returned.
    const qint64 room = UpdateCheck::kMaxPageBytes - m_page.size();
    if (room > 0)
        m_page += m_pReply->read(room);
    return m_page.size() >= UpdateCheck::kMaxPageBytes;
}

void CUpdateChecker::OnReadyRead()
{
    // A redirect's own body is passed over; an error page is not the page.
    const QVariant status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 301 divides to 3, so that response's body is skipped and reading waits for the request
    // that follows the redirect.
    if (status.isValid() && status.toInt() / 100 == 3) {
        m_pReply->skip(m_pReply->bytesAvailable());
        return;
    }
    if (status.isValid() && status.toInt() / 100 != 2) {
        Finish(UpdateCheck::Failure(Outcome::NoPage));
        return;
    }
    // The version stands at the top; the rest of a huge page is not fetched.
    if (ReadAvailable())
        Finish(Conclude());
}

void CUpdateChecker::OnRedirected(const QUrl& url)
{
    const QUrl from = m_pReply->request().url();
    const bool sameHost = url.host().compare(from.host(), Qt::CaseInsensitive) == 0;
    const bool downgrade =
        from.scheme() == QLatin1String("https") && url.scheme() != QLatin1String("https");
    if (!sameHost || downgrade) {
        Finish(UpdateCheck::Failure(Outcome::NoPage));
        return;
    }
    // Emitting redirectAllowed on the reply is what lets Qt follow a redirect under the
    // user-verified policy; without it the request goes no further.
    emit m_pReply->redirectAllowed();
}

void CUpdateChecker::OnReplyFinished()
{
    const QVariant status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() / 100 != 2) {
        // The server answered, but not with the page (not found, server error, a redirect
        // that was not followed).
        Finish(UpdateCheck::Failure(Outcome::NoPage));
        return;
    }
    // The status is checked before the error, so an HTTP 404 reports NoPage rather than the error
    // Qt also sets for it.
    if (m_pReply->error() != QNetworkReply::NoError) {
        Finish(UpdateCheck::Failure(Outcome::NetworkError, m_pReply->errorString()));
        return;
    }
    ReadAvailable();
    Finish(Conclude());
}

Result CUpdateChecker::Conclude()
{
    const QByteArray contentType =
        m_pReply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // A missing Content-Type is taken as text; a zero byte anywhere in the page marks it as not
    // text.
    const bool text = contentType.isEmpty() || contentType.trimmed().toLower().startsWith("text/");
    if (!text || m_page.contains('\0'))
        return UpdateCheck::Failure(Outcome::NoPage);
    return UpdateCheck::Evaluate(m_dInstalled, UpdateCheck::PageText(m_page, contentType));
}

void CUpdateChecker::Finish(const Result& result)
{
    m_pTimer->stop();
    if (m_pReply) {
        // m_pReply is cleared and the reply disconnected before abort, because abort emits
        // finished, which would otherwise re-enter OnReplyFinished.
        QNetworkReply* reply = m_pReply;
        m_pReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_page.clear();
    m_bRunning = false;
    emit finished(result);
}
