#pragma once

#include "framework/Manager.h"
#include "model/library/results.h"

namespace mapweave {

// The class through which the host uses the library, and the manager of every conversion that it starts.
class Mapweave : public olvan::Extends<CConverterBaseAdmin, IMapweaveImpl> {
public:
    static constexpr CLSID kClassID = CLSID_Mapweave;
    static constexpr TextView kClassName = u"Mapweave";

    Mapweave();

    // Leaves the document context as the only context.
    HRESULT Reset() override;
    void GetErrorText(IUnknown*, HRESULT) override {}
    String GetDisplayName() const override { return u"Olvan Mapweave"; }

    HRESULT CanConvert(IUnknown* source, int32_t kind, VARIANT_BOOL* accepted) override;
    HRESULT Convert(IUnknown* source, int32_t code, IUnknown** result) override;
    HRESULT PutFirstValue(uint32_t value) override;
    HRESULT PutSecondValue(uint32_t value) override;

    // Routing.cpp
    HRESULT ConvertObject(IUnknown* source, IUnknown* target, TextView name, int32_t code,
                          IUnknown** result) override;
    HRESULT ConvertDocumentSimple(TextView path, ICIMRepository* target, TextView name, int32_t code,
                                  BSTR* logPath, IUnknown** definitions) override;
    HRESULT ConvertDocument(TextView path, ICIMRepository* target, TextView name, int32_t code, BSTR* logPath,
                            IUnknown** definitions, IUnknown** extra) override;

private:
    void ClearConversionResults();

    // The host sets these; no conversion reads them.
    uint32_t m_firstValue = 2;
    uint32_t m_secondValue = 0;

    const Ref<IConverterContextPLD> m_ownContext = CreateConverterContextPLD();
    Ref<IPrepareResultsUpdater> m_resultsUpdater;
};

}  // namespace mapweave
