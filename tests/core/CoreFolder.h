#pragma once

#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// An empty temporary program folder: the data files each test needs are written inline.
struct CoreFolder
{
    QTemporaryDir dir;

    QString path() const { return dir.path(); }
    QString file(const QString& relative) const { return dir.path() + u'/' + relative; }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(file(relative)).path());
        testing_support::WriteAll(file(relative), bytes);
    }
    QByteArray read(const QString& relative) const
    {
        return testing_support::ReadAll(file(relative));
    }
};
