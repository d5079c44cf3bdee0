#include <unordered_map>

#include "com/Creation.h"
#include "com/Persistence.h"
#include "host/repository/Uris.h"
#include "model/cim/definitions.stored.h"
#include "model/core/basics.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Installation.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

constexpr TextView kObjectExtension = u"json";

class Definitions : public model::Stored<ICIMRepository> {
public:
    // Of definitions and of other content alike.
    UniqueUris uris;

    // A definition keeps a URI that is its own or unused, since others may name it by that.
    HRESULT MakeURI(IUnknown* object, TextView folder, BSTR* uri) override {
        RETURN_IF_FAILED(HandOut(TextView(), uri));
        const auto definition = Query<ICIMDefinition>(object);
        if (!definition) return E_INVALIDARG;
        if (Holds(definition) || (!definition->URI().empty() && uris.Reserve(definition->URI())))
            return definition->get_URI(uri);
        const TextView place = folder.empty() ? TextView(u"Definitions") : folder;
        return HandOut(uris.Make(place, definition->Name(), kObjectExtension), uri);
    }

    HRESULT StoreDefinition(IUnknown* object, TextView uri, IUnknown** entry) override {
        if (entry) *entry = nullptr;
        const auto definition = Query<ICIMDefinition>(object);
        if (!definition || uri.empty()) return E_INVALIDARG;

        if (Holds(definition) && definition->URI() != uri) Forget(definition->URI());
        uris.Reserve(uri);
        const auto [position, added] = m_positions.try_emplace(String(uri), m_definitions.size());
        if (added) m_definitions.emplace_back();
        m_definitions[position->second] = definition;
        definition->SetURI(uri);
        definition->SetRepository(this);
        return entry ? HandOut(Query<IUnknown>(definition), entry) : S_OK;
    }

    HRESULT GetLiveObject(ICIMDefinition* definition, IUnknown** entry) override {
        return GetObjectByURI(definition ? definition->URI() : String(), entry);
    }

    HRESULT GetObjectByURI(TextView uri, IUnknown** entry) override {
        RETURN_IF_FAILED(HandOut(Query<IUnknown>(Find(uri)), entry));
        return *entry ? S_OK : E_FAIL;
    }

    HRESULT GetDefinition(TextView uri, ICIMDefinition** definition) override {
        RETURN_IF_FAILED(HandOut(Find(uri), definition));
        return *definition ? S_OK : E_FAIL;
    }

    HRESULT GetDefinitions(IDefinitionList** definitions) override { return ListFrom(0, definitions); }

    HRESULT UpdateDefinition(ICIMDefinition* definition) override {
        if (!definition) return E_INVALIDARG;
        const String uri = definition->URI();
        return Find(uri) ? StoreDefinition(definition, uri, nullptr) : E_FAIL;
    }

    HRESULT ListFrom(size_t position, IDefinitionList** definitions) const {
        const auto list = Create<DefinitionList>();
        if (!list) return E_FAIL;
        for (size_t at = position; at < m_definitions.size(); ++at) {
            if (m_definitions[at]) list->Add(m_definitions[at]);
        }
        return HandOut(list, definitions);
    }

    size_t StoredCount() const { return m_definitions.size(); }

private:
    Ref<ICIMDefinition> Find(TextView uri) const {
        const auto position = m_positions.find(String(uri));
        return position == m_positions.end() ? nullptr : m_definitions[position->second];
    }

    bool Holds(ICIMDefinition* definition) const { return IsSameObject(Find(definition->URI()), definition); }

    void Forget(const String& uri) { m_definitions[m_positions.extract(uri).mapped()] = nullptr; }

    std::vector<Ref<ICIMDefinition>> m_definitions;  // null where one has moved to another URI
    std::unordered_map<String, size_t> m_positions;
};

class StoredDefinitions : public model::Stored<IStoredDefinitions> {
    HRESULT get_StoredCount(int32_t* out) override { return HandOut(int32_t(Own().StoredCount()), out); }

    HRESULT GetDefinitionsFrom(int32_t position, IDefinitionList** definitions) override {
        if (position < 0) return E_INVALIDARG;
        return Own().ListFrom(size_t(position), definitions);
    }

    const Definitions& Own() { return *static_cast<Definitions*>(As<ICIMRepository>()); }
};

class Contents : public model::Stored<ITargetStore> {
public:
    HRESULT StoreNamedObject(IUnknown* content, TextView name, BSTR* uri) override {
        if (!content) return E_INVALIDARG;
        return Store(Uris().Make(u"Content", name, kObjectExtension), content, uri);
    }

    HRESULT StoreObject(IStorableObject* content, TextView wantedURI, BSTR* uri) override {
        if (!content) return E_INVALIDARG;
        if (!wantedURI.empty() && Uris().Reserve(wantedURI)) return Store(wantedURI, content, uri);
        return StoreNamedObject(content, StemOf(wantedURI), uri);
    }

    HRESULT StoreData(TextView data, TextView folder, BSTR* uri) override {
        return Store(Uris().Make(folder, u"Data", u"dat"), data, uri);
    }

    HRESULT GetContent(TextView uri, VARIANT* content) override {
        const auto found = m_contents.find(String(uri));
        RETURN_IF_FAILED(HandOut(found == m_contents.end() ? Variant() : found->second, content));
        return content->IsEmpty() ? E_FAIL : S_OK;
    }

    HRESULT GetContentURIs(IStringArray** uris) override {
        const auto list = Create<CIMStringList>();
        if (!list) return E_FAIL;
        for (const auto& [uri, content] : m_contents) list->Add(uri);
        return HandOut(list, uris);
    }

    UniqueUris& Uris() { return static_cast<Definitions*>(As<ICIMRepository>())->uris; }

    void Put(TextView uri, Variant content) { m_contents[String(uri)] = std::move(content); }

private:
    HRESULT Store(TextView uri, Variant content, BSTR* out) {
        RETURN_IF_FAILED(HandOut(uri, out));
        Put(uri, std::move(content));
        return S_OK;
    }

    std::map<String, Variant> m_contents;
};

// Metadata is content that its definition names. It is copied, since callers reuse one set for several.
class Metadata : public model::Stored<ICIMRepositoryMetadata> {
    HRESULT SetMetadata(TextView uri, IPropertySet* metadata) override {
        const auto definition = As<ICIMRepository>()->GetDefinition(uri);
        const auto copy = CloneOf(metadata);
        if (!definition || !copy) return E_INVALIDARG;

        // The definition may have brought a metadata URI along, which could name anything.
        auto& contents = *static_cast<Contents*>(As<ITargetStore>());
        String& place = m_places[String(uri)];
        if (place.empty()) place = contents.Uris().Make(u"Metadata", StemOf(uri), kObjectExtension);
        contents.Put(place, copy);
        return definition->SetMetadataURI(place);
    }

    HRESULT GetMetadata(TextView uri, IPropertySet** metadata) override {
        const auto definition = As<ICIMRepository>()->GetDefinition(uri);
        const Variant content =
            As<ITargetStore>()->GetContent(definition ? definition->MetadataURI() : String());
        RETURN_IF_FAILED(HandOut(Query<IPropertySet>(content.AsObject()), metadata));
        return *metadata ? S_OK : S_FALSE;
    }

    std::unordered_map<String, String> m_places;  // by the definition's URI
};

class DocumentInfo : public model::Stored<ICIMDocumentInfo> {
    HRESULT GetProductVersion(BSTR* version) override {
        return HandOut(OLVANSxS::GetCurrentInstallation().version, version);
    }
};

const model::Behaviour<Definitions> kDefinitions;
const model::Behaviour<StoredDefinitions> kStoredDefinitions;
const model::Behaviour<DocumentInfo> kDocumentInfo;
const model::Behaviour<Contents> kContents;
const model::Behaviour<Metadata> kMetadata;

}  // namespace
}  // namespace host
