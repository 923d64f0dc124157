#pragma once

#include <QString>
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

} // namespace testing_support
