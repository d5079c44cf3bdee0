#pragma once

#include <functional>

#include "framework/ObjectConverter.h"
#include "support/Conversion.h"

namespace test {

// A converter that tests steer, and through which they reach what all converters share.
class Probe : public mapweave::ObjectConverter<> {
public:
    explicit Probe(const CLSID& classID = MakeGuid("00000001-0000-0000-0000-000000000000"))
        : ObjectConverter(u"Probe"), m_classID(classID) {}

    // In the middle of a conversion of `run`, with its contexts.
    static Ref<Probe> Within(Conversion& run) {
        auto probe = Ref<Probe>::Adopt(new Probe());
        run.ConvertWith(probe, nullptr);
        return probe;
    }

    HRESULT GetClassID(CLSID* classID) override { return HandOut(m_classID, classID); }
    void GetErrorText(IUnknown*, HRESULT) override {}
    String GetDisplayName() const override { return u"Probe"; }

    std::function<bool(IUnknown*)> accepts = [](IUnknown*) { return true; };
    std::function<Ref<IUnknown>(IUnknown*)> convert = [](IUnknown*) { return nullptr; };
    bool reusable = true;

private:
    HRESULT Accepts(const mapweave::ConversionRequest& request) override {
        return accepts(request.source) ? S_OK : S_FALSE;
    }
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override {
        result = convert(source);
        return S_OK;
    }
    bool IsReusable() const override { return reusable; }

    CLSID m_classID;
};

}  // namespace test
