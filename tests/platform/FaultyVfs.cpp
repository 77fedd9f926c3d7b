/*
 * Puts a layer between SQLite and its default file system that can make reads, writes and
 * shared-memory mapping fail. SQLite calls the functions here, which look at the current fault and
 * either return an error code or pass the call to the default system. Each open file consists of a
 * small header followed by the default system's own file object, and Real gets from one to the
 * other. The fault is read on every call, so changing it affects files that are already open.
 * Register must run before a database is opened by NAME.
 */
#include "FaultyVfs.h"

#include <sqlite3.h>

#include <cstddef>

namespace platform::test {
namespace {

// Looks up the default file system once; a null name asks SQLite for the default. Register does
// not make ours the default, so the calls cannot loop back here.
sqlite3_vfs* Root() {
    static sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    return root;
}

// Each open file is the root's file with our methods in front: the root's file follows ours in memory.
struct File {
    // Must stay the first member: SQLite handles the file as a sqlite3_file pointer, and the casts
    // here rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->Real();
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (FaultyVfs::Current() == FaultyVfs::Fault::ReadError) {
        return SQLITE_IOERR_READ;
    }
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
// A full disk fails writes only and leaves reads working. ReadError fails writes too, so it stands
// for a disk that is broken altogether.
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    switch (FaultyVfs::Current()) {
    case FaultyVfs::Fault::DiskFull:
        return SQLITE_FULL;
    case FaultyVfs::Fault::WriteError:
    case FaultyVfs::Fault::ReadError:
        return SQLITE_IOERR_WRITE;
    case FaultyVfs::Fault::None:
        break;
    }
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
// Truncating, syncing, file size and locking ignore the fault and go to the real file.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// Mapping the shared-memory index fails for the two I/O errors but not for a full disk, so a
// database in WAL mode can still reach its index then.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (FaultyVfs::Current() == FaultyVfs::Fault::WriteError ||
        FaultyVfs::Current() == FaultyVfs::Fault::ReadError) {
        return SQLITE_IOERR_SHMMAP;
    }
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2 methods: no memory-mapped reads, so every read goes through `Read`.
const sqlite3_io_methods METHODS = {
    2,
    &Close,
    &Read,
    &Write,
    &Truncate,
    &Sync,
    &FileSize,
    &Lock,
    &Unlock,
    &CheckReservedLock,
    &FileControl,
    &SectorSize,
    &DeviceCharacteristics,
    &ShmMap,
    &ShmLock,
    &ShmBarrier,
    &ShmUnmap,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open only when pMethods is set, so it starts as null and
    // is filled in once there is something to close.
    file->base.pMethods = nullptr;
    const int rc = Root()->xOpen(Root(), name, file->Real(), flags, outFlags);
    if (rc == SQLITE_OK) {
        file->base.pMethods = &METHODS;
    } else if (file->Real()->pMethods) {
        // The root may leave a method table behind on failure; SQLite then closes through ours.
        file->base.pMethods = &METHODS;
    }
    return rc;
}
// The functions from here on act on names or on the system, not on an open file. They ignore our
// own sqlite3_vfs and pass Root(), since the default system expects its own object.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return Root()->xDelete(Root(), name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Root()->xAccess(Root(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return Root()->xFullPathname(Root(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return Root()->xDlOpen(Root(), name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    Root()->xDlError(Root(), size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return Root()->xDlSym(Root(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    Root()->xDlClose(Root(), handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return Root()->xRandomness(Root(), size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return Root()->xSleep(Root(), microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return Root()->xCurrentTime(Root(), out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    // This method may be missing in the default system; 0 is then returned and out is left
    // untouched.
    return Root()->xGetLastError ? Root()->xGetLastError(Root(), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return Root()->xCurrentTimeInt64(Root(), out);
}

}

void FaultyVfs::Register() {
    // Static because SQLite keeps the pointer after registration. A name that is already set marks
    // an earlier call, which makes repeated calls harmless.
    static sqlite3_vfs vfs{};
    if (vfs.zName) {
        return;
    }
    // Version 2 is the one that adds xCurrentTimeInt64; the system call methods of version 3 are
    // not offered.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for each open file, so it must cover our header and the
    // default system's object behind it. With too little, Real would point past the allocation.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Root()->szOsFile;
    vfs.mxPathname = Root()->mxPathname;
    vfs.zName = NAME;
    vfs.xOpen = &Open;
    vfs.xDelete = &Delete;
    vfs.xAccess = &Access;
    vfs.xFullPathname = &FullPathname;
    vfs.xDlOpen = &DlOpen;
    vfs.xDlError = &DlError;
    vfs.xDlSym = &DlSym;
    vfs.xDlClose = &DlClose;
    vfs.xRandomness = &Randomness;
    vfs.xSleep = &Sleep;
    vfs.xCurrentTime = &CurrentTime;
    vfs.xGetLastError = &GetLastError;
    vfs.xCurrentTimeInt64 = &CurrentTimeInt64;
    // The 0 keeps the default file system as it is, so only databases opened by this name meet the
    // faults.
    sqlite3_vfs_register(&vfs, 0);
}

}
