/*
 * Converts the renderers and symbols of TIN, terrain and LAS surface layers. CollectRenderers
 * walks a layer's renderers and calls the conversion it is given for each visible one.
 * ConvertSurfaceRenderer looks the renderer's class up in a table, creates the CIM class named
 * there and has the Fill overload of its family copy the settings. Symbols go through
 * ConvertClassSymbol, which also records in a shared list what is needed to report classes left
 * without a symbol; that report is made once, after the renderer has been filled.
 */
#include "speciallayers/SurfaceLayerConverterBase.h"

#include <algorithm>
#include <ranges>
#include <vector>

#include "com/Creation.h"
#include "com/Persistence.h"
#include "framework/Copies.h"
#include "model/cim/surface_renderers.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/surface_renderers.h"
#include "platform/mapping/Arrays.h"
#include "speciallayers/LegendEntries.h"

namespace mapweave {
namespace {

enum class Family { None, SingleSymbol, TwoSymbol, ClassBreaks, UniqueValue };

// One row ties a source renderer class to its CIM class, the family whose Fill applies and, as
// bits, the surfaces that the class may be used on.
struct RendererClass {
    Family family;
    CLSID source;
    CLSID cim;
    int surfaces;
    int32_t kind = 0;  // of class breaks
};

constexpr int kTriangulated = kTinSurface | kTerrainSurface;
constexpr int kAnySurface = kTriangulated | kLasSurface;

// Each source class has one row, since the lookup stops at the first match. Several rows may share
// a CIM class: the class breaks renderers 7, 8 and 9 all become CIMClassBreaksTinRenderer and
// differ there only by `kind`.
constexpr RendererClass kRendererClasses[] = {
    {Family::SingleSymbol, CLSID_SingleSymbolSurfaceRendererA, CLSID_CIMSingleSymbolTinRendererA,
     kTriangulated},
    {Family::SingleSymbol, CLSID_SingleSymbolSurfaceRendererB, CLSID_CIMSingleSymbolTinRendererB,
     kAnySurface},
    {Family::SingleSymbol, CLSID_SingleSymbolSurfaceRendererC, CLSID_CIMSingleSymbolTinRendererC,
     kAnySurface},
    {Family::SingleSymbol, CLSID_SingleSymbolTerrainRenderer, CLSID_CIMSingleSymbolTerrainRenderer,
     kTerrainSurface},
    {Family::TwoSymbol, CLSID_TwoSymbolSurfaceRenderer, CLSID_CIMTwoSymbolTinRenderer, kAnySurface},
    {Family::ClassBreaks, CLSID_ClassBreaksSurfaceRenderer3, CLSID_CIMClassBreaksTinRenderer3, kTriangulated,
     3},
    {Family::ClassBreaks, CLSID_ClassBreaksSurfaceRenderer7, CLSID_CIMClassBreaksTinRenderer, kAnySurface, 7},
    {Family::ClassBreaks, CLSID_ClassBreaksSurfaceRenderer8, CLSID_CIMClassBreaksTinRenderer, kAnySurface, 8},
    {Family::ClassBreaks, CLSID_ClassBreaksSurfaceRenderer9, CLSID_CIMClassBreaksTinRenderer, kAnySurface, 9},
    {Family::ClassBreaks, CLSID_ClassBreaksTerrainRenderer11, CLSID_CIMClassBreaksTerrainRenderer11,
     kTerrainSurface, 11},
    {Family::ClassBreaks, CLSID_ClassBreaksTerrainRenderer12, CLSID_CIMClassBreaksTerrainRenderer12,
     kTerrainSurface, 12},
    {Family::ClassBreaks, CLSID_ClassBreaksLasRenderer, CLSID_CIMClassBreaksLasRenderer, kLasSurface, 11},
    {Family::UniqueValue, CLSID_UniqueValueSurfaceRendererA, CLSID_CIMUniqueValueTinRendererA, kTriangulated},
    {Family::UniqueValue, CLSID_UniqueValueSurfaceRendererB, CLSID_CIMUniqueValueTinRendererB, kTriangulated},
    {Family::UniqueValue, CLSID_UniqueValueSurfaceRendererC, CLSID_CIMUniqueValueTinRendererC, kAnySurface},
    {Family::UniqueValue, CLSID_UniqueValueTerrainRenderer, CLSID_CIMUniqueValueTerrainRenderer,
     kTerrainSurface},
    {Family::UniqueValue, CLSID_LasPointRenderer, CLSID_CIMLasPointRenderer, kLasSurface},
};

using TwoSymbols = ITwoSymbolSurfaceRenderer;
using CIMTwoSymbols = ICIMTwoSymbolTinRenderer;

// The numbers in the names do not match across a row: Text13 is written to Text5, while the
// target's Text13 comes from Text19. Pair them by row, never by number.
constexpr Copy<TwoSymbols, CIMTwoSymbols> kTwoSymbolCopies[] = {
    Copied<&TwoSymbols::get_Text13, &CIMTwoSymbols::put_Text5>,
    Copied<&TwoSymbols::get_Double5, &CIMTwoSymbols::put_Double7>,
    Copied<&TwoSymbols::get_Text11, &CIMTwoSymbols::put_Text9>,
    Copied<&TwoSymbols::get_Text19, &CIMTwoSymbols::put_Text13>,
    Copied<&TwoSymbols::get_Text17, &CIMTwoSymbols::put_Text17>,
    Copied<&TwoSymbols::get_Long7, &CIMTwoSymbols::put_Long15>,
    Copied<&TwoSymbols::get_Double3, &CIMTwoSymbols::put_Double21>,
};

constexpr TextView kNoHeading = u"???";

using Bare = std::vector<CConverterBase::ClassWithoutSymbol>;

// The interfaces are tried in this order, and the first one answered decides.
Family FamilyOf(ISurfaceRenderer* renderer) {
    if (Answers<ISingleSymbolSurfaceRenderer>(renderer)) return Family::SingleSymbol;
    if (Answers<ITwoSymbolSurfaceRenderer>(renderer)) return Family::TwoSymbol;
    if (Answers<IClassBreaksSurfaceRenderer>(renderer)) return Family::ClassBreaks;
    return Answers<IUniqueValueSurfaceRenderer>(renderer) ? Family::UniqueValue : Family::None;
}

// Null unless the class is known, is allowed on this surface and really answers the interface of
// its family. The LAS class breaks renderer on a TIN, for example, has a row, but its surface bits
// do not overlap. The last check lets FillByFamily query the source for that interface without
// testing the result.
const RendererClass* FindRendererClass(ISurfaceRenderer* renderer, SurfaceKind surface) {
    const auto found = std::ranges::find(kRendererClasses, ClassIDOf(renderer), &RendererClass::source);
    if (found == std::end(kRendererClasses)) return nullptr;
    return (found->surfaces & surface) && found->family == FamilyOf(renderer) ? found : nullptr;
}

// The family steps. Each answers false when the CIM renderer cannot be filled.

// The symbols of the single-symbol and two-symbol renderers are their classes, without labels.
bool Fill(CSurfaceLayerConverterBase& converter, ISingleSymbolSurfaceRenderer* source,
          ICIMSingleSymbolTinRenderer* renderer, Bare& bare) {
    if (!renderer) return false;
    renderer->SetText5(source->Text7());
    renderer->SetText7(source->Text5());
    renderer->SetSymbol(converter.ConvertClassSymbol(source->Symbol(), 0, u"", bare));
    return true;
}

bool Fill(CSurfaceLayerConverterBase& converter, TwoSymbols* source, CIMTwoSymbols* renderer, Bare& bare) {
    if (!renderer) return false;
    CopyRows(kTwoSymbolCopies, source, renderer);
    // Places 0 and 1 tell the two symbols apart when one of them is noted as missing, as neither
    // has a label.
    renderer->SetFirstSymbol(converter.ConvertClassSymbol(source->FirstSymbol(), 0, u"", bare));
    renderer->SetSecondSymbol(converter.ConvertClassSymbol(source->SecondSymbol(), 1, u"", bare));
    return true;
}

bool Fill(CSurfaceLayerConverterBase& converter, IClassBreaksSurfaceRenderer* source,
          ICIMClassBreaksTinRenderer* renderer, int32_t kind, Bare& bare) {
    // The breaks are added to the list that the CIM renderer already owns, so a renderer without
    // one cannot be filled.
    const auto breaks = renderer ? renderer->Breaks() : nullptr;
    if (!breaks) return false;
    renderer->SetKind(kind);
    renderer->SetDouble21(source->Double13());
    renderer->SetInOrder(source->InOrder());

    const int32_t count = source->ClassCount();
    for (int32_t i = 0; i < count; ++i) {
        // When the source is not in order, its classes are read from the far end while the upper
        // bounds are still read at i. With three classes, i = 0 then pairs Class(2) with
        // UpperBound(0), and i = 2 pairs Class(0) with UpperBound(2).
        const LegendEntry entry(source->Class(source->InOrder() ? i : count - 1 - i));
        const auto classBreak = CreateClassBreak(
            entry, source->UpperBound(i), converter.ConvertClassSymbol(entry.symbol, i, entry.label, bare));
        // Breaks added so far stay in the renderer, but ConvertSurfaceRenderer drops the whole
        // renderer on false.
        if (!classBreak) return false;
        breaks->Add(classBreak);
    }
    return true;
}

Ref<ICIMUniqueValueClass> ConvertValue(CSurfaceLayerConverterBase& converter, ISurfaceValue* source,
                                       int32_t place, Bare& bare) {
    const auto valueClass = Create<CIMUniqueValueClass>();
    const auto value = Create<CIMUniqueValue>();
    if (!valueClass || !value) return nullptr;
    // The CIM value takes a list of texts, so the single source value goes in as a list of one.
    const String texts[] = {source->Value()};
    value->SetFieldValues(Mirel::CreateStringList(texts));
    valueClass->Values()->Add(value);
    valueClass->SetLabel(source->Label());
    valueClass->SetDescription(source->Description());
    valueClass->SetSymbol(converter.ConvertClassSymbol(source->Symbol(), place, source->Label(), bare));
    return valueClass;
}

// Values are taken in source order and put into groups by heading, with one class per value.
// Failing to create a group or a class makes the whole renderer fail.
bool Fill(CSurfaceLayerConverterBase& converter, IUniqueValueSurfaceRenderer* source,
          ICIMUniqueValueTinRenderer* renderer, Bare& bare) {
    const auto groups = Create<CIMUniqueValueGroupList>();
    if (!renderer || !groups) return false;
    renderer->SetText9(source->Text25());
    renderer->SetText19(source->Text27());
    // The default class has no label here, and is named after the others.
    const auto defaultSymbol = source->DefaultSymbol();
    const auto defaultReference = converter.ConvertSymbol(defaultSymbol);
    renderer->SetDefaultSymbol(defaultReference);
    renderer->SetFlag23(source->Flag7());
    renderer->SetText17(source->Text5());
    renderer->SetGroups(groups);

    // Only neighbours with the same heading share a group.
    Ref<ICIMUniqueValueGroup> group;
    // Counts converted values across all groups. It does not restart with a new group and skips
    // null entries: for values X, null, Y the places are 0 and 1.
    int32_t place = 0;
    for (const auto& value : source->Values()) {
        if (!value) continue;
        // Headings are compared without regard to case, and the group keeps the spelling of its
        // first value. Headings Road, ROAD, Path, Road give three groups: Road with two classes,
        // Path, and a second Road.
        if (!group || !EqualsNoCase(value->Heading(), group->Heading())) {
            group = Create<CIMUniqueValueGroup>();
            if (!group) return false;
            group->SetHeading(value->Heading());
            groups->Add(group);
        }
        const auto valueClass = ConvertValue(converter, value, place++, bare);
        if (!valueClass) return false;
        group->Classes()->Add(valueClass);
    }
    // `group` is the last one opened, so the renderer takes its heading. Without any value there
    // is no group, and the placeholder is used.
    renderer->SetHeading(group ? group->Heading() : String(kNoHeading));
    CConverterBase::NoteClassSymbol(defaultSymbol, defaultReference,
                                    {CConverterBase::ClassWithoutSymbol::kDefault, u""}, bare);
    return true;
}

// Picks the Fill overload. The queried CIM interface may be null, which each overload answers with
// false.
bool FillByFamily(CSurfaceLayerConverterBase& converter, const RendererClass& row, ISurfaceRenderer* source,
                  ICIMTinRenderer* renderer, Bare& bare) {
    switch (row.family) {
        case Family::SingleSymbol:
            return Fill(converter, Query<ISingleSymbolSurfaceRenderer>(source),
                        Query<ICIMSingleSymbolTinRenderer>(renderer), bare);
        case Family::TwoSymbol:
            return Fill(converter, Query<TwoSymbols>(source), Query<CIMTwoSymbols>(renderer), bare);
        case Family::ClassBreaks:
            return Fill(converter, Query<IClassBreaksSurfaceRenderer>(source),
                        Query<ICIMClassBreaksTinRenderer>(renderer), row.kind, bare);
        // Only unique value rows get here, because no row of the table has Family::None.
        default:
            return Fill(converter, Query<IUniqueValueSurfaceRenderer>(source),
                        Query<ICIMUniqueValueTinRenderer>(renderer), bare);
    }
}

}  // namespace

// The symbol converter is created on first use and kept for the symbols that follow. Null is
// returned for a null symbol, for a converter that cannot be created and for a conversion that
// gives no symbol reference.
Ref<ICIMSymbolReference> CSurfaceLayerConverterBase::ConvertSymbol(IUnknown* symbol) {
    if (!symbol) return nullptr;
    if (!m_symbolConverter) m_symbolConverter = CreateObjectConverter(CLSID_SymbolConverter);
    if (!m_symbolConverter) return nullptr;
    // It takes none of this layer's contexts, so what it reports is said to be about this layer here.
    auto* const reporter = dynamic_cast<CConverterBase*>(m_symbolConverter.Get());
    // The subject has to be set before the conversion, since that is when results are reported.
    if (reporter) reporter->SetResultSubject(OwnLayer(), GetSourceMapFromContext());
    Ref<IUnknown> converted;
    ConvertWith(m_symbolConverter, symbol, converted);
    // Cleared again because the converter outlives this call and would otherwise go on naming this
    // layer.
    if (reporter) reporter->SetResultSubject(nullptr, nullptr);
    return Query<ICIMSymbolReference>(converted);
}

// Both the source symbol and its converted reference are handed to NoteClassSymbol, together with
// the place and label that identify the class in the later report. The reference is returned even
// when it is null, so the class itself is kept without a symbol.
Ref<ICIMSymbolReference> CSurfaceLayerConverterBase::ConvertClassSymbol(
    ISymbol* symbol, int32_t place, TextView label, std::vector<ClassWithoutSymbol>& bare) {
    auto reference = ConvertSymbol(symbol);
    NoteClassSymbol(symbol, reference, {place, String(label)}, bare);
    return reference;
}

// Null stands for no usable renderer as well as for a list that could not be created, so callers
// never get an empty list.
Ref<ICIMTinRendererList> CSurfaceLayerConverterBase::CollectRenderers(
    IUnknown* layer, std::span<const Ref<ISurfaceRenderer>> renderers, const RendererConversion& convert) {
    const auto list = Create<CIMTinRendererList>();
    if (!list) return nullptr;
    // The CIM list runs in the opposite order to the source: visible renderers A, B, C are added
    // as C, B, A.
    for (const auto& renderer : renderers | std::views::reverse) {
        // Hidden renderers are skipped without a report. Only a visible one that fails to convert
        // is reported below, and the others are still added.
        if (!renderer || !renderer->Visible()) continue;
        if (const auto converted = convert(renderer)) {
            list->Add(converted);
        } else {
            AddPrepareResult(ResultCode::SymbologyNotSupported, nullptr, layer, renderer);
        }
    }
    return list->Count() > 0 ? list : nullptr;
}

// Null when the class has no matching row for this surface, when the CIM object cannot be created
// or when filling fails.
Ref<ICIMTinRenderer> CSurfaceLayerConverterBase::ConvertSurfaceRenderer(ISurfaceRenderer* source,
                                                                        SurfaceKind surface) {
    const RendererClass* row = FindRendererClass(source, surface);
    const auto renderer = row ? Create<ICIMTinRenderer>(row->cim) : nullptr;
    Bare bare;
    // The test of `renderer` comes first and also guards `*row`, because a missing row leaves
    // `renderer` null.
    if (!renderer || !FillByFamily(*this, *row, source, renderer, bare)) return nullptr;
    // The two-symbol family is the only one that does not get the flag. For the others, a source
    // without the flag interface gives false.
    if (row->family != Family::TwoSymbol) {
        const auto flag = Query<ISurfaceRendererFlag>(source);
        renderer->SetRendererFlag(flag && flag->RendererFlag());
    }
    // Reached only by a filled renderer. One that failed returns null above without this report,
    // and CollectRenderers reports such a renderer as a whole.
    ReportClassesWithoutSymbol(OwnLayer(), source, bare);
    return renderer;
}

}  // namespace mapweave
