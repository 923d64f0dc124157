#pragma once

#include <QString>

// Runs one export of the Auxiliary library: loads "Auxiliary.so" from beside the executable,
// looks the export up by name, calls it (with the text as a zero-terminated UTF-16 string
// when one is given) and unloads the library. Returns false when the library could not be
// loaded; a missing export is skipped silently and still returns true.
namespace AuxiliaryCall {
bool Run(const char* exportName);
bool Run(const char* exportName, const QString& text);
} // namespace AuxiliaryCall
