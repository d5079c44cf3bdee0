#pragma once

#include "model/core/basics.h"
#include "platform/json/Members.h"

struct IEnumLayer;
struct ILayer;
struct IServiceName;

namespace host {

// The stand-in asks no server. While one of these lives, it knows the services that the JSON describes (see
// docs/webmaps.md); otherwise it knows none. The JSON is read as the catalogue is put in place, into indexes
// of its services and of their layers, as a web map can name each of thousands.
class ServiceCatalogue {
public:
    explicit ServiceCatalogue(IJSONObject* content);
    ServiceCatalogue(const ServiceCatalogue&) = delete;
    ~ServiceCatalogue();

private:
    Ref<IJSONObject> m_earlier;
};

// The catalogue's entry, whoever asks; null when it has none.
Ref<IJSONObject> FindService(TextView url);

// An entry's "id", a number or a text, as text; empty without one.
String EntryId(IJSONObject* entry);

// The entry of a layer of the catalogue's service, among its "layers" and theirs, the first met going down
// that has the ID; null when there is none.
Ref<IJSONObject> FindLayerEntry(IJSONObject* service, TextView id);

// The first of the service's own "layers" that has the name; null when none has.
Ref<IJSONObject> FindNamedLayer(IJSONObject* service, TextView name);

// The same, but also null when the service wants another token.
Ref<IJSONObject> ConnectToService(TextView url, TextView token);
Ref<IJSONObject> ConnectToService(TextView url, IPropertySet* connection);
Ref<IJSONObject> ConnectToService(IServiceName* name);

// Empty when there is no such text.
String ConnectionText(IPropertySet* connection, TextView name);

// Copies to keep in a layer, which may be saved.
Ref<IPropertySet> WithoutToken(IPropertySet* connection);
Ref<IServiceName> WithoutToken(IServiceName* name);

// Gives the layer the name, common properties and spatial reference that the entry has.
void DescribeLayer(IJSONObject* entry, ILayer* layer);

// What a factory answers: a list of the one layer, or E_FAIL without it.
HRESULT HandOutLayer(ILayer* layer, IEnumLayer** out);

}  // namespace host
