/*
 * Keeps actions in one locked list; each drain takes the list, runs what is due and puts the rest
 * back.
 */
#include "platform/MainThreadQueue.h"

namespace platform {

void MainThreadQueue::PostLater(Action action, int frames) {
    std::lock_guard lock(mutex);
    items.push_back({std::move(action), frames < 0 ? 0 : frames});
}

std::size_t MainThreadQueue::Drain() {
    std::vector<Item> taken;
    {
        std::lock_guard lock(mutex);
        // The actions run without the lock, so they may post again without a deadlock.
        taken.swap(items);
    }
    std::vector<Item> later;
    std::size_t ran = 0;
    for (Item& item : taken) {
        // An action posted with 2 frames is only counted down in two drains and runs in the third.
        if (item.frames > 0) {
            --item.frames;
            later.push_back(std::move(item));
            continue;
        }
        item.action();
        ++ran;
    }
    if (!later.empty()) {
        std::lock_guard lock(mutex);
        // Deferred items go before anything posted meanwhile, so posting order is kept.
        later.insert(later.end(), std::make_move_iterator(items.begin()),
                     std::make_move_iterator(items.end()));
        items.swap(later);
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex);
    return items.size();
}

}
