#pragma once

#include "framework/ObjectConverter.h"

struct ICIMStandaloneTable;
struct IStandaloneTable;

namespace mapweave {

// Converts a table that a map shows without geometry. It is no layer: it has no layer context and no common
// properties, and it does not ask whether to stop.
class StandaloneTableConverter : public ObjectConverter<> {
public:
    static constexpr CLSID kClassID = CLSID_StandaloneTableConverter;
    static constexpr TextView kClassName = u"StandaloneTableConverter";

    StandaloneTableConverter() : ObjectConverter(kClassName) {}

    void GetErrorText(IUnknown*, HRESULT) override {}
    String GetDisplayName() const override { return u"Olvan Standalone Table Converter"; }

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    bool IsReusable() const override { return false; }

    HRESULT BuildStandaloneTable(IStandaloneTable* table, ICIMStandaloneTable* cimTable);
    Ref<ICIMDataConnection> ConnectionOf(IStandaloneTable* table);
    Ref<ICIMMap> CIMMap() const;
};

}  // namespace mapweave
