/*
 * Both Run overloads go through Call. Call loads the library afresh each time, resolves the export
 * and casts it to a no-argument or a UTF-16-string signature depending on whether text was passed.
 */
#include "panes/AuxiliaryCall.h"

#include "shell/ProgramFolder.h"

#include <QLibrary>
#include <string>

namespace {

bool Call(const char* exportName, const QString* text)
{
    QLibrary library(GetProgramFolder() + QStringLiteral("/Auxiliary.so"));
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
    // The library is unloaded after every call, so each Run loads it again; the result only
    // reports that loading succeeded.
    library.unload();
    return true;
}

} // namespace

namespace AuxiliaryCall {

bool Run(const char* exportName)
{
    return Call(exportName, nullptr);
}

bool Run(const char* exportName, const QString& text)
{
    return Call(exportName, &text);
}

} // namespace AuxiliaryCall
