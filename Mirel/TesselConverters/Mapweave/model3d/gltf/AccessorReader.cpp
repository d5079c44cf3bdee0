/*
 * Decodes the numbers of one accessor on demand. The constructor does the checks and keeps a view
 * of the bytes; if a check fails, the count stays 0 and Component, which Triple also uses, gives
 * 0. The view owns nothing, so the document must outlive the reader and keep its buffers
 * unchanged.
 */
#include "model3d/gltf/AccessorReader.h"

#include "model3d/gltf/Utils.h"

namespace gltf {

using namespace glTFUtils;

AccessorReader::AccessorReader(const Document& document, int64_t index, uint32_t components) {
    if (IsInvalidOrEmpty(document, index)) return;
    const Accessor& accessor = document.accessors[index];
    if (NumberOfComponents(accessor.type) < components) return;

    const uint32_t stride = document.bufferViews[accessor.bufferView].byteStride;
    m_bytes = GetViewBytes(document, accessor.bufferView)->subspan(accessor.byteOffset);
    m_type = accessor.componentType;
    // A stride of 0 means elements without gaps: three floats give 3 * 4 = 12 bytes, so component
    // 1 of element 2 starts at 2 * 12 + 4 = 28.
    m_stride = stride ? stride : NumberOfComponents(accessor.type) * SizeInBytes(m_type);
    m_count = accessor.count;
}

double AccessorReader::Component(size_t element, size_t component) const {
    if (element >= m_count) return 0;
    ByteReader reader(m_bytes);
    reader.Seek(element * m_stride + component * SizeInBytes(m_type));
    switch (m_type) {
        case Accessor::ComponentType::Byte:
            return reader.Read<int8_t>();
        case Accessor::ComponentType::UnsignedByte:
            return reader.Read<uint8_t>();
        case Accessor::ComponentType::Short:
            return reader.Read<int16_t>();
        case Accessor::ComponentType::UnsignedShort:
            return reader.Read<uint16_t>();
        case Accessor::ComponentType::UnsignedInt:
            return reader.Read<uint32_t>();
        case Accessor::ComponentType::Float:
            return reader.Read<float>();
        default:
            return 0;
    }
}

std::array<float, 3> AccessorReader::Triple(size_t element) const {
    return {float(Component(element, 0)), float(Component(element, 1)), float(Component(element, 2))};
}

}  // namespace gltf
