#include "host/documents/DocumentFile.h"
#include "model/core/basics.h"
#include "model/library/results.h"
#include "model/older/display.h"
#include "model/older/documents.stored.h"
#include "model/older/elements.h"
#include "model/older/history.stored.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/older/surrounds.h"
#include "model/older/templates.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"
#include "platform/geometry/Objects.h"
#include "platform/runtime/Files.h"

namespace host {
namespace {

// It fills a new page but for a margin of one inch.
Ref<IElement> NewMapFrame(IMap* map, IPage* page) {
    const auto frame = Create<MapFrame>();
    frame->SetMap(map);
    const auto element = Query<IElement>(frame);
    element->SetGeometry(geometry::MakeRectangle({1, 1, page->Width() - 1, page->Height() - 1}));
    return element;
}

void AttachSurrounds(IPageLayout* layout) {
    const auto page = Query<IGraphicsContainer>(layout);
    if (!page) return;
    for (const auto& element : page->Elements()) {
        const auto frame = Query<IMapSurroundFrame>(element);
        const auto surround = Query<ILegendMapLink>(frame ? frame->Surround() : nullptr);
        if (!surround) continue;
        auto map = surround->Map();
        if (!map && frame->MapFrame()) map = frame->MapFrame()->Map();
        if (const auto owner = Query<IMapSurrounds>(map)) owner->AttachSurround(surround);
    }
}

Ref<ILayer> FindEqualLayer(IHostMapDocument* document, IUnknown* copy) {
    for (const auto& map : document->Maps()) {
        const auto layers = map ? map->EnumerateLayers(ILayer::kIID, true) : nullptr;
        for (int32_t i = 0; layers && i < layers->Count(); ++i) {
            if (AreEqualObjects(layers->Item(i), copy)) return layers->Item(i);
        }
    }
    return nullptr;
}

// A persisted prepare result is read with a copy of its layer, but its option must reach the document's own.
void RelinkPrepareResults(IHostMapDocument* document) {
    const auto layout = Query<ILayoutExtensions>(document->PageLayout());
    if (!layout) return;
    for (const auto& extension : layout->Extensions()) {
        const auto container = Query<IPrepareResultsContainer>(extension);
        const auto results = container ? container->GetPersistedPrepareResults() : nullptr;
        for (int32_t i = 0; results && i < results->GetCount(); ++i) {
            const auto objects = Query<IArray>(results->GetElement(i)->GetObject());
            if (const auto layer = objects ? FindEqualLayer(document, objects->Item(0)) : nullptr)
                objects->SetItem(0, layer);
        }
    }
}

class DocumentInFile : public model::Stored<IHostMapDocument> {
    HRESULT get_ActiveView(IDisplayView** view) override {
        return IsSet(kActiveView) ? Stored::get_ActiveView(view) : HandOut(Query<IDisplayView>(Map(0)), view);
    }

    HRESULT GetPath(BSTR* path) override { return HandOut(m_path, path); }

    // Whether the content is sound shows when it is opened.
    HRESULT TestPath(TextView path, VARIANT_BOOL* usable) override {
        return HandOut(FileSize(path).value_or(0) > 0, usable);
    }

    // The stand-in's documents have no passwords.
    HRESULT Open(TextView path, TextView) override {
        if (!FileExists(path)) return kNoSuchDocument;
        return Guarded([&] { return Become(ReadDocumentFile(path, CLSID_MapDocument), path); });
    }

    HRESULT New(TextView path) override {
        const auto document = Create<MapDocument>();
        const auto map = Create<::Map>();
        const auto layout = Create<::PageLayout>();
        if (!document || !map || !layout) return E_OUTOFMEMORY;
        map->SetName(u"Layers");
        Query<IDisplayView>(layout)->SetFocusMap(map);
        Query<IGraphicsContainer>(layout)->AddElement(NewMapFrame(map, layout->Page()));
        document->AddMap(map);
        document->SetPageLayout(layout);
        RETURN_IF_FAILED(WriteDocumentFile(path, document));
        return Become(document, path);
    }

    HRESULT Save() override { return m_path.empty() ? E_UNEXPECTED : WriteDocumentFile(m_path, Self()); }

    HRESULT Close() override { return Become(model::Object::New(Owner().Class())->AsUnknown(), {}); }

    HRESULT Become(IUnknown* document, TextView path) {
        Owner().MoveValuesFrom(*model::Object::From(document));
        RelinkPrepareResults(this);
        m_path = path;
        AttachSurrounds(PageLayout());
        return S_OK;
    }

    String m_path;
};

class HistoryConverter : public model::Stored<IHistoryConverter> {
    HRESULT ConvertItem(IHistoryItem* item, IUnknown** converted) override {
        if (!item) return E_INVALIDARG;
        const auto result = Create<ConvertedHistoryItem>();
        if (!result) return E_OUTOFMEMORY;
        if (const auto source = item->Source()) result->SetName(source->Name());
        result->SetContent(item->Content());
        return HandOut(result, converted);
    }
};

const model::Behaviour<DocumentInFile> kDocumentInFile;
const model::Behaviour<HistoryConverter> kHistoryConverter;

}  // namespace
}  // namespace host
