#include "document/Fixtures.h"

#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/library/layout.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "platform/storage/Storage.h"

namespace test {
namespace {

class ScriptedConverter : public ComObject<IObjectConverter, ILayoutConverter> {
public:
    ScriptedConverter(std::function<bool(IUnknown*)> accepts, Script script)
        : m_accepts(std::move(accepts)), m_script(std::move(script)) {}

private:
    HRESULT PutText(TextView) override { return S_OK; }
    HRESULT FindContext(ContextKind, IConverterContext**) override { return E_NOTIMPL; }
    HRESULT GetContexts(IArrayOfIConverterContext**) override { return E_NOTIMPL; }
    HRESULT RemoveContext(ContextKind) override { return E_NOTIMPL; }
    HRESULT Reset() override { return S_OK; }
    HRESULT GetName(BSTR* name) override { return HandOut(u"Scripted", name); }
    HRESULT GetClassID(GUID* classID) override { return HandOut(m_classID, classID); }
    HRESULT GetReusable(VARIANT_BOOL* reusable) override { return HandOut(true, reusable); }

    HRESULT AddContexts(IArrayOfIConverterContext*, IConverterContext* context) override {
        m_call.mapContext = Query<IConverterContextMap>(context);
        return S_OK;
    }

    HRESULT SetMapPropertySet(IPropertySet* maps) override {
        m_call.mapSet = maps;
        return S_OK;
    }

    HRESULT CanConvert(IConverterAdmin*, IUnknown* source, IUnknown*, TextView, int32_t,
                       VARIANT_BOOL* accepted) override {
        return HandOut(m_accepts(source), accepted);
    }

    HRESULT Convert(IConverterAdmin* manager, IUnknown* source, IUnknown*, TextView, int32_t,
                    IUnknown** result) override {
        m_call.manager = manager;
        m_call.source = source;
        Ref<IUnknown> converted;
        const HRESULT answer = m_script(m_call, converted);
        HandOut(converted, result);
        return answer;
    }

    // The manager asks in the order of the class IDs.
    static inline uint16_t s_count = 0;
    const CLSID m_classID{0, 0, ++s_count, {}};
    std::function<bool(IUnknown*)> m_accepts;
    Script m_script;
    Call m_call{};
};

}  // namespace

void AddConverter(Conversion& run, std::function<bool(IUnknown*)> accepts, Script script) {
    ASSERT_EQ(run.manager->RegisterConverter(MakeObject<ScriptedConverter>(accepts, script)), S_OK);
}

void AddLayerConverter(Conversion& run, std::function<HRESULT(const Call&)> answer) {
    AddConverter(run, Answers<IFeatureLayer, IUnknown*>, [=](const Call& call, Ref<IUnknown>& result) {
        if (answer) RETURN_IF_FAILED(answer(call));
        const auto layer = Create<CIMFeatureLayer, ICIMLayerDefinition>();
        layer->SetName(Query<ILayer>(call.source)->Name());
        result = layer;
        if (!call.mapContext) return S_OK;
        call.manager->StoreObject(layer, call.mapContext->GetStoreName());
        call.mapContext->GetCIMMap()->Layers()->Add(layer->URI());
        return Query<IConverterAdminImpl>(call.manager)
            ->RegisterObjectMapping(Identity(call.source), Identity(layer), nullptr, nullptr);
    });
}

void AddLayoutConverter(Conversion& run, std::string layout) {
    AddConverter(run, Answers<IPageLayout, IUnknown*>, [=](const Call& call, Ref<IUnknown>& result) {
        result = FromJson(layout);
        return call.manager->StoreObject(result, u"Layouts", nullptr);
    });
}

std::string Layer(const std::string& name, const std::string& more) {
    return R"({"$class": "FeatureLayer", "Name": ")" + name + '"' + more + "}";
}

void WriteCompoundFile(TextView path, TextView stream, ByteView content) {
    Ref<IStorage> storage;
    Ref<IStream> created;
    ASSERT_EQ(StgCreateDocfile(path, storage.Put()), S_OK);
    ASSERT_EQ(storage->CreateStream(stream, created.Put()), S_OK);
    ASSERT_EQ(WriteBytes(created, content), S_OK);
    ASSERT_EQ(storage->Commit(), S_OK);
}

std::vector<std::string> NamesOf(IUnknown* definitions) {
    std::vector<std::string> names;
    if (const auto list = Query<IDefinitionList>(definitions)) {
        for (const auto& definition : list->Items()) names.push_back(ToUtf8(definition->Name()));
    }
    return names;
}

}  // namespace test
