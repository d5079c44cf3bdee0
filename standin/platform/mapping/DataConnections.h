#pragma once

#include "model/cim/data.h"
#include "model/older/data.h"

struct IArray;
struct ILasDatasetLayer;
struct INetworkDataset;
struct IRaster2;
struct ITerrainLayer;
struct ITinLayer;

// Each builder makes a new connection, which stays null on failure. `marked` may be null; it holds the data
// sources that the caller's options mark, whose connections say so through ICIMDataConnectionFlag.
namespace Mirel {

inline constexpr HRESULT kJoinedTableNotSupported = MakeResult(0x80043005);
inline constexpr HRESULT kJoinIncomplete = MakeResult(0x8004300F);

HRESULT GetDataConnectionFromDatasetName(IDatasetName* name, IArray* marked,
                                         Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromIName(IName* name, IArray* marked, Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromDataset(IDataset* dataset, IArray* marked, Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromTable(ITable* table, IArray* marked, Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromRelClass(IRelationshipClass* relationship, IArray* marked,
                                      Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromRaster(IRaster2* raster, IArray* marked, Ref<ICIMDataConnection>& connection);
// The join of a raster's attribute table; its source is the raster.
HRESULT GetRelQueryTableDataConnectionFromRaster(IRelQueryTable* joined, IRaster2* raster, IArray* marked,
                                                 Ref<ICIMDataConnection>& connection, bool allowInMemory);
HRESULT GetDataConnectionFromTerrain(ITerrainLayer* layer, Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromTin(ITinLayer* layer, Ref<ICIMDataConnection>& connection);
HRESULT GetDataConnectionFromLasDataset(ILasDatasetLayer* layer, Ref<ICIMDataConnection>& connection);

// Says where the workspace is that `name` names.
HRESULT PopulateDataConnectionFromIName(IName* name, ICIMStandardDataConnection* connection);

// Null unless the connection leads to a workspace in a folder that holds the dataset.
Ref<INetworkDataset> GetNetworkDatasetFromDataConnection(ICIMDataConnection* connection);

// A join is supported when both its sides are.
bool VectorDataSourceIsSupported(ITable* table, bool allowInMemory);

// What the connection text of a workspace in a folder begins with.
inline constexpr TextView kPathSetting = u"DATABASE=";

// Empty unless the connection leads to a workspace in a folder.
String GetWorkspacePath(ICIMDataConnection* connection);
Ref<IDataset> OpenDatasetInFolder(ICIMDataConnection* connection);

// Whether it says where its workspace is.
bool IsDataConnectionValid(ICIMDataConnection* connection);
HRESULT PutWorkspaceConnectionInDataConnection(ICIMDataConnection* connection, TextView workspace);

// The REST address for that of a server's SOAP services; empty for any other address.
String SuggestRESTConnectionURL(TextView url);

}  // namespace Mirel
