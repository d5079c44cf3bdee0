/*
 * Looks up JSON members and primitive attributes without creating entries; a path that meets a
 * value other than an object ends in null, because find gives end() there.
 */
#include "model3d/gltf/Document.h"

namespace gltf {

const Json* FindMember(const Json& value, std::initializer_list<const char*> path) {
    const Json* found = &value;
    for (const char* name : path) {
        const auto member = found->find(name);
        if (member == found->end()) return nullptr;
        found = &*member;
    }
    return found;
}

int64_t Primitive::Attribute(const std::string& name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? int64_t{kNone} : found->second;
}

}  // namespace gltf
