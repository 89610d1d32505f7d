/*
 * Puts a thin wrapper around each file SQLite opens and forwards its calls to the real file, with
 * the faults decided in Write alone. The constructor registers the layer, Open sets up the
 * wrapper, and from then on SQLite reaches the file through kMethods. The fault settings and the
 * write counter are static, so every open file shares them. Constructor and destructor both reset
 * them, so a test sets its fault after creating the object. Connections opened through the layer
 * must be closed before the object goes away, since they refer to its vfs_.
 */
#pragma once
// For tests: an SQLite file layer over the real one that can kill the process at an exact
// write into a database file, or answer "disk full" from some point on. While a FaultVfs
// lives it is SQLite's default, so a store opened the ordinary way goes through it.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tessel {

class FaultVfs {
public:
    // Counted writes into main database files (never the -wal or -shm): after this many the
    // next one kills the process with SIGKILL. Negative: never.
    static inline long killBeforeMainWrite = -1;
    // Writes into main database files from this one on fail with SQLITE_FULL. Negative: never.
    static inline long fullFromMainWrite = -1;
    // Every write into any file fails with SQLITE_FULL.
    static inline bool diskFull = false;
    // Counts only the main-file writes handed on to the real file; a write refused with
    // SQLITE_FULL leaves it unchanged.
    static inline long mainWrites = 0;

    FaultVfs() {
        Reset();
        // Null asks for the current default. This has to come before the registration below, after
        // which the answer would be this object itself.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        // Version 2 ends at xCurrentTimeInt64, so SQLite leaves alone the later system-call
        // entries copied from the real layer.
        vfs_.iVersion = 2;
        // SQLite allocates this many bytes for each open file: the File record first, then room
        // for the real layer's own record.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "tessel-fault";
        vfs_.pAppData = real_;
        vfs_.pNext = nullptr;
        vfs_.xOpen = Open;
        // This and the forwarders below pass the real layer its own pointer, not the wrapper's,
        // because it may look for its private data there.
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) {
            return Real(v)->xDelete(Real(v), n, s);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* out) {
            return Real(v)->xAccess(Real(v), n, f, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), n, size, out);
        };
        vfs_.xDlOpen = nullptr;
        vfs_.xDlError = nullptr;
        vfs_.xDlSym = nullptr;
        vfs_.xDlClose = nullptr;
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xRandomness(Real(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
            return Real(v)->xCurrentTime(Real(v), out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xGetLastError(Real(v), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return Real(v)->xCurrentTimeInt64(Real(v), out);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        Reset();
    }
    // SQLite holds the address of vfs_ while it is registered, so the object must not be copied.
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    static void Reset() {
        killBeforeMainWrite = -1;
        fullFromMainWrite = -1;
        diskFull = false;
        mainWrites = 0;
    }

private:
    // SQLite knows only the sqlite3_file at the front, so base must stay the first member for the
    // casts back to File to work.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool main;
    };

    static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        // The real record begins right behind this one, in the extra space asked for through
        // szOsFile.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        int rc = Real(vfs)->xOpen(Real(vfs), name, f->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper
        // sets it exactly when the real file did.
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        auto* f = reinterpret_cast<File*>(file);
        if (diskFull) return SQLITE_FULL;
        if (f->main) {
            // With killBeforeMainWrite at 2, two main-file writes go through and the third kills
            // the process before any of its bytes are written. If both limits are reached at once,
            // the kill comes first.
            if (killBeforeMainWrite >= 0 && mainWrites >= killBeforeMainWrite)
                kill(getpid(), SIGKILL);
            // The counter stands still on a refusal, so later main-file writes fail too until the
            // settings change.
            if (fullFromMainWrite >= 0 && mainWrites >= fullFromMainWrite) return SQLITE_FULL;
            ++mainWrites;
        }
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    }

    static int Close(sqlite3_file* file) {
        sqlite3_file* real = R(file);
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }

    // The entries are positional and must follow the order of sqlite3_io_methods. Version 3
    // announces the shared-memory and fetch calls too, so the real file has to provide them.
    static inline const sqlite3_io_methods kMethods = {
        3,
        Close,
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return R(f)->pMethods->xRead(R(f), out, n, at);
        },
        Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
        [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* out) { return R(f)->pMethods->xFileSize(R(f), out); },
        [](sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); },
        [](sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) {
            return R(f)->pMethods->xFileControl(R(f), op, arg);
        },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
        },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return R(f)->pMethods->xFetch(R(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return R(f)->pMethods->xUnfetch(R(f), at, p);
        },
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace tessel
