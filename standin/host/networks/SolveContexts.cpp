/*
 * Builds solve contexts and copies analysis classes into their workspaces. ContextFactory makes a
 * context for a network source and adds the barrier classes that the old context lacks;
 * CopyClassesFrom brings over the classes of another context. Both go through AddClass, which
 * finds a free table name and records it under the class name, where GetTableName looks it up. The
 * remaining overrides find and count the sub-layers of an analysis layer.
 */
#include <algorithm>

#include "com/Creation.h"
#include "com/Format.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "model/older/network_analysis.stored.h"
#include "model/older/networks.stored.h"
#include "model/runtime/Behaviour.h"

// Solvers solve nothing here, but a solve context can be copied into a workspace.
namespace host {
namespace {

constexpr std::pair<TextView, olvanGeometryType> kBarrierClasses[] = {
    {u"PolylineBarriers", olvanGeometryType::Polyline}, {u"PolygonBarriers", olvanGeometryType::Polygon}};

bool HasClass(IRWSolveContext* context, TextView className) {
    return std::ranges::any_of(
        context->Classes(), [&](const auto& data) { return data && EqualsNoCase(data->Name(), className); });
}

// Several analyses share a workspace, so the table may get another name than its class.
HRESULT AddClass(IRWSolveContextEdit* context, IDataset* data) {
    // The context needs its workspace before any class can be added.
    const auto workspace = context->Workspace();
    if (!workspace) return E_UNEXPECTED;
    String tableName = data->Name();
    // With Stops and Stops_1 already in the workspace, the class Stops gets the table Stops_2.
    for (int32_t n = 1; workspace->FindDataset(tableName); ++n) tableName = Format(u"%s_%d", data->Name(), n);

    Ref<IDataset> copy;
    RETURN_IF_FAILED(data->Copy(tableName, workspace, copy.Put()));
    // Recorded only after the copy has succeeded, so that no class name leads to a table that was
    // never made.
    return context->TableNames()->SetProperty(data->Name(), Variant(tableName));
}

// One override serves two provider interfaces; in both cases the dataset itself is the source.
template <class Provider>
class DatasetAsSource : public model::Stored<Provider> {
    HRESULT GetSolverSource(IUnknown** out) override { return HandOut(Ref(this->Self()), out); }
};

class ContextFactory : public model::Stored<IRWSolverContextFactory> {
    HRESULT CreateContext(IRWNetworkSource* source, TextView name, IWorkspace* workspace,
                          IRWSolveContext* old, IRWSolveContext** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IRWSolveContext>(), out));
        if (!source || !workspace || !old) return E_INVALIDARG;

        const auto descriptor = Create<RWContextDescriptor>();
        descriptor->SetName(name);
        const auto context = Create<RWSolveContext>();
        context->SetSolver(Self());
        context->SetDescriptor(descriptor);
        context->SetNetworkDataset(Query<INetworkDataset>(source));
        const auto edit = Query<IRWSolveContextEdit>(context);
        edit->SetNetworkSource(source);
        // Has to come before the loop below, because AddClass reads the workspace from the
        // context.
        edit->SetWorkspace(workspace);

        for (const auto& [className, shape] : kBarrierClasses) {
            // A class that the old context has is left to CopyClassesFrom. Making it here as well
            // would give the later copy a second table, such as PolygonBarriers_1.
            if (HasClass(old, className)) continue;
            const auto barriers = Create<FeatureClass, IDataset>();
            barriers->SetName(className);
            Query<IFeatureClass>(barriers)->SetShapeType(shape);
            RETURN_IF_FAILED(AddClass(edit, barriers));
        }
        return HandOut(context, out);
    }
};

class ContextEditing : public model::Stored<IRWSolveContextEdit> {
    HRESULT get_NetworkSource(IRWNetworkSource** out) override {
        // A source that was set explicitly wins; otherwise the context's network dataset serves,
        // if it answers to the interface.
        if (IsSet(kNetworkSource)) return Stored::get_NetworkSource(out);
        return HandOut(Query<IRWNetworkSource>(As<IRWSolveContext>()->NetworkDataset()), out);
    }

    HRESULT GetTableName(TextView className, BSTR* out) override {
        const auto names = TableNames();
        const auto name = names ? names->GetProperty(className).AsText() : std::nullopt;
        RETURN_IF_FAILED(HandOut(name.value_or(u""), out));
        // The error tells a class without a recorded table from one that has a name; the text is
        // empty then.
        return name ? S_OK : E_FAIL;
    }

    HRESULT CopyClassesFrom(IRWSolveContext* other) override {
        if (!other) return E_INVALIDARG;
        for (const auto& data : other->Classes()) {
            // The first failure ends the loop, and the classes copied before it stay in the
            // workspace.
            if (data) RETURN_IF_FAILED(AddClass(this, data));
        }
        return S_OK;
    }
};

class SubLayerSearch : public model::Stored<IRWLayer> {
    HRESULT FindSubLayer(TextView className, ILayer** out) override {
        for (const auto& item : As<IRWLayerItems>()->Items()) {
            // The name compared is that of the dataset behind the layer, not the layer's own.
            // Items that are no layers are passed over.
            const auto name = Answers<ILayer>(item) ? Query<IDatasetName>(item->DataSourceName()) : nullptr;
            if (name && EqualsNoCase(name->Name(), className)) return HandOut(Query<ILayer>(item), out);
        }
        RETURN_IF_FAILED(HandOut(Ref<ILayer>(), out));
        // This is a success code, so a caller has to look at the result for null.
        return S_FALSE;
    }
};

class SubLayerCounting : public model::Stored<IRWLayerItems> {
    HRESULT get_SubLayerCount(int32_t* out) override {
        // Only items at the end that are no layers are left out: layer, table, layer, table counts
        // 3. Those in between stay counted, so the index of every layer lies below the count.
        int32_t count = ItemCount();
        while (count > 0 && !Answers<ILayer>(Item(count - 1))) --count;
        return HandOut(count, out);
    }
};

const model::Behaviour<DatasetAsSource<INetworkSourceProvider>> kDatasetAsSource;
const model::Behaviour<DatasetAsSource<INetworkSourceProvider2>> kDatasetAsSource2;
const model::Behaviour<ContextFactory> kContextFactory;
const model::Behaviour<ContextEditing> kContextEditing;
const model::Behaviour<SubLayerSearch> kSubLayerSearch;
const model::Behaviour<SubLayerCounting> kSubLayerCounting;

}  // namespace
}  // namespace host
