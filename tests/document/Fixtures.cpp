/*
 * Supplies helpers for conversion tests: a converter whose decisions come from callbacks, JSON
 * texts for feature layers, a writer for compound files with one stream, and readers for
 * definition lists and message logs. A test registers the converter with a run's manager, and the
 * readers reduce results to vectors of strings that can be compared directly.
 */
#include "document/Fixtures.h"

#include "layers/LayerFixtures.h"
#include "model/core/basics.h"
#include "platform/storage/Storage.h"
#include "platform/xml/Dom.h"

namespace test {
namespace {

// Keeps the last text it was given and passes it to the script together with the source, so a
// script can answer by both. Contexts are accepted but not kept.
class ScriptedConverter : public ComObject<IObjectConverter> {
public:
    ScriptedConverter(std::function<bool(IUnknown*)> accepts, Script script)
        : m_accepts(std::move(accepts)), m_script(std::move(script)) {}

private:
    HRESULT AddContexts(IArrayOfIConverterContext*, IConverterContext*) override { return S_OK; }
    HRESULT FindContext(ContextKind, IConverterContext**) override { return E_NOTIMPL; }
    HRESULT GetContexts(IArrayOfIConverterContext**) override { return E_NOTIMPL; }
    HRESULT RemoveContext(ContextKind) override { return E_NOTIMPL; }
    HRESULT Reset() override { return S_OK; }
    HRESULT GetName(BSTR* name) override { return HandOut(u"Scripted", name); }
    HRESULT GetClassID(GUID* classID) override { return HandOut(m_classID, classID); }
    HRESULT GetReusable(VARIANT_BOOL* reusable) override { return HandOut(true, reusable); }

    HRESULT PutText(TextView text) override {
        m_call.text = text;
        return S_OK;
    }

    HRESULT CanConvert(IConverterAdmin*, IUnknown* source, IUnknown*, TextView, int32_t,
                       VARIANT_BOOL* accepted) override {
        return HandOut(m_accepts(source), accepted);
    }

    HRESULT Convert(IConverterAdmin*, IUnknown* source, IUnknown*, TextView, int32_t,
                    IUnknown** result) override {
        m_call.source = source;
        Ref<IUnknown> converted;
        const HRESULT answer = m_script(m_call, converted);
        // The object goes out even when the script reports a failure, so a test can pair an error
        // with a result.
        HandOut(converted, result);
        return answer;
    }

    // The manager asks in the order of the class IDs.
    static inline uint16_t s_count = 0;
    // The count goes up before it is used, so the first object gets 1 and the next 2, and
    // converters are asked in the order in which they were made.
    const CLSID m_classID{0, 0, ++s_count, {}};
    std::function<bool(IUnknown*)> m_accepts;
    Script m_script;
    Call m_call{};
};

}  // namespace

void AddConverter(Conversion& run, std::function<bool(IUnknown*)> accepts, Script script) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(run.manager->RegisterConverter(MakeObject<ScriptedConverter>(accepts, script)), S_OK);
}

std::string DataLayer(const std::string& name, const std::string& more) {
    return Layer(name, R"(, "FeatureClass": )" + RoadsData() + more);
}

// The name is pasted in unescaped, and further properties must start with a comma.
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
    // An object that is not a definition list gives no names, just like an empty list.
    if (const auto list = Query<IDefinitionList>(definitions)) {
        for (const auto& definition : list->Items()) names.push_back(ToUtf8(definition->Name()));
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> LoggedMessages(TextView log) {
    xml::Document document;
    // ASSERT_TRUE needs a function that returns void, so a log that does not load is recorded as a
    // failure and the function goes on.
    EXPECT_TRUE(document.LoadFile(log)) << ToUtf8(log);
    std::vector<std::pair<std::string, std::string>> messages;
    for (const auto& node : document.SelectNodes(u"//Message")) {
        messages.emplace_back(ToUtf8(node.SelectSingleNode(u"ComponentName").Text()),
                              ToUtf8(node.SelectSingleNode(u"Code").Text()));
    }
    return messages;
}

}  // namespace test
