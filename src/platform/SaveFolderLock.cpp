/*
 * Takes an exclusive `flock` on a file in the save folder and keeps the descriptor open for as
 * long as the lock is held. The constructor does all the work and settles the state once. Outside
 * the held state `fd` is -1, which is how the destructor knows there is nothing to release.
 */
#include "platform/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

namespace {

// The holder's process id as it wrote it, or empty.
std::string ReadOwner(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string owner(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    // Stops at the first character that is not a digit: "1234\n" gives "1234", and an empty or
    // failed read gives "".
    const auto end = owner.find_first_not_of("0123456789");
    return owner.substr(0, end);
}

}

SaveFolderLock::SaveFolderLock(std::string folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    path = (std::filesystem::path(folder) / FILE_NAME).string();
    // Opened without `O_TRUNC`, so a copy that is refused below still finds the holder's id in the
    // file.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = "its lock file " + path + " cannot be opened: " + std::strerror(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, because the calls below may overwrite `errno`.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const std::string owner = ReadOwner(fd);
            state = State::InUse;
            failure = owner.empty()
                          ? "it is in use by another running copy of the game"
                          : "it is in use by another running copy of the game (process " + owner + ")";
        } else {
            failure = "its lock file " + path + " cannot be locked: " + std::strerror(error);
        }
        close(fd);
        fd = -1;
        return;
    }
    state = State::Held;
    // The id only makes the refusal of a second copy clearer; failing to write it changes nothing.
    const std::string id = std::to_string(getpid()) + "\n";
    const bool written =
        ftruncate(fd, 0) == 0 && pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    (void)written;
}

SaveFolderLock::~SaveFolderLock() {
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
    }
}

}
