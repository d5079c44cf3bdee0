#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/display.h"
#include "model/older/documents.h"
#include "model/older/geometry.h"
#include "model/older/layout.h"
#include "model/older/legends.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/templates.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Graph.h"
#include "model/runtime/Object.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/LayerSearch.h"

namespace host {
namespace {

class RelativePathReplacement : public model::Stored<IDataPathReplacer> {
    HRESULT ReplaceFolder(IHostMapDocument* document, TextView from, TextView to) override {
        model::Object* root = model::Object::From(document);
        if (!root) return E_INVALIDARG;
        const String home = FolderOf(document->GetPath());
        const String source = ResolvePath(from);
        model::ForEachObject(*root, [&](model::Object& object) {
            const auto name = Query<IWorkspaceName>(object.AsUnknown());
            if (!name || name->PathName().empty() || IsAbsolutePath(name->PathName())) return;
            const String path = ResolvePath(JoinPath(home, name->PathName()));
            if (path == source) name->SetPathName(ResolvePath(to));
            if (IsInsideFolder(path, source))
                name->SetPathName(JoinPath(ResolvePath(to), Trim(path.substr(source.size()), u"/")));
        });
        return S_OK;
    }
};

class SurroundsOfMap : public model::Stored<IMapSurrounds> {
    HRESULT AttachSurround(IUnknown* surround) override {
        return surround ? m_surrounds->Add(surround) : E_INVALIDARG;
    }

    HRESULT GetSurrounds(IArray** out) override { return HandOut(m_surrounds, out); }

    HRESULT AddLayerOnTop(ILayer* layer) override {
        if (!layer) return E_INVALIDARG;
        RETURN_IF_FAILED(As<IMap>()->InsertLayer(0, layer));
        for (const auto& surround : m_surrounds->Items()) {
            if (const auto legend = Query<ILegend>(surround)) AddLegendItems(legend, layer);
        }
        return S_OK;
    }

    static void AddLegendItems(ILegend* legend, ILayer* layer) {
        std::vector<Ref<IRendererLegend>> symbolized;
        FindMatchingLayers(layer, symbolized);
        for (int32_t i = 0; i < std::ssize(symbolized); ++i) {
            const auto item = Create<ArrangedLegendItem>();
            item->SetLayer(Query<ILayer>(symbolized[i]));
            item->SetName(item->Layer()->Name());
            legend->InsertItem(i, item);
        }
    }

    const Ref<IArray> m_surrounds = Create<ObjectSet>();
};

class ViewOfFramedMap : public model::Stored<IMapFrameView> {
    HRESULT get_MapExtent(IEnvelope** out) override {
        const auto view = Framed<IDisplayView>();
        return view ? view->get_Extent(out) : E_UNEXPECTED;
    }

    HRESULT put_MapExtent(IEnvelope* extent) override {
        const auto view = Framed<IDisplayView>();
        if (!view) return E_UNEXPECTED;
        // A frame with a fixed extent would go back to it.
        const auto options = Framed<IMapExtentOptions>();
        if (options && options->FixedExtent()) options->SetFixedExtent(extent);
        return view->SetExtent(extent);
    }

    HRESULT get_ExtentKind(FrameExtentKind* out) override {
        const auto options = Framed<IMapExtentOptions>();
        return options ? HandOut(static_cast<FrameExtentKind>(options->ExtentType()), out) : E_UNEXPECTED;
    }

    HRESULT put_ExtentKind(FrameExtentKind kind) override {
        const auto options = Framed<IMapExtentOptions>();
        return options ? options->SetExtentType(static_cast<decltype(options->ExtentType())>(kind))
                       : E_UNEXPECTED;
    }

    HRESULT get_MapScale(double* out) override {
        const auto map = Framed<IMap>();
        return map ? map->get_Scale(out) : E_UNEXPECTED;
    }

    HRESULT put_MapScale(double scale) override {
        const auto options = Framed<IMapExtentOptions>();
        if (!options) return E_UNEXPECTED;
        options->SetFixedScale(scale);
        return Framed<IMap>()->SetScale(scale);
    }

    template <class I>
    Ref<I> Framed() {
        return Query<I>(As<IMapFrame>()->Map());
    }
};

const model::Behaviour<RelativePathReplacement> kRelativePathReplacement;
const model::Behaviour<SurroundsOfMap> kSurroundsOfMap;
const model::Behaviour<ViewOfFramedMap> kViewOfFramedMap;

}  // namespace
}  // namespace host
