/*
 * Drives one conversion from a test and gathers what it leaves behind. Contexts, options and the
 * cancel object are set up first; Convert then primes the manager, picks a converter and passes it
 * to ConvertWith, which hands over the contexts and the text and keeps the status. Results, Codes
 * and Messages afterwards read the document context that the run reported to.
 */
#include "support/Conversion.h"

#include "model/cim/maps.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

namespace test {
namespace {

class Countdown : public ComObject<ICancelObject> {
public:
    explicit Countdown(int tests) : m_left(tests) {}
    // The count is compared before it drops: with 2 the answers are yes, yes, no, and it stays no
    // as the count goes negative. With 0 the first question already gets a no.
    HRESULT ShouldGoOn(VARIANT_BOOL* goOn) override { return HandOut(m_left-- > 0, goOn); }

private:
    int m_left;
};

Ref<IConverterContextLayer> LayerContextFor(IUnknown* layer) {
    const auto context = Create<IConverterContextLayer>(CLSID_ConverterContextLayer);
    context->PutLayer(layer ? Query<ILayer>(layer) : Create<FeatureLayer, ILayer>());
    return context;
}

}  // namespace

// The other interfaces are queried from the converter, which works because the class declares that
// member first.
Conversion::Conversion()
    : converter(Create<IDocumentConverter>(CLSID_Mapweave)),
      manager(Query<IConverterAdmin>(converter)),
      managerImpl(Query<IConverterAdminImpl>(converter)),
      documentContext(Query<IConverterContextPLD>(converter->FindContext(ContextKind::Document))),
      repository(Create<CIMRepository>()) {}

Conversion::~Conversion() = default;

IConverterContextMap* Conversion::InMap(IUnknown* map) {
    const auto context = Create<IConverterContextMap>(CLSID_ConverterContextMap);
    cimMap = Create<CIMMap>();
    context->PutCIMMap(cimMap);
    context->PutSourceMap(map ? Query<IMap>(map) : Create<Map, IMap>());
    converter->AddContexts(nullptr, context);
    // The caller gets a plain pointer while the local Ref ends here, so the pointer relies on the
    // converter holding the context.
    return context;
}

IConverterContextLayer* Conversion::InLayer(IUnknown* layer) {
    const auto context = LayerContextFor(layer);
    converter->AddContexts(nullptr, context);
    return context;
}

IConverterContextLayer* Conversion::SharingLayer(IUnknown* layer) {
    // Not added to the document converter: ConvertWith gives this very object to the converter it
    // runs. The member also keeps it alive for the test.
    m_sharedLayer = LayerContextFor(layer);
    return m_sharedLayer;
}

Ref<IConverterOption> Conversion::AddOption(OptionKind kind, IUnknown* object) {
    if (!managerImpl->GetOptions()) {
        managerImpl->PutOptions(
            Create<IArrayOfIObjectAndConverterOptions>(CLSID_ArrayOfIObjectAndConverterOptions));
    }
    const auto entries = managerImpl->GetOptions();
    Ref<IObjectAndConverterOptions> entry;
    for (int32_t i = 0; i < entries->GetCount(); ++i) {
        // Options for the same object are gathered in one entry, so a second call for it extends
        // that entry's list and adds no new one.
        if (IsSameObject(entries->GetElement(i)->GetObject(), object)) entry = entries->GetElement(i);
    }
    if (!entry) {
        entry = Create<IObjectAndConverterOptions>(CLSID_ObjectAndConverterOptions);
        entry->PutObject(object);
        entry->PutOptions(Create<IArrayOfIConverterOption>(CLSID_ArrayOfIConverterOption));
        entries->Add(entry);
    }
    const auto option = Create<IConverterOption>(CLSID_ConverterOption);
    option->PutKind(kind);
    entry->GetOptions()->Add(option);
    // Returned so that the test can still fill in the option's value.
    return option;
}

void Conversion::CancelAfter(int tests) {
    documentContext->GetResultsUpdater()->PutObject(MakeObject<Countdown>(tests));
}

// The manager learns its target and code only from a conversion, so it is given one that nothing accepts.
void Conversion::Begin() {
    // Passes on the repository, name and code as they are now, so a test may change them between
    // two conversions. The result is ignored, since none is expected.
    converter->ConvertObject(Create<DefinitionList>(), repository, name, code);
}

Ref<IUnknown> Conversion::Convert(IUnknown* source, const CLSID& converterClass) {
    // Must come before FindConverter, which is asked on the manager primed here. ConvertWith
    // primes it again because tests may call that directly.
    Begin();
    return ConvertWith(converterClass == GUID_NULL ? manager->FindConverter(source)
                                                   : Create<IObjectConverter>(converterClass),
                       source);
}

Ref<IUnknown> Conversion::Convert(std::string_view json, const CLSID& converterClass) {
    return Convert(FromJson(json), converterClass);
}

Ref<IUnknown> Conversion::ConvertWith(IObjectConverter* found, IUnknown* source) {
    Begin();
    Ref<IUnknown> result;
    // Set before the check for a converter, so that the status of an earlier run does not linger
    // when there is none.
    status = E_FAIL;
    if (!found) return nullptr;
    found->AddContexts(converter->GetContexts(), documentContext);
    // Null unless SharingLayer was called. Like the text, the contexts have to be in place before
    // Convert runs.
    found->AddContexts(nullptr, m_sharedLayer);
    found->PutText(text);
    status = found->Convert(manager, source, repository, name, code, result.Put());
    return result;
}

std::vector<Ref<IPrepareResult>> Conversion::Results() const {
    const auto array = documentContext->GetResultsUpdater()->GetResults();
    std::vector<Ref<IPrepareResult>> results;
    for (int32_t i = 0; i < array->GetCount(); ++i) results.push_back(array->GetElement(i));
    return results;
}

// In the order of Results, so a code and a message at the same index belong to the same result.
std::vector<ResultCode> Conversion::Codes() const {
    std::vector<ResultCode> codes;
    for (const auto& result : Results()) codes.push_back(result->GetCode());
    return codes;
}

std::vector<std::string> Conversion::Messages() const {
    std::vector<std::string> messages;
    for (const auto& result : Results()) messages.push_back(ToUtf8(result->GetMessage()));
    return messages;
}

}  // namespace test

// Lets GoogleTest show the number in a failure. It stands outside the test namespace because
// GoogleTest looks it up in the namespace of the enum.
void PrintTo(ResultCode code, std::ostream* stream) {
    *stream << static_cast<int32_t>(code);
}
