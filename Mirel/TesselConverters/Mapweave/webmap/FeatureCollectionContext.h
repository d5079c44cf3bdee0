#pragma once

#include <set>

#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"

struct IJSONObject;

// What the steps share that turn one layer of a feature collection into a feature class and its layers.
namespace mapweave {

inline constexpr TextView kSymbolIDField = u"SymbolID";
inline constexpr TextView kVisibleField = u"Visible";
inline constexpr TextView kTransparencyField = u"Transparency";
inline constexpr TextView kFillTransparencyField = u"FillTransparency";
inline constexpr TextView kOutlineTransparencyField = u"OutlineTransparency";

inline constexpr TextView kCollectionRendererPath = u"layerDefinition.drawingInfo.renderer";

// The symbol of a feature that no value of the renderer shows.
struct OverrideSymbol {
    Ref<ISymbol> symbol;
    String title;
    size_t hash = 0;
};

struct FieldRename {
    String given;
    String validated;
};

struct FeatureCollectionContext {
    Ref<IFeatureRenderer> renderer;
    std::vector<OverrideSymbol> overrideSymbols;
    bool numericSymbolValues = true;
    bool hasTransparency = false;
    String symbolField;
    std::vector<FieldRename> fieldRenames;
    bool allVisible = true;
    std::set<int32_t> ownSymbolObjectIds;
};

// The validated name of a field, and the other way round; the name itself when it was not changed.
String FindRenamedField(const std::vector<FieldRename>& renames, TextView given);
String FindGivenField(const std::vector<FieldRename>& renames, TextView validated);

void RenameRendererFields(IFeatureRenderer* renderer, const std::vector<FieldRename>& renames);

// The values of the first `count` overrides in a numeric field: the numbers from the renderer's value count
// on that it does not hold yet.
std::vector<int32_t> OverrideNumbers(IFeatureRenderer* renderer, size_t count);

// The value of an override in a text field; the index counts from 0.
String OverrideText(size_t index);

// That of the layer's definition, with an envelope taken as a polygon.
olvanGeometryType CollectionGeometryType(IJSONObject* layer);

// Whether the workspace maintains the field itself, or it cannot be written.
bool IsSkippedField(IField* field, TextView shapeFieldName);

bool IsInMemoryWorkspace(IWorkspace* workspace);

// Narrows the layer's definition query by the clause.
HRESULT AddToDefinitionQuery(IUnknown* layer, TextView clause);

}  // namespace mapweave
