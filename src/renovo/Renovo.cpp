// Renovo belongs to the upgrade machinery: the updater finds it in the program folder and
// may call Cleaning, which has nothing to do. The library carries no data and no windows.

#define RENOVO_EXPORT extern "C" __attribute__((visibility("default")))

// The library's version record, readable with dlsym or from the file itself.
RENOVO_EXPORT const char RenovoVersion[] = "FileDescription=升级程序扩展组件\n"
                                           "FileVersion=1.0.0.1\n"
                                           "ProductVersion=1.0.0.1\n"
                                           "InternalName=Renovo.so\n"
                                           "OriginalFilename=Renovo.so\n";

RENOVO_EXPORT void Cleaning() {}
