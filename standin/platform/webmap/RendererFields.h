#pragma once

#include <functional>

#include "com/Text.h"

struct IFeatureRenderer;

namespace webforms {

// Gives each field of a unique-value or class-breaks renderer the name that `replace` answers for it.
void ReplaceRendererFields(IFeatureRenderer* renderer, const std::function<String(const String&)>& replace);

std::vector<String> RendererFieldsOf(IFeatureRenderer* renderer);

}  // namespace webforms
