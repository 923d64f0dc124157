/*
 * Test helpers: a temporary copy of the staged program folder, reading and writing whole files,
 * and running the command-line program as a child process with its output collected.
 */
#include "support/TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace testing_support {

SampleFolder::SampleFolder()
{
    const QString from = QStringLiteral(DOLVANE_PROGRAM_DIR);
    const QString to = m_dir.path();
    // Hidden entries are copied too, and Subdirectories makes the walk recursive.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(from).relativeFilePath(info.filePath());
        if (info.isDir()) {
            QDir().mkpath(to + '/' + rel);
        } else if (!info.isExecutable() && !rel.endsWith(QLatin1String(".so"))) {
            QDir().mkpath(QFileInfo(to + '/' + rel).path());
            QFile::copy(info.filePath(), to + '/' + rel);
            QFile::setPermissions(to + '/' + rel, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT in a void function: a failed open ends the helper without writing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

CliRun RunCli(const QString& folder, const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(DOLVANE_PROGRAM_DIR "/dolvane-cli"),
                  QStringList{QStringLiteral("--folder"), folder} + args);
    process.write(input);
    process.closeWriteChannel();
    CliRun r;
    // exitCode stays -1 after a time-out or crash, and the output is still read.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

} // namespace testing_support
