#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/files.h"

namespace mapweave {

// Connects the layer files of a package to a workspace, into which it first imports the package's schema.
class PackageConverter : public olvan::Implements<IPackageConverter> {
public:
    static constexpr CLSID kClassID = CLSID_PackageConverter;
    static constexpr TextView kClassName = u"PackageConverter";

    HRESULT ConvertPackage(TextView path, IUnknown* workspace, IUnknown* importArgument,
                           IEnumLayer** layers) override;
    HRESULT LoadLayerFile(TextView path, ILayer** layer) override;
    HRESULT ConvertObject(IUnknown* source, ICIMDefinition** definition) override;
};

}  // namespace mapweave
