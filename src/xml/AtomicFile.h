#pragma once

#include <filesystem>
#include <string_view>

// Writing a whole file so that, after a crash, a full disk or any other failure, the file is
// either exactly the old one or the whole new one, and the new one is on disk before success
// is reported. Every data file of the program is written through Write.
//
// The bytes go to a temporary file in the target's folder ("." + name + ".dolvane-XXXXXX"),
// which is written, given the old file's mode and (where the process may) its owner, flushed
// to disk and renamed over the target; then the folder is flushed, so the rename lasts too.
// Symbolic links are followed to their target, dangling ones included, so a link stays a link.
namespace AtomicFile {

enum class Mode {
    Replace,   // the target is replaced, or created when missing
    CreateNew, // the target must not exist: a name taken meanwhile by another writer is EEXIST
};

// 0, or the error number of the step that failed. The target is left as it was on every
// failure, except one in flushing the folder after the rename (the new file is then in place,
// but may not survive a power loss). An existing target without any write permission is
// refused with EACCES, also for a process that could write it anyway.
int Write(const std::filesystem::path& path, std::string_view bytes, Mode mode = Mode::Replace);

// Whether a file name is one of Write's temporary files.
bool IsTemporaryName(std::string_view name);

} // namespace AtomicFile
