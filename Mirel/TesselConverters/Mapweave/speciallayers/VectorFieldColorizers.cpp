/*
 * Fills a CIM vector field colorizer from the older raster renderer. Plain settings are copied or
 * translated through tables first, then the single symbol is converted, and last the
 * classification becomes a list of class breaks. A single symbol that fails to convert ends the
 * conversion with its error, whereas a class symbol that fails is only noted and reported. A
 * renderer without a classification is complete after the single symbol.
 */
#include "com/Creation.h"
#include "framework/Copies.h"
#include "model/cim/colorizers.h"
#include "model/cim/symbols.h"
#include "model/library/classes.h"
#include "model/older/raster_renderers.h"
#include "speciallayers/LegendEntries.h"
#include "speciallayers/RasterLayerConverterBase.h"

// The colorizer that draws directions and magnitudes as symbols.
namespace mapweave {
namespace {

using Renderer = IRasterVectorFieldRenderer;
using Colorizer = ICIMRasterVectorFieldColorizer;

constexpr int32_t kClassSymbolCode = 206;

constexpr Copy<Renderer, Colorizer> kCopies[] = {
    Copied<&Renderer::get_Long3, &Colorizer::put_Long21>,
    Copied<&Renderer::get_Long5, &Colorizer::put_Long23>,
    Copied<&Renderer::get_Flag7, &Colorizer::put_Flag25>,
    Copied<&Renderer::get_Double13, &Colorizer::put_Double31>,
    Copied<&Renderer::get_Double29, &Colorizer::put_Double43>,
    Copied<&Renderer::get_Double31, &Colorizer::put_Double45>,
    Copied<&Renderer::get_Double33, &Colorizer::put_Double47>,
    Copied<&Renderer::get_Double35, &Colorizer::put_Double49>,
};

// Pairs of the older code and the CIM code, so 9 becomes 4 while 100 stays 100. A code that is not
// listed, such as 7, sets nothing and the colorizer keeps its value.
constexpr std::pair<int32_t, int32_t> kCodes[] = {{0, 0}, {3, 1},  {5, 2},  {6, 3},
                                                  {9, 4}, {10, 5}, {11, 6}, {100, 100}};

// The texts are matched against the older renderer's name in full, though without regard to case.
// The units in parentheses are thus part of the key, and a changed text would leave the symbology
// unset.
constexpr std::pair<TextView, VectorSymbology> kSymbologies[] = {
    {u"Simple Scalar", VectorSymbology::SimpleScalar},
    {u"Single Arrow", VectorSymbology::SingleArrow},
    {u"Wind Barb", VectorSymbology::WindBarb},
    {u"Beaufort Wind (Knots)", VectorSymbology::WindInKnots},
    {u"Beaufort Wind (MetersPerSecond)", VectorSymbology::WindInMeters},
    {u"Ocean Current (Knots)", VectorSymbology::CurrentInKnots},
    {u"Ocean Current (MetersPerSecond)", VectorSymbology::CurrentInMeters},
};

constexpr std::pair<TextView, Resampling> kAggregations[] = {
    {u"Vector Average", Resampling::VectorAverage},
    {u"Nearest Neighbor", Resampling::Nearest},
    {u"Bilinear", Resampling::Bilinear},
    {u"Cubic", Resampling::Cubic},
    {u"Minimum", Resampling::Minimum},
    {u"Maximum", Resampling::Maximum},
};

// The older model counts these five codes from 100, the CIM from 1; 0 is its code for any other.
int32_t CountedFromOne(int32_t code) {
    constexpr int32_t kFirst = 100;
    constexpr int32_t kLast = 104;
    return code >= kFirst && code <= kLast ? code - kFirst + 1 : 0;
}

// What has no counterpart stays as it is.
void CopySettings(Renderer* renderer, Colorizer* colorizer) {
    CopyRows(kCopies, renderer, colorizer);
    // Only 0 and 1 are carried over; any other value leaves the colorizer's own setting in place.
    if (const int32_t value = renderer->Long9(); value == 0 || value == 1) colorizer->SetLong27(value);
    if (const int32_t value = renderer->Long11(); value == 0 || value == 1) colorizer->SetLong29(value);
    colorizer->SetCode51(CountedFromOne(renderer->Code37()));
    colorizer->SetCode53(CountedFromOne(renderer->Code39()));

    for (const auto& [code, cimCode] : kCodes) {
        if (renderer->Code15() == code) colorizer->SetCode33(cimCode);
    }
    for (const auto& [name, symbology] : kSymbologies) {
        if (EqualsNoCase(renderer->SymbologyName(), name)) colorizer->SetSymbology(symbology);
    }
    for (const auto& [name, resampling] : kAggregations) {
        if (EqualsNoCase(renderer->AggregationName(), name)) colorizer->SetResampling(resampling);
    }
}

}  // namespace

// Settings are written to the colorizer as the work proceeds, so a failure further down leaves it
// partly filled.
HRESULT CRasterLayerConverterBase::ConvertVectorFieldRenderer(const Colorizing& pair) {
    const auto renderer = Query<Renderer>(pair.renderer);
    const auto colorizer = Query<Colorizer>(pair.colorizer);
    // A converter created for this call handles both the single symbol and the class symbols.
    const auto converter = Create<IMapweaveImpl>(CLSID_Mapweave);
    if (!renderer || !colorizer || !converter) return E_FAIL;
    CopySettings(renderer, colorizer);

    Ref<ICIMSymbolReference> reference;
    if (const auto symbol = renderer->Symbol()) {
        RETURN_IF_FAILED(ConvertSymbolAlone(converter, symbol, kSingleSymbolCode, pair.layer, reference));
        colorizer->SetSymbol(reference);
    }

    const auto classes = renderer->Classification();
    if (!classes) return S_OK;
    colorizer->SetDouble41(classes->Double17());
    const auto breaks = Create<CIMClassBreakList>();
    if (!breaks) return E_FAIL;
    // A class whose symbol does not convert keeps its place and range without one.
    std::vector<ClassWithoutSymbol> bare;
    const int32_t count = classes->ClassCount();
    for (int32_t i = 0; i < count; ++i) {
        // Classes not in order are read from the back: with three classes, i of 0, 1 and 2 reads
        // 2, 1 and 0. The label, symbol and upper bound must all come from index, while i is the
        // place in the new list and the one noted for a class without a symbol.
        const int32_t index = classes->InOrder() ? i : count - 1 - i;
        const LegendEntry entry(classes->Class(index));
        // The reference is shared by all turns of the loop and by the single symbol above.
        // Clearing it on failure keeps a class from being drawn with the symbol converted before
        // it.
        if (FAILED(ConvertSymbolAlone(converter, entry.symbol, kClassSymbolCode, pair.layer, reference)))
            reference = nullptr;
        NoteClassSymbol(entry.symbol, reference, {i, entry.label}, bare);
        const auto classBreak = CreateClassBreak(entry, classes->UpperBound(index), reference);
        // Unlike a missing symbol, a break that can't be created ends the conversion, since
        // leaving it out would lose a range. The breaks gathered so far are then never set.
        if (!classBreak) return E_FAIL;
        breaks->Add(classBreak);
    }
    ReportClassesWithoutSymbol(pair.layer, pair.renderer, bare);
    return colorizer->SetBreaks(breaks);
}

}  // namespace mapweave
