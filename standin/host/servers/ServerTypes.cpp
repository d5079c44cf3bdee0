#include "model/core/server.h"
#include "model/core/server_objects.stored.h"
#include "model/older/data.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/JsonForm.h"

namespace host {
namespace {

constexpr std::string_view kBuiltInType = R"({
    "$class": "ServerObjectType", "Name": "MapServer",
    "Info": {"$class": "PropertySet", "Properties": {"DefaultWebCapabilities": "Map,Query,Data"}},
    "Extensions": [{"$class": "ServerObjectType", "Name": "KmlServer"},
                   {"$class": "ServerObjectType", "Name": "WMSServer"}]})";

class Catalogue : public model::Stored<IServerObjectTypes> {
    HRESULT FindType(TextView name, IServerObjectType** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IServerObjectType>(), out));
        auto types = Types();
        if (types.empty())
            types.push_back(Query<IServerObjectType>(model::ReadJson(kBuiltInType, "catalogue")));
        for (const auto& type : types) {
            if (type && EqualsNoCase(type->Name(), name)) return HandOut(type, out);
        }
        return S_FALSE;
    }
};

class DescribedServer : public model::Stored<IName> {
    HRESULT Open(IUnknown** out) override {
        RETURN_IF_FAILED(As<IServerConnectionName>()->get_Server(out));
        return *out ? S_OK : E_FAIL;
    }
};

const model::Behaviour<Catalogue> kCatalogue;
const model::Behaviour<DescribedServer, ServerConnectionName> kDescribedServer;

}  // namespace
}  // namespace host
