/*
 * Picks the 7-Zip program to run for template packages, builds its list, extract and add command
 * lines, and runs it. Find and Candidates read the configured archiver from the configuration
 * file, then search PATH. Prepare sets up a QProcess with an argument list. Run starts that
 * process, waits up to a timeout and passes the exit code and merged output to Failure, which
 * turns them into a message for the operator.
 */
#include "templates/PackageArchiver.h"

#include "shell/WbxConfig.h"
#include "templates/TemplatePackage.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace PackageArchiver {

namespace {

QString Password()
{
    // 7-Zip takes the password joined to its switch, so "-p" and the password form one argument.
    return QStringLiteral("-p") + QLatin1String(TemplatePackage::kPassword);
}

// The "Archiver" attribute of the last "Setup" child of the configuration's root.
QString ConfiguredArchiver(const QString& programFolder)
{
    CXmlDocument doc;
    // The load result is ignored. A missing or unreadable configuration leaves the document empty,
    // so FindElement fails and the archiver stays empty.
    XmlFile::Load(doc, WbxConfig::ConfigPath(programFolder));
    QString archiver;
    if (doc.FindElement()) {
        // Each "Setup" child overwrites the value, so the last one wins.
        while (doc.FindChildElement(u"Setup"))
            archiver = XmlFile::Q(doc.GetChildAttribute(u"Archiver"));
    }
    return archiver;
}

} // namespace

QString Find(const QString& programFolder)
{
    return Candidates(programFolder).value(0);
}

QStringList Candidates(const QString& programFolder)
{
    QStringList candidates;
    const QString configured = ConfiguredArchiver(programFolder);
    if (!configured.isEmpty()) {
        const QFileInfo info(configured);
        // A configured path that is not an executable file is dropped, leaving only the PATH
        // search.
        if (info.isFile() && info.isExecutable())
            candidates.append(info.absoluteFilePath());
    }
    for (const char* name : {"7zz", "7z", "7za"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        // A PATH hit equal to the configured path is not added twice.
        if (!found.isEmpty() && !candidates.contains(found))
            candidates.append(found);
    }
    return candidates;
}

QStringList ListArguments(const QString& package)
{
    // "-bd" turns off the progress indicator and "-sccUTF-8" makes console output UTF-8. "--" ends
    // the switches, so a package name starting with "-" is not read as one.
    return {QStringLiteral("l"),
            QStringLiteral("-slt"),
            QStringLiteral("-bd"),
            QStringLiteral("-sccUTF-8"),
            Password(),
            QStringLiteral("--"),
            package};
}

QStringList ExtractArguments(const QString& package, const QString& folder,
                             const QStringList& entries)
{
    // "-spd" turns off wildcard matching, so entry names are taken literally. "-y" answers yes to
    // every prompt, such as overwriting.
    return QStringList{QStringLiteral("x"),           QStringLiteral("-y"),   QStringLiteral("-bd"),
                       QStringLiteral("-sccUTF-8"),   QStringLiteral("-spd"), Password(),
                       QStringLiteral("-o") + folder, QStringLiteral("--"),   package} +
           entries;
}

QStringList AddArguments(const QString& package, const QStringList& files)
{
    // "-mhe=off" leaves the headers, and so the entry names, unencrypted, while the password still
    // encrypts the contents.
    return QStringList{QStringLiteral("a"),         QStringLiteral("-t7z"), QStringLiteral("-bd"),
                       QStringLiteral("-sccUTF-8"), QStringLiteral("-spd"), Password(),
                       QStringLiteral("-mhe=off"),  QStringLiteral("--"),   package} +
           files;
}

void Prepare(QProcess& process, const QString& program, const QStringList& arguments,
             const QString& workingFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The UTF-8 locale makes the archiver handle file names as UTF-8, matching "-sccUTF-8".
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    // Merged channels put error text from standard error into the output that Failure searches.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A password prompt reads end of file instead of blocking until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
}

QString Failure(int exitCode, const QByteArray& output)
{
    if (exitCode == 0)
        return {};
    // Checked before the corruption markers, so output holding both reports the wrong password.
    if (output.contains("Wrong password"))
        return QStringLiteral("模板包密码错误,导入失败.");
    if (output.contains("Cannot open the file as archive") || output.contains("Data Error") ||
        output.contains("CRC Failed") || output.contains("Unexpected end"))
        return QStringLiteral("模板包已损坏或无法读取,操作失败.");
    return QStringLiteral("压缩程序出错(返回值%1),操作失败.").arg(exitCode);
}

QString Run(const QString& program, const QStringList& arguments, const QString& workingFolder,
            int timeoutMs, QByteArray* output)
{
    QProcess process;
    Prepare(process, program, arguments, workingFolder);
    process.start();
    if (!process.waitForStarted())
        return QStringLiteral("无法启动压缩程序,操作失败.");
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("压缩程序没有在规定时间内完成,操作失败.");
    }
    const QByteArray printed = process.readAll();
    if (output)
        *output = printed;
    // A crash is reported before the exit code is looked at, since that code means nothing after
    // an abnormal exit.
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("压缩程序意外退出,操作失败.");
    return Failure(process.exitCode(), printed);
}

} // namespace PackageArchiver
