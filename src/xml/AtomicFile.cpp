#include "xml/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

constexpr std::string_view kTempMark = ".dolvane-";
constexpr size_t kTempRandom = 6; // the "XXXXXX" of mkstemp
constexpr int kMostLinks = 40;    // as the kernel allows in one path

// The file a path finally names: symbolic links followed, also when the last one points
// nowhere yet. Fills st when that file exists; ENOENT in exists means it does not.
int Resolve(std::filesystem::path& path, struct stat& st, bool& exists)
{
    for (int hop = 0; hop < kMostLinks; ++hop) {
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            exists = false;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return S_ISREG(st.st_mode) ? 0 : EISDIR;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(path.c_str(), link.data(), link.size());
        if (got < 0)
            return errno;
        if (size_t(got) >= link.size())
            return ENAMETOOLONG; // the link changed under us; better to stop than to guess
        link.resize(size_t(got));
        const std::filesystem::path next(link);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return ELOOP;
}

int WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return EIO; // nothing taken and no error: never loop on it
        done += size_t(put);
    }
    return 0;
}

// Puts the finished temporary file in place of a target that must not exist yet. A rename
// that will not replace is the first choice; a hard link, which fails on an existing name
// just as well, serves file systems without it (network folders); a file system without hard
// links gets the name reserved by exclusive creation, then the rename.
int PublishNew(const std::string& temp, const std::filesystem::path& target)
{
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return error;
    }
    return 0;
}

int SyncFolder(const std::filesystem::path& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    // Some file systems cannot flush a folder at all; their renames are as durable as it gets.
    if (error == EINVAL || error == EOPNOTSUPP)
        error = 0;
    return error;
}

} // namespace

int Write(const std::filesystem::path& path, std::string_view bytes, Mode mode)
{
    std::filesystem::path target = path;
    struct stat st
    {
    };
    bool exists = false;
    if (const int error = Resolve(target, st, exists))
        return error;
    mode_t fileMode;
    if (exists) {
        if (mode == Mode::CreateNew)
            return EEXIST;
        // A rename needs no right on the file itself: a read-only file is refused here, as
        // writing it in place would be.
        if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS))
            return EACCES;
        fileMode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        fileMode = 0666 & ~mask;
    }

    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temp =
        (folder / ("." + target.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    // The owner first: a change of owner clears the set-id bits that fchmod then restores.
    if (error == 0 && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), st.st_gid); // at least the group, where we may
    }
    if (error == 0 && ::fchmod(fd, fileMode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        if (mode == Mode::CreateNew)
            error = PublishNew(temp, target);
        else if (::rename(temp.c_str(), target.c_str()) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    return SyncFolder(folder);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() < 2 + kTempMark.size() + kTempRandom || name.front() != '.')
        return false;
    const size_t mark = name.size() - kTempRandom - kTempMark.size();
    return name.substr(mark, kTempMark.size()) == kTempMark;
}

} // namespace AtomicFile
