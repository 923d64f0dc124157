#pragma once

#include <QString>

// The program folder: the folder of the running executable, without a trailing slash. The
// libraries (Auxiliary.so, Renovo.so) are always found here.
QString GetProgramFolder();

// The data folder: where the catalog, layout files, templates, font settings, configuration,
// print log, waybills and temporary files live. Every data path is this folder followed by a
// relative path. Decided once per process by ChooseDataFolder on the real places: the program
// folder, the sample data a system install ships beside it, and the per-user folder under the
// XDG data home ("dolvane").
QString GetDataFolder();

// The data folder for programs in programFolder, decided on the real places as GetDataFolder
// decides it; the Auxiliary library asks it for the folder it was loaded from.
QString DataFolderFor(const QString& programFolder);

// The program folder when it holds the data and can be written (a portable folder, the build's
// program folder). Otherwise the per-user folder, seeded first from the sample data when it
// has no catalog yet: the program folder's own data when it has some (a read-only portable
// folder), else the installed sample folder.
QString ChooseDataFolder(const QString& programFolder, const QString& installedSamples,
                         const QString& userFolder);

// Copies every data file of samples (programs and libraries are left) that target lacks, creating
// folders as needed; nothing in target is overwritten. The catalog comes last, so a copy cut short
// is taken up again.
bool SeedDataFolder(const QString& samples, const QString& target);
