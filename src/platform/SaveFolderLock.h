#pragma once

#include <string>

namespace platform {

/// Keeps a second copy of the game off a save folder while this one lives: an advisory lock (`flock`)
/// on the file `swerve.lock` in the folder, which holds the owner's process id. Two copies on one
/// folder would each write their own idea of the store and lose each other's updates, so a copy that
/// finds the folder taken stops before it opens anything there. The system drops the lock with the
/// process, so a killed game never leaves its folder locked.
class SaveFolderLock {
public:
    /// The lock file's name inside the save folder.
    static constexpr const char* FILE_NAME = "swerve.lock";

    /// What became of the attempt.
    enum class State {
        /// This object holds the folder until it is destroyed.
        Held,
        /// Another process holds it (see `Failure`).
        InUse,
        /// The lock file cannot be made or locked (a read-only folder, say); nobody holds it.
        Unavailable,
    };

    /// Takes the lock of `folder`, creating the folder with its parents when missing. Never waits.
    explicit SaveFolderLock(std::string folder);
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;
    /// Releases the lock when held; the lock file stays.
    ~SaveFolderLock();

    State GetState() const { return state; }
    bool IsHeld() const { return state == State::Held; }
    /// Why the lock was not taken ("it is in use by process 1234", or the system's reason); empty when
    /// held.
    const std::string& Failure() const { return failure; }
    /// The lock file.
    const std::string& Path() const { return path; }

private:
    std::string path;
    State state = State::Unavailable;
    std::string failure;
    int fd = -1;
};

}
