#pragma once

#include "core/CoreFolder.h"
#include "support/TestFolder.h"
#include "templates/PackageArchiver.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

// Shared by the package tests: packages built with the real archiver and a picture of a
// program folder to show what an import wrote.
namespace aux_test {

inline QString Archiver()
{
    return PackageArchiver::Find(QString());
}

// Runs the archiver in folder with the arguments; true when it exits with 0.
inline bool RunArchiver(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Archiver(), arguments);
    const bool ok = process.waitForFinished(120000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << process.readAll().toStdString();
    return ok;
}

// Writes files (relative path → bytes) into a fresh folder and packs the named entries (all
// files when entries is empty) into package with the given switches.
inline void MakePackage(const QString& package, const QMap<QString, QByteArray>& files,
                        const QStringList& switches, QStringList entries = {})
{
    QTemporaryDir staging;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QDir().mkpath(QFileInfo(staging.path() + '/' + it.key()).path());
        testing_support::WriteAll(staging.path() + '/' + it.key(), it.value());
    }
    if (entries.isEmpty())
        entries = files.keys();
    QFile::remove(package);
    ASSERT_TRUE(RunArchiver(staging.path(), QStringList{QStringLiteral("a")} + switches +
                                                QStringList{QStringLiteral("--"), package} +
                                                entries));
}

inline QByteArray Description(const QString& name, const QString& import,
                              const QByteArray& numbers = "PaperSizex=2300\r\nPaperSizey=1270\r\n"
                                                          "Offsetx=3\r\nOffsety=-4\r\n")
{
    return "[Main]\r\nName=" + name.toUtf8() + "\r\nProperties=Hot\r\nImport=" + import.toUtf8() +
           "\r\n" + numbers;
}

// The four files of a well-formed package for the image name "Pkg.png".
inline QMap<QString, QByteArray> PackageFiles(const QString& name = QStringLiteral("新模板"))
{
    return {
        {QStringLiteral("Template.ini"), Description(name, QStringLiteral("Pkg.png"))},
        {QStringLiteral("ViewData/Pkg.png"), QByteArray("\x89PNG image bytes", 16)},
        {QStringLiteral("Coordinate/Pkg.xml"), "<Coordinate><Move X=\"1\" Y=\"2\"/></Coordinate>"},
        {QStringLiteral("Element/Pkg.xml"), "<Element><Addressee/></Element>"}};
}

inline QStringList PackSwitches(const QString& password = QString::fromLatin1("KelvoTrasUnDiPo"))
{
    return {QStringLiteral("-t7z"), QStringLiteral("-p") + password};
}

// Every file of a program folder outside TempFiles, with its bytes.
inline QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("TempFiles/")))
            files.insert(relative, testing_support::ReadAll(path));
    }
    return files;
}

// Files left under TempFiles.
inline QStringList TempFilesLeft(const QString& folder)
{
    QStringList left;
    QDirIterator it(folder + QStringLiteral("/TempFiles"),
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        left.append(it.next());
    return left;
}

template <class Predicate> bool WaitFor(Predicate done, int milliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace aux_test

#define REQUIRE_ARCHIVER()                                                                         \
    if (aux_test::Archiver().isEmpty())                                                            \
    GTEST_SKIP() << "7-Zip (7zz, 7z or 7za) is not installed"
