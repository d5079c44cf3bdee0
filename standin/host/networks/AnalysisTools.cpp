/*
 * Answers what network analysis layers ask of their host: the solver's type, renderers for
 * sub-layers, service URLs and error reports. For renderers, SelectSubLayers picks the sub-layers
 * that would draw nothing, ChooseRenderer makes a renderer for one class name, and ApplyRenderer
 * sets it on the layer. Service descriptions are put together from the arguments alone, and
 * opening one merely stores it.
 */
#include "com/Creation.h"
#include "com/Format.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/renderers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/network_analysis.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/DefaultRenderers.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Paths.h"

// What the host does for network analysis layers. No service is ever called.
namespace host {
namespace {

// A solver's type is its position here, counted from 1.
constexpr IID kSolverKinds[] = {
    IRouteSolver::kIID,        IClosestFacilitySolver::kIID,    IServiceAreaSolver::kIID,
    IODCostMatrixSolver::kIID, ILocationAllocationSolver::kIID, IVRPSolver::kIID};

// Empty when one of the three is unusable.
String ServiceUrl(TextView portal, TextView service, TextView task) {
    // The task has to be given although it is not part of the URL. Slashes are trimmed from the
    // portal because the format adds its own.
    if (!PathIsURLW(portal) || service.empty() || task.empty()) return {};
    return Format(u"%s/rest/services/%s/GPServer", Trim(portal, u"/"), service);
}

bool DrawsNothing(ICIMRenderedLayer* layer) {
    if (!layer->Renderer()) return true;
    const auto groups = Query<ICIMRendererGroups>(layer->Renderer());
    const auto symbols = groups ? groups->GetSymbols() : nullptr;
    // Only a symbol list that exists and is empty counts as drawing nothing. A renderer without
    // groups, or whose groups give no list, is taken to draw something and is left alone.
    return symbols && symbols->Count() == 0;
}

// Whatever the solver, a sub-layer that would draw nothing gets the default renderer for its shapes.
class LayerTools : public model::Stored<IRWLayerTools> {
    HRESULT GetSolverType(IUnknown* solver, int32_t* out) override {
        // Type 0 belongs to no solver, since the count starts at 1; it remains when nothing
        // matches or the solver is null.
        RETURN_IF_FAILED(HandOut(0, out));
        // The first match wins, so the order of the table decides for an object that answers to
        // several kinds. A service area solver matches at index 2 and gets type 3.
        for (size_t i = 0; solver && i < std::size(kSolverKinds); ++i) {
            Ref<IUnknown> kind;
            if (solver->QueryInterface(kSolverKinds[i], kind.PutVoid()) == S_OK) {
                return HandOut(static_cast<int32_t>(i + 1), out);
            }
        }
        return E_INVALIDARG;
    }

    HRESULT SelectSubLayers(int32_t, int32_t, IStringArray* classNames, IDefinitionList* layers,
                            IStringArray** outNames, IDefinitionList** outLayers) override {
        if (!classNames || !layers) return E_INVALIDARG;
        const auto selectedNames = Create<CIMStringList>();
        const auto selectedLayers = Create<DefinitionList>();
        for (int32_t i = 0; i < layers->Count(); ++i) {
            const auto layer = Query<ICIMRenderedLayer>(layers->Item(i));
            if (!layer || !DrawsNothing(layer)) continue;
            // Names and layers are paired by index, so classNames needs an entry for each layer.
            // Adding to both results together keeps them paired for the caller.
            selectedNames->Add(classNames->Item(i));
            selectedLayers->Add(layer);
        }
        RETURN_IF_FAILED(HandOut(selectedNames, outNames));
        return HandOut(selectedLayers, outLayers);
    }

    HRESULT ChooseRenderer(int32_t, int32_t, TextView className, IStringArray* classNames,
                           IDefinitionList* layers, IUnknown** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), out));
        // A missing list skips the loop and ends in the same error as an unknown class name, with
        // a null result.
        for (int32_t i = 0; classNames && layers && i < layers->Count(); ++i) {
            const auto layer = Query<IMEFeatureLayer>(layers->Item(i));
            if (layer && EqualsNoCase(classNames->Item(i), className)) {
                // The renderer is made from the layer's own feature class, so it suits the shapes
                // stored there.
                return HandOut(
                    Query<IUnknown>(FeatureLayerUtil::CreateFeatureRenderer(layer->GetFeatureClass())), out);
            }
        }
        return E_INVALIDARG;
    }

    HRESULT ApplyRenderer(int32_t, int32_t, TextView, ICIMRenderedLayer* layer, IRWSolveContext*,
                          IUnknown* chosen) override {
        // The renderer arrives as a plain IUnknown, the form in which ChooseRenderer hands it out;
        // null or an object of another kind is refused.
        const auto renderer = Query<ICIMRenderer>(chosen);
        return layer && renderer ? layer->SetRenderer(renderer) : E_INVALIDARG;
    }

    HRESULT GetSubLayerName(TextView className, BSTR* out) override { return HandOut(className, out); }

    HRESULT GetServiceURL(TextView portal, TextView service, TextView task, BSTR* out) override {
        RETURN_IF_FAILED(HandOut(ServiceUrl(portal, service, task), out));
        return *out ? S_OK : E_INVALIDARG;
    }
};

class RoutingService : public model::Stored<IRWServiceNetworkSource> {
    HRESULT Describe(TextView portal, TextView service, TextView task, int32_t, IPropertySet** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IPropertySet>(), out));
        const String url = ServiceUrl(portal, service, task);
        if (url.empty()) return E_INVALIDARG;
        const auto description = Create<PropertySet>();
        // HttpConnection looks for its own address under this same key.
        description->SetProperty(u"URL", Variant(url));
        description->SetProperty(u"Task", Variant(task));
        return HandOut(description, out);
    }

    HRESULT Open(IPropertySet* description) override {
        return description ? SetOpenedService(description) : E_INVALIDARG;
    }
};

class ErrorReporting : public model::Stored<IErrorReporter> {
    HRESULT Report(int32_t code, int32_t, TextView source, const GUID& interfaceID,
                   TextView description) override {
        MappingErrorUtil::SetErrorMsg(code, description, source, interfaceID);
        // Returning the reported code lets a caller report and fail in a single statement.
        return code;
    }
};

const model::Behaviour<LayerTools> kLayerTools;
const model::Behaviour<RoutingService> kRoutingService;
const model::Behaviour<ErrorReporting> kErrorReporting;

}  // namespace
}  // namespace host
