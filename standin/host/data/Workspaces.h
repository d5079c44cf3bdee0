#pragma once

#include "model/older/data.stored.h"
#include "model/older/geometry.h"
#include "model/older/spatial_references.h"

struct IGeometryDefinition;

namespace host {

Ref<IWorkspaceName> NewWorkspaceName(IWorkspaceFactory* factory, TextView path);

// The file in which the workspace of a folder keeps its datasets.
String WorkspaceContentFile(TextView folder);

// Those of the shape field; null when there is none.
Ref<IGeometryDefinition> GeometryDefinitionOf(IFeatureClass* features);
Ref<ISpatialReference> SpatialReferenceOf(IFeatureClass* features);

// An empty class that lives in memory, with an object ID and a shape before the given fields.
Ref<IFeatureClass> NewTransientFeatureClass(TextView name, olvanGeometryType type,
                                            ISpatialReference* reference, IFields* fields);

// Opens folders. The factories of other kinds of workspace derive from it.
class WorkspaceOpening : public model::Stored<IWorkspaceFactory> {
    HRESULT get_FactoryID(IUID** out) override;
    HRESULT OpenFromFile(TextView path, int32_t window, IWorkspace** out) override;
};

}  // namespace host
