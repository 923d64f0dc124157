#pragma once

#include <QString>

// The folder that holds the Auxiliary library file, with a trailing "/". The library always
// lies in the program folder, so this names Dolvane's program folder; every path the library
// uses is this folder followed by a relative name.
QString GetLibraryFolder();

// The data folder that goes with the library's folder, without a trailing "/", as the core's
// data functions take it: the library's folder itself for a writable program folder that holds
// the data, the operator's own data folder for a system install (decided as Dolvane decides).
QString LibraryProgramFolder();
