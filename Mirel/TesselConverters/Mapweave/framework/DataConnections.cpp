/*
 * Works out the data connection for a layer, table or raster, mostly by passing the source to the
 * Mirel helpers. GetDataConnectionForSource picks a method by the interfaces that the source
 * answers, while the feature, raster and dataset methods are entered directly. Where the object
 * itself gives nothing, several paths fall back on its data source name. Failures are added to the
 * run's results at the point where the cause is known, so a method that calls another here does
 * not report the same failure again.
 */
#include "platform/mapping/DataConnections.h"

#include "framework/ConverterBase.h"
#include "model/core/basics.h"
#include "model/core/server.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"
#include "model/older/services.h"
#include "model/older/surfaces.h"

namespace mapweave {
namespace {

// One set of codes for each kind of source, so that the code which finds a failure need not ask
// again whether it concerns a layer or a standalone table.
struct SourceCodes {
    ResultCode inaccessible;
    ResultCode notSupported;
    ResultCode joinNotSupported;
};

SourceCodes CodesFor(IUnknown* source) {
    using enum ResultCode;
    if (!Answers<IStandaloneTable>(source))
        return {DataSourceInaccessible, DataSourceNotSupported, JoinNotSupported};
    return {TableDataSourceInaccessible, TableDataSourceNotSupported, TableJoinNotSupported};
}

// A standalone table stands for the join that it shows, else for its own table.
Ref<ITable> TableOf(IUnknown* source) {
    const auto standalone = Query<IStandaloneTable>(source);
    if (!standalone) return Query<ITable>(source);
    const auto display = Query<IDisplayTable>(source);
    const auto displayed = display ? display->DisplayedTable() : nullptr;
    // The displayed table is used only when it is a join; otherwise the standalone table's own
    // table is taken, even if the display offers something else.
    return Answers<IRelQueryTable>(displayed) ? displayed : standalone->Table();
}

// Whether the table at the bottom of the joins is the one that is not supported.
bool IsJoinSourceUnsupported(Ref<IRelQueryTable> join, bool allowInMemory) {
    Ref<ITable> side;
    // Steps down the source side until a table is no join. For a join of (a join of T with B) with
    // A, side is first the inner join, then T; T answers no IRelQueryTable, so the loop ends and T
    // is tested. A join without a source table leaves side null, which counts as unsupported.
    for (; join; join = Query<IRelQueryTable>(side)) side = join->SourceTable();
    return !side || !Mirel::VectorDataSourceIsSupported(side, allowInMemory);
}

Ref<IName> DataSourceNameOf(IUnknown* layer) {
    const auto data = Query<IDataLayer>(layer);
    return data ? data->DataSourceName() : nullptr;
}

// A name held by the layer wins over the one that its data layer interface gives.
Ref<IName> HeldOrDataSourceName(IUnknown* layer) {
    const auto holder = Query<IDataSourceNameHolder>(layer);
    const auto held = holder ? Query<IName>(holder->HeldName()) : nullptr;
    return held ? held : DataSourceNameOf(layer);
}

// Writes nothing when the workspace has no path, so the connection then stays as it was. The
// dataset must not be null.
void NameWorkspaceIn(ICIMDataConnection* connection, IDataset* dataset) {
    const auto name = Query<IDatasetName>(dataset->FullName());
    const auto workspace = name ? name->WorkspaceName() : nullptr;
    const String path = workspace ? workspace->PathName() : String();
    if (!path.empty()) Mirel::PutWorkspaceConnectionInDataConnection(connection, u"DATABASE=" + path);
}

Ref<ICIMDataConnection> ServiceConnectionOf(IUnknown* layer) {
    Ref<IUnknown> connection;
    // The HRESULT is dropped on purpose: S_OK can come without a connection, so only the object
    // tells whether there is one.
    CConverterBase::GetServiceDataConnection(layer, connection);
    return Query<ICIMDataConnection>(connection);
}

// Turns a call that succeeded but gave no connection into a failure, so that S_OK from here means
// that the caller has one.
HRESULT Outcome(ICIMDataConnection* connection) {
    return connection ? S_OK : E_FAIL;
}

}  // namespace

// False without a document context, and also when the getter leaves the switch untouched.
bool CConverterBase::AllowsInMemoryData() const {
    const auto context = GetDocumentContext();
    VARIANT_BOOL allowed = VARIANT_FALSE;
    if (context) context->GetAuxiliarySwitch(&allowed);
    return allowed == VARIANT_TRUE;
}

HRESULT CConverterBase::GetFeatureDataConnection(IUnknown* source, IUnknown* layer,
                                                 Ref<ICIMDataConnection>& connection, const Variant& about) {
    connection = nullptr;
    const SourceCodes codes = CodesFor(source);
    const auto report = [&](ResultCode code) {
        // The null map lets AddPrepareResult take the one from the context. The standalone table
        // goes along as an extra object and is null for a layer.
        AddPrepareResult(code, nullptr, layer, Query<IStandaloneTable>(source), nullptr, nullptr, about);
    };

    const auto table = TableOf(source);
    if (!table) {
        report(codes.inaccessible);
        // The missing table is reported first, yet the name may still give a connection. The
        // method can therefore answer S_OK with an inaccessible result already in the list.
        Mirel::GetDataConnectionFromIName(HeldOrDataSourceName(layer), GetOptionObjectSet(), connection);
        return Outcome(connection);
    }

    const auto join = Query<IRelQueryTable>(table);
    if (!Mirel::VectorDataSourceIsSupported(table, AllowsInMemoryData())) {
        // Decides which side to blame. Without a join, or with an unsupported table at its bottom,
        // the source itself is at fault; if the bottom table is supported, the join is what cannot
        // be converted.
        const bool ownSide = !join || IsJoinSourceUnsupported(join, AllowsInMemoryData());
        report(ownSide ? codes.notSupported : codes.joinNotSupported);
        return E_FAIL;
    }

    const HRESULT result = Mirel::GetDataConnectionFromTable(table, GetOptionObjectSet(), connection);
    if (SUCCEEDED(result)) return Outcome(connection);
    const bool joinedSide =
        join && (result == Mirel::kJoinedTableNotSupported || result == Mirel::kJoinIncomplete);
    report(joinedSide ? codes.joinNotSupported : codes.inaccessible);
    // The helper's own code is passed on, not a plain E_FAIL, so a caller can still tell the join
    // failures apart.
    return result;
}

HRESULT CConverterBase::GetRasterDataConnection(IUnknown* raster, IUnknown* layer,
                                                Ref<ICIMDataConnection>& connection) {
    connection = nullptr;
    const auto source = Query<IRaster2>(raster);
    // An object that is no IRaster2 takes the same path as a failed helper call, so it is reported
    // too.
    const HRESULT result =
        source ? Mirel::GetDataConnectionFromRaster(source, GetOptionObjectSet(), connection) : E_FAIL;
    if (SUCCEEDED(result)) return Outcome(connection);
    AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, layer);
    return result;
}

// For a surface layer whose own dataset may or may not have given a connection.
HRESULT CConverterBase::KeepOrConnectByName(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    // A layer that is no data layer loses even a connection that was already found, and no result
    // is added for it.
    if (!Answers<IDataLayer>(layer)) {
        connection = nullptr;
        return E_FAIL;
    }
    // The name is tried only when the dataset gave nothing, and a result is added only when both
    // ways have failed.
    if (!connection)
        Mirel::GetDataConnectionFromIName(DataSourceNameOf(layer), GetOptionObjectSet(), connection);
    if (!connection) AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, layer);
    return Outcome(connection);
}

HRESULT CConverterBase::GetTerrainDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    // The HRESULT is not looked at; KeepOrConnectByName judges by whether a connection is there.
    Mirel::GetDataConnectionFromTerrain(Query<ITerrainLayer>(layer), connection);
    return KeepOrConnectByName(layer, connection);
}

HRESULT CConverterBase::GetTinDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    Mirel::GetDataConnectionFromTin(Query<ITinLayer>(layer), connection);
    return KeepOrConnectByName(layer, connection);
}

HRESULT CConverterBase::GetLasDatasetDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    Mirel::GetDataConnectionFromLasDataset(Query<ILasDatasetLayer>(layer), connection);
    return KeepOrConnectByName(layer, connection);
}

HRESULT CConverterBase::GetDatasetDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    connection = nullptr;
    if (!layer) return E_POINTER;
    if (const auto rasterLayer = Query<IRasterDataLayer>(layer)) {
        const auto raster = rasterLayer->Raster();
        // A raster layer without a raster fails here with no result added; other raster failures
        // are reported by the method called.
        return raster ? GetRasterDataConnection(raster, layer, connection) : E_FAIL;
    }
    if (!Answers<IDatasetLayer>(layer)) return E_FAIL;

    const auto dataset = Query<IDataset>(layer);
    if (FAILED(Mirel::GetDataConnectionFromDataset(dataset, GetOptionObjectSet(), connection))) {
        // The result names the dataset, not the layer's usual place as the object.
        AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, dataset);
        return E_FAIL;
    }
    // A successful call may still give a connection that is not valid; the workspace path is then
    // written into it.
    if (!Mirel::IsDataConnectionValid(connection)) NameWorkspaceIn(connection, dataset);
    return S_OK;
}

HRESULT CConverterBase::GetDataConnectionForSource(IUnknown* source, Ref<ICIMDataConnection>& connection) {
    connection = nullptr;
    if (!source) return E_INVALIDARG;
    // The order matters for a source that answers several of these interfaces: one that is both a
    // raster layer and a service layer is treated as a raster layer.
    if (Answers<IRasterLayer>(source)) return GetImageServiceDataConnection(source, connection);
    if (Answers<IServiceLayer>(source)) return Outcome(connection = ServiceConnectionOf(source));
    if (Answers<ITinLayer>(source)) return GetTinDataConnection(source, connection);
    if (Answers<ITerrainLayer>(source)) return GetTerrainDataConnection(source, connection);
    return E_FAIL;
}

HRESULT CConverterBase::GetImageServiceDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection) {
    connection = nullptr;
    const auto name = DataSourceNameOf(layer);
    const bool serviceBacked = Answers<IServiceRasterLayer>(layer) || Answers<IImageServerPart>(layer);
    const auto rasterLayer = Query<IRasterLayer>(layer);

    // An image service layer takes the service connection whatever its name is. Another
    // service-backed layer does so only if its name is a service name, and is otherwise connected
    // through that name.
    if (Answers<IImageServiceLayer>(layer) || (serviceBacked && Answers<IServiceName>(name))) {
        connection = ServiceConnectionOf(layer);
    } else if (serviceBacked) {
        Mirel::GetDataConnectionFromIName(name, GetOptionObjectSet(), connection);
    } else if (const auto raster = rasterLayer ? rasterLayer->Raster() : nullptr) {
        // The answer may be dropped, since a failure leaves its result in the list and Outcome
        // gives E_FAIL for the missing connection.
        GetRasterDataConnection(raster, layer, connection);
    } else {
        // Last resort for a layer with neither a service nor a raster; unlike the other calls, it
        // passes no option set.
        Mirel::GetDataConnectionFromIName(name, nullptr, connection);
    }
    return Outcome(connection);
}

}  // namespace mapweave
