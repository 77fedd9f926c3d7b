/*
 * Fills a marker's pool name from its template record, changing it only when the field was read.
 */
#include "common/PoolObject.h"

#include "engine/core/FieldReader.h"

void PoolObject::ReadFields(PoolObject& object, engine::FieldReader& reader) {
    std::string value;
    if (reader.Read("Name", value)) {
        object.SetName(std::move(value));
    }
}
