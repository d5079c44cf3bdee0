#include "symbology/SymbolConverter.h"

#include "com/Format.h"
#include "framework/Settings.h"
#include "model/older/colors.h"
#include "model/older/display.h"
#include "model/older/elements.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

constexpr TextView kSettingsKey = u"Software\\OLVAN\\Tovim\\Conversion";

// The list serves Accepts and Run and, through EnterFamily, symbols nested in others, so a class
// that the dispatch learns to build must be added here as well.
constexpr CLSID kAcceptedClasses[] = {
    CLSID_SimpleLineSymbol,       CLSID_SimpleMarkerSymbol,
    CLSID_SimpleFillSymbol,       CLSID_TextSymbol,
    CLSID_CharacterMarkerSymbol,  CLSID_MultiLayerLineSymbol,
    CLSID_MultiLayerMarkerSymbol, CLSID_MultiLayerFillSymbol,
    CLSID_FrameDecoration,        CLSID_MarkerTextBackground,
    CLSID_TextBackground,         CLSID_CartographicLineSymbol,
    CLSID_HashLineSymbol,         CLSID_MarkerLineSymbol,
    CLSID_PictureLineSymbol,      CLSID_PictureMarkerSymbol,
    CLSID_ArrowMarkerSymbol,      CLSID_LineFillSymbol,
    CLSID_PictureFillSymbol,      CLSID_MarkerFillSymbol,
    CLSID_GradientFillSymbol,     CLSID_LineCallout,
    CLSID_BalloonCallout,         CLSID_DotDensityFillSymbol,
    CLSID_StackedChartSymbol,     CLSID_BarChartSymbol,
    CLSID_PieChartSymbol,         CLSID_CharacterMarker3DSymbol,
    CLSID_SimpleMarker3DSymbol,   CLSID_Marker3DSymbol,
    CLSID_SimpleLine3DSymbol,     CLSID_TextureLineSymbol,
    CLSID_TextureFillSymbol,      CLSID_ColorSymbol,
    CLSID_RepresentationSymbol,
};

template <class Class>
Ref<typename Class::Interface> CreateInvisible() {
    auto symbol = Create<Class>();
    if (!symbol) return nullptr;
    symbol->SetColor(CreateNullColor());
    // The requires checks let one template serve classes with a size, a width or neither. A fill
    // also gets an outline made invisible in the same way.
    if constexpr (requires { symbol->SetSize(0); }) symbol->SetSize(0);
    if constexpr (requires { symbol->SetWidth(0); }) symbol->SetWidth(0);
    if constexpr (std::is_same_v<Class, SimpleFillSymbol>)
        symbol->SetOutline(CreateInvisible<SimpleLineSymbol>());
    return symbol;
}

// An object of the symbol's family that draws nothing.
Ref<IUnknown> CreatePlaceholderSymbol(ISymbol* symbol) {
    // Order decides for an object that answers several interfaces: the first match sets the
    // family. Null comes back when none matches.
    if (Answers<IMarkerSymbol>(symbol)) return CreateInvisible<SimpleMarkerSymbol>();
    if (Answers<IFrameDecoration>(symbol)) {
        const auto decoration = Create<FrameDecoration>();
        if (decoration) decoration->SetFillSymbol(CreateInvisible<SimpleFillSymbol>());
        return decoration;
    }
    if (Answers<IFillSymbol>(symbol)) return CreateInvisible<SimpleFillSymbol>();
    if (Answers<ILineSymbol>(symbol)) return CreateInvisible<SimpleLineSymbol>();
    if (Answers<ITextBackground>(symbol)) {
        const auto background = Create<TextBackground>();
        if (background) background->SetTextSymbol(CreateInvisible<TextSymbol>());
        return background;
    }
    if (Answers<ITextSymbol>(symbol)) return CreateInvisible<TextSymbol>();
    return nullptr;
}

}  // namespace

SymbolConverter::SymbolConverter()
    : ObjectConverter(kClassName),
      m_pictureDpi(ReadUserSetting(kSettingsKey, u"Picture Conversion DPI", 96)),
      m_parseEmf(ReadUserSetting(kSettingsKey, u"Parse EMF", 1) != 0),
      m_parseEmfFallback(ReadUserSetting(kSettingsKey, u"Parse EMF Fallback", 1) != 0),
      m_rotateWithTransform(
          ReadUserSetting(u"Software\\OLVAN\\Symbology\\Settings", u"RotateWithTransform", 1) != 0) {}

SymbolConverter::~SymbolConverter() = default;

HRESULT SymbolConverter::Reset() {
    m_fontInfoResolver = nullptr;
    ForgetLastSymbol();
    return ObjectConverter::Reset();
}

// The font resolver is not touched here, so it serves one symbol after another until Reset drops
// it.
void SymbolConverter::ForgetLastSymbol() {
    m_state = {};
    m_layerFlags = {};
    m_demands = {};
    m_layerLevels.clear();
    m_snapContext = false;
    m_snapToPixels = false;
}

void SymbolConverter::GetErrorText(IUnknown* object, HRESULT error) {
    // The HRESULT is printed as a signed decimal, so E_FAIL reads -2147467259.
    if (object) m_errorText = Format(u" (Error Code: %d)", error);
}

bool SymbolConverter::IsAcceptedClass(IUnknown* object) {
    return AcceptsClass(object, kAcceptedClasses) == S_OK;
}

HRESULT SymbolConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

// A symbol shared by many classes or elements is written out whole for each of them, so each repeat pays by its
// size, as a shared layer does.
HRESULT SymbolConverter::Run(const ConversionRequest& request, Ref<IUnknown>& result) {
    // Paid before anything else, so that a refusal leaves the converter's state as it was.
    if (!SpendConversionWork(request.manager, request.source, CLSID_SymbolConverter)) return E_ABORT;
    RETURN_IF_FAILED(BeginConversion(request.manager, request.target, request.name, request.code));
    m_sourceObject = request.source;
    // The manager hands this converter out again without a Reset.
    ForgetLastSymbol();

    HRESULT outcome = E_FAIL;
    if (IsAcceptedClass(request.source)) {
        outcome = ConvertAccepted(request.source, result);
    } else {
        ReportUnconvertedSymbol(request.source);
        // The caller still gets a reference, while the outcome stays E_FAIL.
        result = CreateSymbolReference();
    }
    if (FAILED(outcome)) GetErrorText(request.source, outcome);
    return outcome;
}

HRESULT SymbolConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    const auto reference = CreateSymbolReference();
    if (!reference) return E_FAIL;
    result = reference;

    // E_INVALIDARG says that the source is not of the step's kind.
    const auto symbol = Query<ISymbol>(source);
    // A null symbol makes ConvertSymbol return E_INVALIDARG, which is what moves a source without
    // ISymbol on to the next step.
    HRESULT outcome = ConvertSymbol(symbol, reference);
    if (outcome == E_INVALIDARG) outcome = ConvertFrameDecoration(Query<IFrameDecoration>(source), reference);
    if (outcome == E_INVALIDARG) {
        Ref<ICIMCallout> callout;
        outcome = ConvertTextBackground(Query<ITextBackground>(source), callout);
        // A text background yields the callout itself, in place of the reference.
        if (callout) result = callout;
    }

    // The caller can keep a place for the symbol all the same.
    if (outcome == E_FAIL) result = ConvertNestedReference(CreatePlaceholderSymbol(symbol));
    return outcome;
}

}  // namespace mapweave
