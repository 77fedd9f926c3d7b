#pragma once

#include <atomic>

namespace platform::test {

/// An SQLite file system over the default one that fails on request, so tests can meet a full disk or
/// a broken one without making either. Register once; open a store through it by `NAME`.
class FaultyVfs {
public:
    /// What the file system does to the files opened through it.
    enum class Fault {
        None,
        /// Every write answers SQLITE_FULL (no space left on the device).
        DiskFull,
        /// Every write answers SQLITE_IOERR_WRITE and the shared-memory index cannot be mapped.
        WriteError,
        /// Every read answers SQLITE_IOERR_READ as well.
        ReadError,
    };

    /// The name to open a database through.
    static constexpr const char* NAME = "swerve-faulty";

    /// Registers the file system (once per process; later calls do nothing).
    static void Register();
    /// The fault from now on, for every file opened through the file system.
    static void Set(Fault fault) { current.store(fault); }
    static Fault Current() { return current.load(); }

private:
    static inline std::atomic<Fault> current{Fault::None};
};

}
