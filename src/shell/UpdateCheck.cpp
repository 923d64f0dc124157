/*
 * Holds the update check's network-free steps: building a page address from the configured base,
 * turning reply bytes into text with CR LF line ends, and comparing the published version with the
 * installed one. Failure supplies the fixed message for each outcome that ends a check early.
 */
#include "shell/UpdateCheck.h"

#include "shell/WbxConfig.h"

#include <QStringDecoder>

namespace UpdateCheck {

namespace {

QString Decode(const QByteArray& bytes, const QByteArray& contentType)
{
    // "text/plain; charset=gb2312"
    for (const QByteArray& param : contentType.split(';')) {
        const QByteArray p = param.trimmed();
        // Parameters are tried in order; a charset the decoder does not know, or bytes it cannot
        // decode with it, fall through to the next parameter and then to UTF-8.
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            QStringDecoder named(p.mid(8).replace('"', "").constData());
            if (named.isValid()) {
                QString text = named.decode(bytes);
                if (!named.hasError())
                    return text;
            }
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Pages made on Windows in China are in the GBK family.
    QStringDecoder gbk("GB18030");
    // When no GB18030 decoder exists, the UTF-8 text, with its replacement characters, is
    // returned.
    return gbk.isValid() ? gbk.decode(bytes) : text;
}

} // namespace

Result Failure(Outcome outcome, const QString& networkError)
{
    switch (outcome) {
    case Outcome::NoVersion:
        return {outcome, QStringLiteral("获取本地程序版本号失败,请联系客户人员.")};
    case Outcome::NoSeparator:
        return {outcome, QStringLiteral("分析远程更新文件版本号失败,请联系客服人员.")};
    case Outcome::NetworkError:
        return {outcome, networkError};
    // Any other outcome, UpToDate and UpdateAvailable included, comes back as NoPage with the
    // connection message.
    default:
        return {Outcome::NoPage, QStringLiteral("连接远程服务器失败,请稍后再试.")};
    }
}

QUrl PageAddress(const QString& base, QStringView path)
{
    QString text = base.trimmed();
    // Trailing slashes are dropped so that a base ending in a slash, joined to a path that starts
    // with one, does not produce a double slash.
    while (text.endsWith(u'/'))
        text.chop(1);
    const QUrl url(text + path.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QString PageText(const QByteArray& bytes, const QByteArray& contentType)
{
    const QString text = Decode(bytes, contentType);
    QString page;
    page.reserve(text.size() + text.size() / 16 + 2);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        qsizetype end = lf < 0 ? text.size() : lf;
        // A CR before the LF is dropped, so CR LF lines and bare LF lines come out alike; a last
        // line without an LF still gets CR LF.
        if (end > start && text[end - 1] == u'\r')
            --end;
        page += QStringView(text).mid(start, end - start);
        page += u"\r\n";
        start = next;
    }
    return page;
}

Result Evaluate(double installedVersion, const QString& pageText)
{
    const qsizetype separator = pageText.indexOf(QLatin1String("::"));
    if (separator < 0)
        return Failure(Outcome::NoSeparator);
    const QString published = pageText.mid(separator + 2);
    // Only a strictly greater published number reports an update; an equal one counts as up to
    // date.
    if (WbxConfig::LeadingDouble(published) > installedVersion)
        return {Outcome::UpdateAvailable, QStringLiteral("检测到程序组件需要更新，当前版本为：") +
                                              QString::asprintf("%g", installedVersion) +
                                              QStringLiteral(" 最新版本为：") + published};
    return {Outcome::UpToDate,
            QStringLiteral("当前您的程序为最新状态，无需更新，更多详细信息请到“关于”中查看")};
}

} // namespace UpdateCheck
