#pragma once

#include "model3d/gltf/Document.h"

namespace gltf {

// The numbers of an accessor as they are stored: integers are not normalised, and sparse values not applied.
class AccessorReader {
public:
    // It has no elements unless all of them lie within the buffer and have at least that many components.
    AccessorReader(const Document& document, int64_t accessor, uint32_t components);

    uint32_t Count() const { return m_count; }

    // 0 beyond the last element, and for a component type that glTF does not have.
    double Component(size_t element, size_t component) const;

    std::array<float, 3> Triple(size_t element) const;

private:
    ByteView m_bytes;
    Accessor::ComponentType m_type = Accessor::ComponentType::None;
    size_t m_stride = 0;
    uint32_t m_count = 0;
};

}  // namespace gltf
