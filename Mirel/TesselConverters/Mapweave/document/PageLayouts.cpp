/*
 * Converts the page layout of a map document and reports a layout that is left out.
 * ConvertPldPageLayout gives an untitled source a title, records the document's path in the target
 * repository, lets the matching converter do the work, and then adds the page settings, which come
 * from the document rather than from the layout.
 */
#include "com/Format.h"
#include "document/Mapweave.h"
#include "model/cim/definitions.h"
#include "model/cim/layout.h"
#include "model/library/layout.h"
#include "model/older/documents.h"
#include "model/older/layout.h"
#include "platform/runtime/Paths.h"

namespace mapweave {
namespace {

void NameIfUnnamed(IPageLayout* layout, TextView path) {
    const auto source = Query<IDocumentItemSource>(layout);
    const auto item = source ? source->DocumentInfo() : nullptr;
    if (item && item->Title().empty()) item->SetTitle(StemOf(path));
}

void PutPathAsTitle(ICIMRepository* target, TextView path) {
    Ref<ICIMDocumentInfo> info = target->DocumentInfo();
    if (!info) info = Create<CIMDocumentInfo>();
    if (!info) return;
    // The whole path becomes the title, in place of any earlier one, whereas an untitled layout
    // gets just the stem.
    info->SetTitle(path);
    // A newly created info reaches the repository through this call alone.
    target->SetDocumentInfo(info);
}

void CopyPageSettings(IHostMapDocument* document, ICIMLayout* layout) {
    const auto source = document->PageSettingsSource();
    const auto settings = source ? source->Settings() : nullptr;
    // An empty first text means that nothing is copied, not even the second text or the flag.
    if (!settings || settings->FirstText().empty() || !layout) return;
    const auto page = layout->Page();
    const auto converted = Create<CIMPageSettings>();
    if (!page || !converted) return;
    converted->SetFirstText(settings->FirstText());
    converted->SetSecondText(settings->SecondText());
    converted->SetSettingsFlag(settings->SettingsFlag());
    page->SetPageSettings(converted);
}

}  // namespace

void Mapweave::ReportSkippedLayout(IHostMapDocument* document, ResultCode code) {
    const auto source = document->PageLayout();
    // Made just to give the report a name: the layout's title if it has one, otherwise the stem of
    // the document's path.
    const auto named = source ? Create<CIMLayout>() : nullptr;
    if (!named) return;
    const auto item = Query<IDocumentItemSource>(source);
    const auto info = item ? item->DocumentInfo() : nullptr;
    named->SetName(info && !info->Title().empty() ? info->Title() : StemOf(document->GetPath()));
    AddPrepareResult(code, nullptr, named);
}

HRESULT Mapweave::ConvertPldPageLayout(IHostMapDocument* document, TextView name, IPropertySet* maps,
                                       Ref<ICIMDefinition>& layout) {
    const auto source = document->PageLayout();
    if (!source) return E_FAIL;
    const String path = document->GetPath();
    NameIfUnnamed(source, path);
    if (const auto target = Repository()) PutPathAsTitle(target, path);

    const auto converter = FindConverterFor(source);
    if (!converter) {
        m_errorText = Format(u"(%s)", path);
        return E_FAIL;
    }
    // Reset comes first and the context after it, as in Mapweave::Reset.
    converter->Reset();
    converter->AddContexts(nullptr, m_ownContext);
    if (const auto layoutConverter = Query<ILayoutConverter>(converter))
        layoutConverter->SetMapPropertySet(maps);
    Ref<IUnknown> result;
    RETURN_IF_FAILED(converter->Convert(m_manager, source, m_target, name, m_conversionCode, result.Put()));

    CopyPageSettings(document, Query<ICIMLayout>(result));
    layout = Query<ICIMDefinition>(result);
    // The layout has been handed out by now, even if the answer is E_ABORT.
    return ShouldContinueConversion(*this) ? S_OK : E_ABORT;
}

}  // namespace mapweave
