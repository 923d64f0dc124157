#include "document/DolvaneDoc.h"

CDolvaneDoc::CDolvaneDoc(const QString& programFolder, QObject* parent)
    : QObject(parent), m_strProgramFolder(programFolder)
{
}
