/*
 * Tells by a source's persisted class ID whether it is among the classes a converter takes.
 */
#include "framework/ObjectConverter.h"

#include <algorithm>

namespace mapweave {

HRESULT AcceptsClass(IUnknown* source, std::span<const CLSID> classes) {
    if (!Answers<IPersistStream>(source)) return E_NOINTERFACE;
    return std::ranges::find(classes, ClassIDOf(source)) != classes.end() ? S_OK : S_FALSE;
}

}  // namespace mapweave
