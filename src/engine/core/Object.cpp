/*
 * Tracks which objects live, through a table of slots and generation numbers. Construction takes a
 * freed slot if there is one, and destruction changes the generation so that older handles stop
 * matching.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct SlotTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}

Object::Object() {
    SlotTable& table = Table();
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.generations.size());
        table.generations.push_back(1);
    }
    // A first object in a slot gets 1 and the next gets 3, so a handle holding 1 does not match
    // the newcomer.
    generation = table.generations[slot];
    ++table.live;
}

Object::~Object() {
    SlotTable& table = Table();
    // Odd generations are live, so a default Ref (generation 0) never matches a slot.
    table.generations[slot] += 2;
    table.freeSlots.push_back(slot);
    --table.live;
}

bool Object::IsAlive(std::uint32_t slotIndex, std::uint32_t gen) {
    const SlotTable& table = Table();
    return slotIndex < table.generations.size() && table.generations[slotIndex] == gen;
}

std::size_t Object::LiveCount() {
    return Table().live;
}

}
