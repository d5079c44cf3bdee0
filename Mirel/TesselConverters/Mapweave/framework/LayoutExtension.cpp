/*
 * Keeps the publishing state of a map document and moves it to and from a stream. Prepare results
 * are left to the container base class, while the server object travels as XML text inside the
 * stream. SaveState and LoadState walk the same fields in the same order, and the stream version
 * tells the loader where to stop. CreateServerObject replaces the server object together with the
 * connection, type and value that belong to it.
 */
#include "framework/LayoutExtension.h"

#include "framework/ServerObjects.h"
#include "model/core/xml.h"

namespace mapweave {
namespace {

// The stream version that brought each part of the persisted form.
enum : int16_t { kResults = 1, kServerObject, kConnection, kFlag1, kFlag2, kValuesAndText };

// Entry 4 is kResults (1) and entry 5 is kValuesAndText (6), in step with SaveState, which stops
// after the results up to document version 4. Change this table and kLastResultsOnlyDocument
// together, or the version written will promise fields that are not there.
constexpr int16_t kStreamVersions[] = {-1, -1, -1, -1, kResults, kValuesAndText};
constexpr int32_t kLastResultsOnlyDocument = 4;

// Empty when any step fails.
String ToXml(IServerObject* object) {
    if (!Answers<IXMLSerialize>(object)) return {};
    const auto stream = Create<XMLStream>();
    const auto writer = Create<XMLWriter>();
    const auto serializer = Create<ObjectSerializer>();
    if (!stream || !writer || !serializer || FAILED(writer->SetOutput(Query<IStream>(stream)))) return {};
    return SUCCEEDED(serializer->WriteObject(writer, object)) ? stream->SaveToString() : String();
}

HRESULT FromXml(TextView xml, Ref<IServerObject>& object) {
    const auto stream = Create<XMLStream>();
    const auto reader = Create<XMLReader>();
    const auto serializer = Create<ObjectSerializer>();
    if (!stream || !reader || !serializer) return E_FAIL;
    RETURN_IF_FAILED(stream->LoadFromString(xml));
    RETURN_IF_FAILED(reader->SetInput(Query<IStream>(stream)));
    Ref<IUnknown> read;
    RETURN_IF_FAILED(serializer->ReadObject(reader, read.Put()));
    // Success does not promise an object: if what was read is not a server object, the query
    // leaves object null and S_OK is still returned.
    object = Query<IServerObject>(read);
    return S_OK;
}

HRESULT ReadFlag(IStream* stream, bool& flag) {
    uint8_t byte = 0;
    RETURN_IF_FAILED(ReadValue(stream, byte));
    flag = byte != 0;
    return S_OK;
}

}  // namespace

HRESULT CMapOptimizationLayoutExtension::SyncResults(IArrayOfIPrepareResult* results) {
    // The base class name is needed here and in the next three methods: without it the call would
    // find this override again and recurse.
    return Guarded([&] { return CPrepareResultsContainer::SyncResults(results); });
}

HRESULT CMapOptimizationLayoutExtension::AddPersistedPrepareResult(IPrepareResult* result) {
    return Guarded([&] { return CPrepareResultsContainer::AddPersistedPrepareResult(result); });
}

HRESULT CMapOptimizationLayoutExtension::RemovePersistedPrepareResult(IPrepareResult* result) {
    return CPrepareResultsContainer::RemovePersistedPrepareResult(result);
}

HRESULT CMapOptimizationLayoutExtension::GetPersistedPrepareResults(IArrayOfIPrepareResult** results) {
    return Guarded([&] { return CPrepareResultsContainer::GetPersistedPrepareResults(results); });
}

HRESULT CMapOptimizationLayoutExtension::CreateServerObject(FlagValue fromCurrent,
                                                            IServerConnectionName* connection,
                                                            int32_t serverType, int32_t serverValue) {
    // A generic server type must come without a connection and every other type with one. Both
    // sides equal means the pair does not fit, for example a generic type (true) with a connection
    // (true).
    if (SVCUtil::IsGenericServerType(serverType) == (connection != nullptr)) return E_FAIL;
    return Guarded([&] {
        const bool cloned = fromCurrent == VARIANT_TRUE;
        // A clone of an object with a linked item keeps the configuration it was cloned with; in
        // the other cases one is built from the connection.
        const bool linked = cloned && m_serverObject && m_serverObject->LinkedItem();
        const auto configuration = linked ? nullptr : BuildServerConfiguration(connection);
        const auto object = cloned ? CloneOf(m_serverObject) : NewServerObject();
        // Only a new object is required to exist; a null clone goes on and clears the stored
        // server object. This check comes before the setters, so failing here changes none of the
        // fields.
        if (!cloned && !object) return E_POINTER;

        if (object && configuration) object->SetConfiguration(configuration);
        PutServerConnection(connection);
        PutServerType(serverType);
        PutServerValue(serverValue);
        return PutServerObject(object);
    });
}

HRESULT CMapOptimizationLayoutExtension::SaveState(IStream* stream, bool clearDirty) {
    RETURN_IF_FAILED(olvan::WriteStreamVersion(stream, kStreamVersions));
    RETURN_IF_FAILED(SaveResults(stream));
    if (QoStreamGetDocumentVersion(stream) <= kLastResultsOnlyDocument) return S_OK;

    // Empty text stands for no server object, and LoadState skips the XML reader for it.
    RETURN_IF_FAILED(WriteText(stream, ToXml(m_serverObject)));
    RETURN_IF_FAILED(WriteValue(stream, m_serverType));
    RETURN_IF_FAILED(WriteValue(stream, m_serverValue));
    RETURN_IF_FAILED(SaveObject(stream, m_connection, clearDirty));
    RETURN_IF_FAILED(WriteValue<uint8_t>(stream, m_flag1));
    RETURN_IF_FAILED(WriteValue<uint8_t>(stream, m_flag2));
    RETURN_IF_FAILED(WriteValue(stream, m_value1));
    RETURN_IF_FAILED(WriteValue(stream, m_value2));
    return WriteText(stream, m_text);
}

HRESULT CMapOptimizationLayoutExtension::LoadState(IStream* stream) {
    int16_t version = 0;
    RETURN_IF_FAILED(olvan::ReadStreamVersion(stream, kValuesAndText, &version));
    m_dirty = false;
    RETURN_IF_FAILED(LoadResults(stream));
    // Cleared before the version check, so that a version 1 stream or an empty XML text does not
    // leave the previous server object in place.
    m_serverObject = nullptr;
    if (version < kServerObject) return S_OK;

    String xml;
    RETURN_IF_FAILED(ReadText(stream, xml));
    if (!xml.empty()) RETURN_IF_FAILED(FromXml(xml, m_serverObject));
    if (version >= kConnection) {
        RETURN_IF_FAILED(ReadValue(stream, m_serverType));
        RETURN_IF_FAILED(ReadValue(stream, m_serverValue));
        RETURN_IF_FAILED(LoadObject(stream, m_connection));
    }
    // Each step reads only what its version brought. A version 4 stream gives the connection part
    // and m_flag1, then ends; m_flag2, the values and the text keep what they held, which on a new
    // object is their defaults.
    if (version >= kFlag1) RETURN_IF_FAILED(ReadFlag(stream, m_flag1));
    if (version >= kFlag2) RETURN_IF_FAILED(ReadFlag(stream, m_flag2));
    if (version < kValuesAndText) return S_OK;
    RETURN_IF_FAILED(ReadValue(stream, m_value1));
    RETURN_IF_FAILED(ReadValue(stream, m_value2));
    return ReadText(stream, m_text);
}

}  // namespace mapweave
