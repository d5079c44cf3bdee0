#pragma once

#include "framework/ObjectConverter.h"
#include "layers/LayerConverterBase.h"
#include "model/cim/definitions.h"

namespace mapweave {

// How the Convert of one kind of layer differs from that of the others.
struct LayerFrame {
    // Takes the layer's name and the code. When it is empty a failure leaves no error text.
    TextView errorFormat = u" (Layer Name: %s, Error Code: %d)";

    // The answer for a source that lacks the kind's interface; with S_OK, BuildLayer gets a null layer.
    HRESULT withoutKind = E_INVALIDARG;

    // Convert answers as the common properties did, rather than S_OK whenever there is a CIM layer.
    bool answersCommonResult = false;
};

// The Convert that all layers share: build, store, common properties, register. `Kind` is the interface that
// the build reads. A converter supplies Accepts, BuildLayer and GetDisplayName; one with steps before or
// after the frame overrides ConvertAccepted and calls this one, or FinishLayer.
template <class Kind, class State = CLayerConverterBase, class... OtherInterfaces>
class LayerConverter : public ObjectConverter<State, OtherInterfaces...> {
public:
    void GetErrorText(IUnknown* object, HRESULT error) override {
        if (!m_frame.errorFormat.empty()) this->SetLayerErrorText(m_frame.errorFormat, object, error);
    }

protected:
    explicit LayerConverter(TextView converterName, const LayerFrame& frame = {})
        : ObjectConverter<State, OtherInterfaces...>(converterName), m_frame(frame) {}

    // Usually CreateNamedLayer, FillLayerDefinition, CreateLayerContext, the content, PropagateSymbolLevels.
    virtual HRESULT BuildLayer(Kind* layer, Ref<ICIMDefinition>& definition) = 0;

    // Whether Convert ends with this answer of the build. After any other, whatever was built goes on.
    virtual bool EndsConversion(HRESULT built) const { return built == E_ABORT; }

    bool IsReusable() const override { return false; }

    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override {
        this->m_sourceObject = source;
        const auto layer = Query<Kind>(source);
        if (!layer) RETURN_IF_FAILED(m_frame.withoutKind);

        Ref<ICIMDefinition> definition;
        if (const HRESULT built = BuildLayer(layer, definition); EndsConversion(built)) return built;

        const HRESULT common = this->FinishLayer(source, definition, result);
        return result && !m_frame.answersCommonResult ? S_OK : common;
    }

private:
    LayerFrame m_frame;
};

}  // namespace mapweave
