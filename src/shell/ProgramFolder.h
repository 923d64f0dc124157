#pragma once

#include <QString>

// The program folder: the folder of the running executable, without a trailing slash.
// Every data path is this folder followed by a relative path.
QString GetProgramFolder();
