#include "common/PoolObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"

void PoolObject::Register() {
    engine::ComponentRegistry::Instance().Register<PoolObject>("PoolObject",
                                                               [](PoolObject& p, engine::FieldReader& r) {
                                                                   std::string value;
                                                                   if (r.Read("Name", value)) {
                                                                       p.SetName(std::move(value));
                                                                   }
                                                               });
}
