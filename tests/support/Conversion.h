#pragma once

#include <gmock/gmock.h>

#include "com/Persistence.h"
#include "model/cim/definitions.h"
#include "model/library/codes.h"
#include "model/library/contexts.h"
#include "model/library/converters.h"
#include "model/library/options.h"
#include "model/library/results.h"
#include "support/Test.h"

namespace test {

// One run of the library with a repository as its target:
//     Conversion run;
//     run.InMap();
//     const auto layer = run.Convert(R"({"$class": "FeatureLayer", "Name": "Roads"})");
//     EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
class Conversion {
public:
    Conversion();
    Conversion(const Conversion&) = delete;
    ~Conversion();

    // Hands every converter a map context, with the map (by default an empty one) and a new CIM map. Layers
    // are only stored within a map. Converters get clones of these two contexts.
    IConverterContextMap* InMap(IUnknown* map = nullptr);
    IConverterContextLayer* InLayer(IUnknown* layer = nullptr);

    // Shared with the converter instead, so that a test can see what it leaves there.
    IConverterContextLayer* SharingLayer(IUnknown* layer = nullptr);

    // Without an object the option holds for all.
    Ref<IConverterOption> AddOption(OptionKind kind, IUnknown* object = nullptr);

    // The cancel object lets that many tests pass, and asks to stop from then on.
    void CancelAfter(int tests);

    // By the converter that the manager finds, or by a new one of the class. Null when nothing came out;
    // `status` is the converter's answer, or E_FAIL when there is no converter.
    Ref<IUnknown> Convert(IUnknown* source, const CLSID& converterClass = GUID_NULL);
    Ref<IUnknown> Convert(std::string_view json, const CLSID& converterClass = GUID_NULL);
    Ref<IUnknown> ConvertWith(IObjectConverter* converter, IUnknown* source);

    std::vector<Ref<IPrepareResult>> Results() const;
    std::vector<ResultCode> Codes() const;
    std::vector<std::string> Messages() const;

    Ref<IUnknown> Stored(TextView uri) const { return repository->GetObjectByURI(uri); }
    std::vector<Ref<ICIMDefinition>> StoredDefinitions() const {
        return repository->GetDefinitions()->Items();
    }

    // The top-level definitions that converters handed to the document context.
    std::vector<Ref<ICIMDefinition>> Collected() const { return managerImpl->GetResultObject()->Items(); }

    const Ref<IDocumentConverter> converter;
    const Ref<IConverterAdmin> manager;
    const Ref<IConverterAdminImpl> managerImpl;
    const Ref<IConverterContextPLD> documentContext;
    Ref<ICIMRepository> repository;  // null converts without a target
    Ref<IUnknown> cimMap;            // once InMap has been called

    String name = u"Test";
    String text;  // for the converter's PutText
    int32_t code = kCurrentDocumentVersion;
    HRESULT status = S_OK;

private:
    void Begin();

    Ref<IConverterContextLayer> m_sharedLayer;
};

}  // namespace test

void PrintTo(ResultCode code, std::ostream* stream);
