#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// The archiver that packs and unpacks template packages: the 7-Zip command line. Argument
// lists are handed to the process as they are, never through a shell.
namespace PackageArchiver {

// The archiver to run: the program named by the "Archiver" attribute of the configuration's
// "Setup" element when the operator has set one, else "7zz", "7z" or "7za" found on PATH.
// Empty when there is none.
QString Find(const QString& programFolder);
// Every archiver Find could choose, in its order.
QStringList Candidates(const QString& programFolder);

// A technical listing of every entry ("l -slt").
QStringList ListArguments(const QString& package);
// Extracts the named entries (taken literally, with their folders) into folder.
QStringList ExtractArguments(const QString& package, const QString& folder,
                             const QStringList& entries);
// Adds files, named relative to the working folder, to a 7z package, contents encrypted.
QStringList AddArguments(const QString& package, const QStringList& files);

// Sets up a process for the archiver: UTF-8 names, no input (it never waits for a password).
void Prepare(QProcess& process, const QString& program, const QStringList& arguments,
             const QString& workingFolder = {});

// What went wrong with a run that ended with exitCode, told to the operator; empty when the
// run succeeded.
QString Failure(int exitCode, const QByteArray& output);

// Runs the archiver to its end (at most timeoutMs) and returns Failure's text; output gets
// what it printed.
QString Run(const QString& program, const QStringList& arguments, const QString& workingFolder,
            int timeoutMs, QByteArray* output = nullptr);

} // namespace PackageArchiver
