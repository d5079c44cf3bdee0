#include "framework/ResultTexts.h"

#include <algorithm>

#include "com/Format.h"
#include "model/core/basics.h"
#include "model/library/options.h"
#include "model/older/symbols.h"
#include "strings/results.h"

namespace mapweave {
namespace {

template <class Key>
using TextRow = std::pair<Key, StringID>;

constexpr TextRow<ResultCode> kMessageIds[] = {
    {ResultCode::DataSourceInaccessible, strings::ResultDataSourceInaccessible},
    {ResultCode::DataSourceNotSupported, strings::ResultDataSourceNotSupported},
    {ResultCode::LayerTypeNotSupported, strings::ResultLayerTypeNotSupported},
    {ResultCode::SymbologyNotSupported, strings::ResultSymbologyNotSupported},
    {ResultCode::LabelEngineNotSupported, strings::ResultLabelEngineNotSupported},
    {ResultCode::ProportionalUnitsNotSupported, strings::ResultProportionalUnitsNotSupported},
    {ResultCode::SymbolNotSupported, strings::ResultSymbolNotSupported},
    {ResultCode::UnrotatedMarkersNotSupported, strings::ResultUnrotatedMarkersNotSupported},
    {ResultCode::BackgroundNotSolidFill, strings::ResultBackgroundNotSolidFill},
    {ResultCode::SymbolGeometryMismatch, strings::ResultSymbolGeometryMismatch},
    {ResultCode::AnnotationSymbolNotSupported, strings::ResultAnnotationSymbolNotSupported},
    {ResultCode::SelectionsNotSupported, strings::ResultSelectionsNotSupported},
    {ResultCode::LegacySymbolLevels, strings::ResultLegacySymbolLevels},
    {ResultCode::DynamicHillshade, strings::ResultDynamicHillshade},
    {ResultCode::RouteHatchesNotSupported, strings::ResultRouteHatchesNotSupported},
    {ResultCode::SelectionLayersNotSupported, strings::ResultSelectionLayersNotSupported},
    {ResultCode::ClipShapeNotSupported, strings::ResultClipShapeNotSupported},
    {ResultCode::NonSolidSimpleFill, strings::ResultNonSolidSimpleFill},
    {ResultCode::TableJoinSourceNotSupported, strings::ResultTableJoinSourceNotSupported},
    {ResultCode::TableDataSourceInaccessible, strings::ResultTableDataSourceInaccessible},
    {ResultCode::TableDataSourceNotSupported, strings::ResultTableDataSourceNotSupported},
    {ResultCode::TemplateNotValid, strings::ResultTemplateNotValid},
    {ResultCode::PageDefinitionQuery, strings::ResultPageDefinitionQuery},
    {ResultCode::BasemapLayerNotPublishable, strings::ResultBasemapLayerNotPublishable},
    {ResultCode::WorkspaceBeingEdited, strings::ResultWorkspaceBeingEdited},
    {ResultCode::Error39, strings::ResultError39},
    {ResultCode::Error40, strings::ResultError39},
    {ResultCode::Error41, strings::ResultError41},
    {ResultCode::RasterCatalogWireframe, strings::ResultRasterCatalogWireframe},
    {ResultCode::UnknownElementsError, strings::ResultUnknownElementsError},
    {ResultCode::TitleElementsError, strings::ResultTitleElementsError},
    {ResultCode::DefinitionNotRead, strings::ResultDefinitionNotRead},
    {ResultCode::TableTypeNotSupported, strings::ResultTableTypeNotSupported},
    {ResultCode::LayoutNotConverted, strings::ResultLayoutNotConverted},
    {ResultCode::LayoutConversionFailed, strings::ResultLayoutConversionFailed},
    {ResultCode::MapNotConverted, strings::ResultMapNotConverted},
    {ResultCode::LayerNotConverted, strings::ResultLayerNotConverted},
    {ResultCode::JoinNotSupported, strings::ResultJoinNotSupported},
    {ResultCode::TableJoinNotSupported, strings::ResultTableJoinSourceNotSupported},
    {ResultCode::GraphicsCountExceeded, strings::ResultGraphicsCountExceeded},
    {ResultCode::GraphicsSizeExceeded, strings::ResultGraphicsSizeExceeded},
    {ResultCode::ConversionTooLarge, strings::ResultConversionTooLarge},
    {ResultCode::ObjectNestedTooDeeply, strings::ResultObjectNestedTooDeeply},
    {ResultCode::LevelsWithFillEffect, strings::ResultLevelsWithFillEffect},
    {ResultCode::LevelsWithTransparentColor, strings::ResultLevelsWithTransparentColor},
    {ResultCode::LevelsWithPictureMarker, strings::ResultLevelsWithPictureMarker},
    {ResultCode::LevelsWithCharacterMarker, strings::ResultLevelsWithCharacterMarker},
    {ResultCode::LevelsWithNonSimpleFill, strings::ResultLevelsWithNonSimpleFill},
    {ResultCode::LevelsWithMarkerHalo, strings::ResultLevelsWithMarkerHalo},
    {ResultCode::LevelsWithTextSymbol, strings::ResultLevelsWithTextSymbol},
    {ResultCode::LevelsWithTransparentGraphic, strings::ResultLevelsWithTransparentGraphic},
    {ResultCode::LevelsWithBackdropEffect, strings::ResultLevelsWithBackdropEffect},
    {ResultCode::LevelsWithCallout, strings::ResultLevelsWithCallout},
    {ResultCode::LevelsWithSymbolParameters, strings::ResultLevelsWithSymbolParameters},
    {ResultCode::LevelsWithFieldTransparency, strings::ResultLevelsWithFieldTransparency},
    {ResultCode::LevelsWithLayerTransparency, strings::ResultLevelsWithLayerTransparency},
    {ResultCode::BackgroundNotSolidFillWarning, strings::ResultBackgroundNotSolidFillWarning},
    {ResultCode::VardoLabelEngine, strings::ResultVardoLabelEngine},
    {ResultCode::OleObjectsWarning, strings::ResultOleObjectsWarning},
    {ResultCode::LevelsWithLayerMasking, strings::ResultLevelsWithLayerMasking},
    {ResultCode::LevelsWithFeatureMasking, strings::ResultLevelsWithFeatureMasking},
    {ResultCode::PictureWithReferenceScale, strings::ResultPictureWithReferenceScale},
    {ResultCode::EmfWithImageSeparation, strings::ResultEmfWithImageSeparation},
    {ResultCode::SimpleMarkerWithHalo, strings::ResultSimpleMarkerWithHalo},
    {ResultCode::NonSolidSimpleLine, strings::ResultNonSolidSimpleLine},
    {ResultCode::MultiLayerBackground, strings::ResultMultiLayerBackground},
    {ResultCode::LineWidthsMayAlias, strings::ResultLineWidthsMayAlias},
    {ResultCode::FauxFontStyle, strings::ResultFauxFontStyle},
    {ResultCode::SizeRendererWithArrowMarker, strings::ResultSizeRendererWithArrowMarker},
    {ResultCode::BackgroundSymbolNotSupported, strings::ResultBackgroundSymbolNotSupported},
    {ResultCode::Warning20011, strings::ResultWarning20011},
    {ResultCode::TimeData, strings::ResultTimeData},
    {ResultCode::NonSolidSimpleFillWarning, strings::ResultNonSolidSimpleFillWarning},
    {ResultCode::LayoutMapScales, strings::ResultLayoutMapScales},
    {ResultCode::LegendsMayDiffer, strings::ResultLegendsMayDiffer},
    {ResultCode::OleObjectsDropped, strings::ResultOleObjectsWarning},
    {ResultCode::TableFramesDropped, strings::ResultTableFramesDropped},
    {ResultCode::NeatlinesConverted, strings::ResultNeatlinesConverted},
    {ResultCode::UnknownElementsDropped, strings::ResultUnknownElementsError},
    {ResultCode::DynamicTextChanged, strings::ResultDynamicTextChanged},
    {ResultCode::PageSeriesLost, strings::ResultPageSeriesLost},
    {ResultCode::ScaleTextConverted, strings::ResultScaleTextConverted},
    {ResultCode::TitleElementsDropped, strings::ResultTitleElementsError},
    {ResultCode::MapInsetsDropped, strings::ResultMapInsetsDropped},
    {ResultCode::FrameClippingDropped, strings::ResultFrameClippingDropped},
    {ResultCode::LayersReordered, strings::ResultLayersReordered},
    {ResultCode::LasScanFlagsNotSupported, strings::ResultLasScanFlagsNotSupported},
    {ResultCode::LasPointSymbolsNotSupported, strings::ResultLasPointSymbolsNotSupported},
    {ResultCode::LasStretchRendererUsed, strings::ResultLasStretchRendererUsed},
    {ResultCode::GridsMayDiffer, strings::ResultGridsMayDiffer},
    {ResultCode::CalibratedBorderDropped, strings::ResultCalibratedBorderDropped},
    {ResultCode::MeasuredGridDropped, strings::ResultMeasuredGridDropped},
    {ResultCode::PictureFileNotEmbedded, strings::ResultPictureFileNotEmbedded},
    {ResultCode::MaskingLayerDropped, strings::ResultMaskingLayerDropped},
    {ResultCode::ClipExemptLayerDropped, strings::ResultClipExemptLayerDropped},
    {ResultCode::RendererFieldNotFound, strings::ResultRendererFieldNotFound},
    {ResultCode::ClassSymbolsNotConverted, strings::ResultClassSymbolsNotConverted},
    {ResultCode::Marker3DModelNotConverted, strings::ResultMarker3DModelNotConverted},
    {ResultCode::Marker3DFacesLeftOut, strings::ResultMarker3DFacesLeftOut},
    {ResultCode::ScaleTextDropped, strings::ResultScaleTextDropped},
    {ResultCode::ScaleTextOutOfGroup, strings::ResultScaleTextOutOfGroup},
    {ResultCode::GraphicsElementsDropped, strings::ResultGraphicsElementsDropped},
    {ResultCode::LabelClassDropped, strings::ResultLabelClassDropped},
    {ResultCode::LabelClassWithoutRenderer, strings::ResultLabelClassWithoutRenderer},
    {ResultCode::MapGridsDropped, strings::ResultMapGridsDropped},
    {ResultCode::NeatlinesDropped, strings::ResultNeatlinesDropped},
    {ResultCode::Information30001, strings::ResultInformation30001},
    {ResultCode::Information30002, strings::ResultInformation30002},
    {ResultCode::Information30003, strings::ResultInformation30003},
    {ResultCode::GradientFill, strings::ResultGradientFill},
    {ResultCode::Information30005, strings::ResultInformation30005},
    {ResultCode::Information30006, strings::ResultInformation30006},
};

constexpr TextRow<ResultCode> kDetailIds[] = {
    {ResultCode::SymbolNotSupported, strings::DetailSymbolNotSupported},
    {ResultCode::RasterCatalogWireframe, strings::DetailRasterCatalogWireframe},
};

// A symbol answers several of these, so the order decides.
constexpr TextRow<IID> kSymbolKinds[] = {
    {ISimpleMarker3DSymbol::kIID, strings::KindSimpleMarker3DSymbol},
    {IMarker3DSymbol::kIID, strings::KindMarker3DSymbol},
    {ICharacterMarker3DSymbol::kIID, strings::KindCharacterMarker3DSymbol},
    {ISimpleLine3DSymbol::kIID, strings::KindSimpleLine3DSymbol},
    {ISimpleMarkerSymbol::kIID, strings::KindSimpleMarkerSymbol},
    {IMultiLayerMarkerSymbol::kIID, strings::KindMultiLayerMarkerSymbol},
    {ICharacterMarkerSymbol::kIID, strings::KindCharacterMarkerSymbol},
    {IArrowMarkerSymbol::kIID, strings::KindArrowMarkerSymbol},
    {IPictureMarkerSymbol::kIID, strings::KindPictureMarkerSymbol},
    {ISimpleLineSymbol::kIID, strings::KindSimpleLineSymbol},
    {IMultiLayerLineSymbol::kIID, strings::KindMultiLayerLineSymbol},
    {IHashLineSymbol::kIID, strings::KindHashLineSymbol},
    {IMarkerLineSymbol::kIID, strings::KindMarkerLineSymbol},
    {ICartographicLineSymbol::kIID, strings::KindCartographicLineSymbol},
    {IPictureLineSymbol::kIID, strings::KindPictureLineSymbol},
    {ISimpleFillSymbol::kIID, strings::KindSimpleFillSymbol},
    {IGradientFillSymbol::kIID, strings::KindGradientFillSymbol},
    {ILineFillSymbol::kIID, strings::KindLineFillSymbol},
    {IMarkerFillSymbol::kIID, strings::KindMarkerFillSymbol},
    {IPictureFillSymbol::kIID, strings::KindPictureFillSymbol},
    {IMultiLayerFillSymbol::kIID, strings::KindMultiLayerFillSymbol},
    {ITextureFillSymbol::kIID, strings::KindTextureFillSymbol},
    {ITextureLineSymbol::kIID, strings::KindTextureLineSymbol},
    {ITextSymbol::kIID, strings::KindTextSymbol},
    {IBarChartSymbol::kIID, strings::KindBarChartSymbol},
    {IColorRampSymbol::kIID, strings::KindColorRampSymbol},
    {IColorSymbol::kIID, strings::KindColorSymbol},
    {IDotDensityFillSymbol::kIID, strings::KindDotDensityFillSymbol},
    {IPieChartSymbol::kIID, strings::KindPieChartSymbol},
    {IRasterRGBSymbol::kIID, strings::KindRasterRGBSymbol},
    {IStackedChartSymbol::kIID, strings::KindStackedChartSymbol},
};

constexpr TextRow<SymbolUse> kQualifiers[] = {
    {SymbolUse::Background, strings::InBackgroundSymbol},
    {SymbolUse::Selection, strings::InSelectionSymbol},
    {SymbolUse::WireFrame, strings::InWireFrameSymbol},
    {SymbolUse::DrawGeometry, strings::InDrawGeometrySymbol},
    {SymbolUse::AnnotationSubstitution, strings::InAnnotationSubstitutionSymbology},
    {SymbolUse::TextBackground, strings::InTextSymbolBackground},
    {SymbolUse::RasterCatalogLayer, strings::InRasterCatalogLayer},
    {SymbolUse::RasterCatalogProperties, strings::InRasterCatalogProperties},
};

template <class Key, size_t kCount>
String TextFor(const TextRow<Key> (&table)[kCount], Key key) {
    const auto row = std::ranges::find(table, key, &TextRow<Key>::first);
    return row == std::end(table) ? String() : LoadText(row->second);
}

StringID KindOf(ISymbol* symbol) {
    for (const auto& [iid, text] : kSymbolKinds) {
        Ref<IUnknown> answer;
        if (SUCCEEDED(symbol->QueryInterface(iid, answer.PutVoid()))) return text;
    }
    return strings::KindUnknownSymbol;
}

// Names the second symbol among the objects, else the first: one given as an extra wins over the subject.
String FormatSymbolMessage(TextView message, IArray* objects) {
    std::vector<Ref<ISymbol>> symbols;
    Ref<IParamContainer> holder;
    for (const auto& object : objects->Items()) {
        if (const auto symbol = Query<ISymbol>(object); symbol && symbols.size() < 2)
            symbols.push_back(symbol);
        if (!holder) holder = Query<IParamContainer>(object);
    }
    if (symbols.empty()) return Format(message, LoadText(strings::KindUnknownSymbol));

    const String kind = LoadText(KindOf(symbols.back()));
    const auto use = holder ? holder->GetValue().AsLong() : std::nullopt;
    const String qualifier = use ? TextFor(kQualifiers, SymbolUse{*use}) : String();
    return Format(message, qualifier.empty() ? kind : kind + u' ' + qualifier);
}

// The names go with the result as its text value.
String FormatNamesMessage(TextView message, IArray* objects) {
    for (const auto& object : objects->Items()) {
        const auto holder = Query<IParamContainer>(object);
        if (const auto names = holder ? holder->GetValue().AsText() : std::nullopt)
            return Format(message, *names);
    }
    return Format(message, u"");
}

bool NamesItems(ResultCode code) {
    return code == ResultCode::ClassSymbolsNotConverted || code == ResultCode::ScaleTextDropped ||
           code == ResultCode::LabelClassDropped || code == ResultCode::ScaleTextOutOfGroup ||
           code == ResultCode::LabelClassWithoutRenderer ||
           code == ResultCode::PictureFileNotEmbedded;
}

// Where the layer that lacks its data is not the user's own, the text says what it stands for.
bool NamesSource(ResultCode code) {
    return code == ResultCode::DataSourceInaccessible || code == ResultCode::DataSourceNotSupported ||
           code == ResultCode::JoinNotSupported;
}

bool NamesSymbol(ResultCode code) {
    return code == ResultCode::SymbolNotSupported || code == ResultCode::BackgroundNotSolidFill ||
           code == ResultCode::AnnotationSymbolNotSupported;
}

}  // namespace

void FillResultText(IPrepareResult* result, IArray* objects) {
    const ResultCode code = result->GetCode();
    const String message = TextFor(kMessageIds, code);
    if (NamesSymbol(code)) {
        result->PutMessage(FormatSymbolMessage(message, objects));
    } else if (NamesSource(code)) {
        const String source = FormatNamesMessage(u"%s", objects);
        result->PutMessage(source.empty() ? message : message + u": " + source);
    } else {
        result->PutMessage(NamesItems(code) ? FormatNamesMessage(message, objects) : message);
    }
    result->PutDetail(TextFor(kDetailIds, code));
}

}  // namespace mapweave
