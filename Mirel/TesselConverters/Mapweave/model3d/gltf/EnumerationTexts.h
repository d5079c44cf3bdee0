/*
 * Ties enumerations to their glTF spellings, for conversions written once for all of them. A text
 * at position p of kList stands for the member with the value p + kFirst, so each list must keep
 * the order of its enumeration.
 */
#pragma once

#include "model3d/gltf/Document.h"

namespace gltf {

// The enumerations that JSON holds as texts. Each list runs from the member `kFirst` on.
template <class Enumeration>
struct Texts;

template <>
struct Texts<Accessor::Type> {
    // Skips None, which has no text: "VEC3" at position 2 gives 2 + 1 = 3, Type::Vec3.
    static constexpr size_t kFirst = 1;
    static constexpr std::array kList{"SCALAR", "VEC2", "VEC3", "VEC4", "MAT2", "MAT3", "MAT4"};
    static constexpr const char* kUnknown = "Unknown accessor.type value";
};

template <>
struct Texts<Animation::Sampler::Interpolation> {
    static constexpr size_t kFirst = 0;
    static constexpr std::array kList{"LINEAR", "STEP", "CUBICSPLINE"};
    static constexpr const char* kUnknown = "Unknown animation.sampler.interpolation value";
};

template <>
struct Texts<Camera::Type> {
    static constexpr size_t kFirst = 1;
    static constexpr std::array kList{"orthographic", "perspective"};
    static constexpr const char* kUnknown = "Unknown camera.type value";
};

template <>
struct Texts<Material::AlphaMode> {
    static constexpr size_t kFirst = 0;
    static constexpr std::array kList{"OPAQUE", "MASK", "BLEND"};
    static constexpr const char* kUnknown = "Unknown material.alphaMode value";
};

// False for other enumerations, since Texts is only declared for them.
template <class T>
concept TextEnumeration = requires {
    Texts<T>::kList;
};

}  // namespace gltf
