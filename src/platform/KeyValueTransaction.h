#pragma once

namespace platform {

class IKeyValueStore;

/// A scope whose store changes reach lasting storage together or not at all (see
/// `IKeyValueStore::BeginTransaction`): opened when constructed, committed by `Commit` or, at the
/// latest, when the scope ends. Changes made inside are answered at once; only the disk waits. With no
/// store it does nothing. Main thread only.
class KeyValueTransaction {
public:
    /// Opens a group on `store` (not owned; it must outlive the scope); nullptr: the process's store.
    explicit KeyValueTransaction(IKeyValueStore* store = nullptr);
    /// Commits the group unless `Commit` already did.
    ~KeyValueTransaction();
    KeyValueTransaction(const KeyValueTransaction&) = delete;
    KeyValueTransaction& operator=(const KeyValueTransaction&) = delete;

    /// Commits now; false when the changes did not reach lasting storage. Later calls answer true.
    bool Commit();

private:
    IKeyValueStore* store;
};

}
