#pragma once

#include <QString>

// The folder that holds the Auxiliary library file, with a trailing "/". The library always
// lies in the program folder, so this names Dolvane's program folder; every path the library
// uses is this folder followed by a relative name.
QString GetLibraryFolder();

// The same folder without the trailing "/", as the core's data functions take it.
QString LibraryProgramFolder();
