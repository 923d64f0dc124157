#include "panes/AuxiliaryCall.h"

#include <QLibrary>
#include <string>

namespace {

bool Call(const QString& programFolder, const char* exportName, const QString* text)
{
    QLibrary library(programFolder + QStringLiteral("/Auxiliary.so"));
    if (!library.load())
        return false;
    if (QFunctionPointer function = library.resolve(exportName)) {
        if (text) {
            // Owned here for the whole call; the library copies what it keeps.
            const std::u16string argument = text->toStdU16String();
            reinterpret_cast<void (*)(const char16_t*)>(function)(argument.c_str());
        } else {
            reinterpret_cast<void (*)()>(function)();
        }
    }
    library.unload();
    return true;
}

} // namespace

namespace AuxiliaryCall {

bool Run(const QString& programFolder, const char* exportName)
{
    return Call(programFolder, exportName, nullptr);
}

bool Run(const QString& programFolder, const char* exportName, const QString& text)
{
    return Call(programFolder, exportName, &text);
}

} // namespace AuxiliaryCall
