/*
 * Ties one BeginTransaction on a store to one CommitTransaction, made by an explicit call or by
 * the destructor.
 */
#include "platform/KeyValueTransaction.h"

#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"

namespace platform {

KeyValueTransaction::KeyValueTransaction(IKeyValueStore* keyValueStore)
    : store(keyValueStore ? keyValueStore : PlatformServices::Current().store) {
    if (store) {
        store->BeginTransaction();
    }
}

KeyValueTransaction::~KeyValueTransaction() {
    Commit();
}

bool KeyValueTransaction::Commit() {
    IKeyValueStore* open = store;
    // Cleared first, so a second Commit or the destructor finds nothing left to commit.
    store = nullptr;
    return open ? open->CommitTransaction() : true;
}

}
