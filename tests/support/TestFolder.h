#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A temporary program folder holding a copy of the staged sample data (catalog, layout
// files, images, settings, empty log and folders), removed when the object goes.
class SampleFolder
{
public:
    SampleFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.path() + '/' + relative; }

private:
    QTemporaryDir m_dir;
};

// Bytes of a file ("" when it cannot be read).
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// dolvane-cli of the staged program folder run on a program folder, as a separate process.
struct CliRun
{
    int exitCode = -1; // -1 when it did not end normally within a minute
    QByteArray out;
    QByteArray err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out); }
};
// input is written to the program's standard input, which is then closed.
CliRun RunCli(const QString& folder, const QStringList& args, const QByteArray& input = {});

} // namespace testing_support
