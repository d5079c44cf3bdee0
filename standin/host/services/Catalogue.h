#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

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

// The entries of the layers that it holds, a service's or a layer's own.
std::vector<Ref<IJSONObject>> LayerEntriesOf(IJSONObject* entry);

// Meets all within the root, each before those within it and after those before it, as a walk down would, but
// in a loop, as a catalogue that a host builds nests its layers as deep as it likes. `meet(node, holder)` is
// given what meeting its holder gave and gives what those within the node are met with, or nothing to pass
// over them; `within(node)` lists those in it. A node that a host put inside itself, or inside one that it
// holds, is not met again inside itself; one that two nodes hold is met in each.
template <class Node, class Holder, class Within, class Meet>
void WalkDown(const Node& root, Holder top, Within within, Meet meet) {
    struct Pending {
        Node node;
        Holder holder;
        size_t nodesAbove;
    };
    std::vector<Pending> pending;  // the next last
    // The nodes above the one met last, outermost first.
    std::vector<IUnknown*> path{Identity(root)};
    std::unordered_set<IUnknown*> onPath{path.front()};
    const auto addWithin = [&](const Node& node, const Holder& holder) {
        const auto inner = within(node);
        for (auto each = inner.rbegin(); each != inner.rend(); ++each)
            pending.push_back({*each, holder, path.size()});
    };
    addWithin(root, top);
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        for (; path.size() > next.nodesAbove; path.pop_back()) onPath.erase(path.back());
        IUnknown* const identity = next.node ? Identity(next.node) : nullptr;
        if (identity && onPath.contains(identity)) continue;
        const std::optional<Holder> inner = meet(next.node, next.holder);
        if (!inner || !identity) continue;
        path.push_back(identity);
        onPath.insert(identity);
        addWithin(next.node, *inner);
    }
}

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
