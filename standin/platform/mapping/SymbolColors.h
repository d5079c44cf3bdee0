#pragma once

#include <span>

#include "model/cim/colors.h"
#include "model/cim/symbols.h"

// What a CIM symbol paints with. Null is allowed for every object.
namespace Mirel {

enum class ColorRole { Fill, Outline };

// The colour object of the topmost solid fill or solid stroke; null when the symbol has no such layer. Of a
// point symbol, that of the first marker that has one is taken.
Ref<ICIMColor> GetSymbolColor(ICIMSymbol* symbol, ColorRole role = ColorRole::Fill);

// The same model and components. Two missing colours are equal.
bool EqualColors(ICIMColor* a, ICIMColor* b);

// False when every layer is switched off, transparent or empty.
bool Draws(ICIMSymbol* symbol);

// The same, given the layers of the symbol as GetSymbolLayers reads them.
bool Draws(ICIMSymbol* symbol, std::span<const Ref<ICIMSymbolLayer>> layers);

}  // namespace Mirel
