/*
 * Converts a page layout into a CIM layout, or a single part of one by itself. ConvertAccepted
 * picks the path, turns its outcome into an HRESULT and registers what was made. For a whole
 * layout the context comes first, then the check and the name, then page, elements and page
 * series, and storing comes last. Work that runs out among the elements travels back through
 * m_workSpent, since a null result alone means an ordinary failure.
 */
#include "layout/LayoutConverter.h"

#include "com/Format.h"
#include "framework/Resources.h"
#include "framework/Setters.h"
#include "model/cim/definitions.h"
#include "model/cim/grids.h"
#include "model/cim/legends.h"
#include "model/cim/surrounds.h"
#include "model/library/results.h"
#include "model/older/documents.h"
#include "model/older/grids.h"
#include "model/older/legends.h"
#include "model/older/surrounds.h"
#include "platform/mapping/Checkers.h"
#include "platform/runtime/Paths.h"
#include "strings/documents.h"

namespace mapweave {
namespace {

// Accepts goes by this list, but ConvertLayoutPart goes by interface. A class added here also
// needs a branch there that fits it, or its conversion ends in E_FAIL.
constexpr CLSID kLayoutClasses[] = {
    CLSID_PageLayout,
    CLSID_MarkerSurround,
    CLSID_VariantSymbolScaleBar,
    CLSID_FlaggedVariantScaleBar,
    CLSID_DoubleSymbolScaleBarStyle0,
    CLSID_SingleSymbolScaleBar,
    CLSID_DoubleSymbolScaleBarStyle1,
    CLSID_DoubleSymbolScaleBarStyle2,
    CLSID_ArrangedLegendItem,
    CLSID_CodedLegendItem,
    CLSID_DoubleValueLegendItem,
    CLSID_NestedStyleLegendItem,
    CLSID_Graticule,
    CLSID_IndexGrid,
};

constexpr uint32_t kFirstCodeWithLayouts = 6;

String NameInDocument(IPageLayout* layout) {
    constexpr TextView kExtension = u".pld";
    const auto source = Query<IDocumentItemSource>(layout);
    const auto item = source ? source->DocumentInfo() : nullptr;
    if (!item) return {};
    // Text23 takes precedence, and the title serves only when it is empty.
    String name = item->Text23().empty() ? item->Title() : item->Text23();
    // The case of the extension does not matter: "Plan.PLD" gives "Plan". A name that is nothing
    // but the extension becomes empty, and ChooseLayoutName then moves on to its default.
    if (EndsWithNoCase(name, kExtension)) name.resize(name.size() - kExtension.size());
    return name;
}

}  // namespace

HRESULT LayoutConverter::SetMapPropertySet(IPropertySet* maps) {
    return Keep(m_maps, maps);
}

void LayoutConverter::GetErrorText(IUnknown* object, HRESULT error) {
    if (Answers<IPageLayout>(object)) {
        m_errorText = Format(u"(%s) - Error: %x ", LoadText(strings::LayoutName), error);
    }
}

HRESULT LayoutConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kLayoutClasses);
}

HRESULT LayoutConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    m_maker.JoinGraphicConverter();
    // The cast makes a negative code very large, so -1 passes while 5 is refused.
    if (static_cast<uint32_t>(m_conversionCode) < kFirstCodeWithLayouts) return E_FAIL;

    const auto layout = Query<IPageLayout>(source);
    // The flag is a member that outlasts the call, so one left over from an earlier layout would
    // abort this one.
    m_workSpent = false;
    result = layout ? Ref<IUnknown>(ConvertPageLayout(layout)) : ConvertLayoutPart(source);
    // Tested before the null result, because a layout whose work ran out is null as well and would
    // otherwise be reported as E_FAIL with an error text.
    if (m_workSpent) {
        result = nullptr;
        return E_ABORT;
    }
    if (!result) {
        GetErrorText(source, E_POINTER);
        return E_FAIL;
    }
    RegisterConvertedObject(source, result);
    return S_OK;
}

Ref<IUnknown> LayoutConverter::ConvertLayoutPart(IUnknown* source) {
    if (const auto marker = Query<IMarkerSurround>(source)) {
        const auto converted = Create<CIMMarkerSurround>();
        // A marker surround converted by itself has no page, hence the null layout.
        if (converted) ConvertMarkerSurround(nullptr, marker, converted);
        return converted;
    }
    if (const auto bar = Query<IScaleBar>(source)) return ConvertScaleBar(bar);
    if (const auto item = Query<ILegendItem>(source)) return ConvertLegendItem(item);
    if (const auto grid = Query<IMapGrid>(source)) return ConvertLoneGrid(grid);
    return nullptr;
}

Ref<ICIMLayout> LayoutConverter::ConvertPageLayout(IPageLayout* layout) {
    const auto converted = Create<CIMLayout>();
    if (!converted) return nullptr;
    // Has to precede the steps that report, as ReportOnLayout takes the layout it names from this
    // context.
    AttachLayoutContext(converted);
    CheckPageLayout(layout);
    ChooseLayoutName(layout);
    converted->SetName(m_text);
    if (m_manager) m_manager->CheckObject(converted);
    {
        // Spans the steps that read the layout's content and ends before the definition is stored,
        // on the early return too.
        const ScopedActivation active(layout);
        ConvertPage(layout, converted);
        // False means only that the work ran out. The unfinished layout is then neither given its
        // page series nor stored.
        if (!ConvertElements(layout, converted)) {
            m_workSpent = true;
            return nullptr;
        }
        ConvertPageSeries(layout, converted);
    }
    StoreLayoutDefinition(converted);
    return converted;
}

void LayoutConverter::ChooseLayoutName(IPageLayout* layout) {
    // While a document is converted, the target's title is its path.
    const auto target = Repository();
    if (const auto document = target ? target->DocumentInfo() : nullptr) m_text = StemOf(document->Title());
    // Each later source is asked only while the name is still empty: the layout's own document
    // item, then a fixed text.
    if (m_text.empty()) m_text = NameInDocument(layout);
    if (m_text.empty()) m_text = LoadText(strings::LayoutName);
}

void LayoutConverter::AttachLayoutContext(ICIMLayout* converted) {
    // Created once and used again for later layouts; PutObject makes it point to the current one.
    if (!m_layoutContext) m_layoutContext = CreateConverterContextLayout();
    if (!m_layoutContext) return;
    m_layoutContext->PutObject(converted);
    AddContexts(nullptr, m_layoutContext);
}

void LayoutConverter::CheckPageLayout(IPageLayout* layout) {
    if (!ArePrepareResultsEnabled()) return;
    if (const auto checker =
            Query<ILayoutChecker>(Mirel::CreateChecker(CLSID_LayoutCheck, GUID_LayoutTargetKind))) {
        checker->Check(layout, m_manager->GetDocumentContextObject());
    }
}

void LayoutConverter::StoreLayoutDefinition(ICIMDefinition* definition) {
    const auto document = GetDocumentContext();
    const auto context = LayoutContext();
    // A document can switch storing off, but the absence of one does not prevent it.
    if (!m_manager || !context || (document && !document->GetStoreSwitch())) return;
    m_manager->StoreObject(definition, context->GetName(), nullptr);
}

void LayoutConverter::ReportOnLayout(ResultCode code, const Variant& names) {
    AddPrepareResult(code, nullptr, m_layoutContext ? m_layoutContext->GetObject() : nullptr, nullptr,
                     nullptr, nullptr, names);
}

}  // namespace mapweave
