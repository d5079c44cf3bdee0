/*
 * Implements an array of COM objects that can be edited and saved to streams, XML and JSON. Edits
 * go through InsertAt, RemoveAt and Clear, which keep the dirty flag and the count of order
 * changes right. The loaders empty the array first and then append element by element, so a load
 * that fails midway leaves the elements read so far.
 */
#include "framework/ObjectArray.h"

#include "platform/xml/Namespaces.h"

namespace olvan {
namespace {

constexpr int16_t kStreamVersion = 1;
constexpr TextView kTypePrefix = u"ArrayOf";

}  // namespace

XMLArray::XMLArray(const IID& elementID, int32_t documentVersion)
    : m_elementID(elementID), m_documentVersion(documentVersion) {}

TextView XMLArray::ElementName() const {
    // The class name ArrayOfIPrepareSolution gives IPrepareSolution. XML and JSON both use this
    // name for the elements, so renaming a class changes what it reads and writes.
    return GetClassName().substr(kTypePrefix.size());
}

HRESULT XMLArray::GetCount(int32_t* count) {
    return HandOut(Size(), count);
}

HRESULT XMLArray::GetObject(int32_t index, IUnknown** element) {
    // Clears the caller's pointer before the index is checked, so a bad index leaves null there.
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), element));
    return index >= 0 && index < Size() ? HandOut(m_elements[index], element) : E_INVALIDARG;
}

HRESULT XMLArray::InsertAt(int32_t index, IUnknown* element) {
    // With three elements, -1 and 3 append, 0 to 2 insert before an existing element, and -2 and 4
    // are refused.
    if (index < -1 || index > Size()) return E_INVALIDARG;
    return Guarded([&] {
        const bool appends = index == -1 || index == Size();
        m_elements.emplace(appends ? m_elements.end() : m_elements.begin() + index, element);
        // An append leaves every existing index valid, so an index built over the array needs no
        // rebuild for it.
        if (!appends) ++m_orderChanges;
        m_dirty = true;
        return S_OK;
    });
}

HRESULT XMLArray::RemoveAt(int32_t index) {
    if (index < 0 || index >= Size()) return E_INVALIDARG;
    m_elements.erase(m_elements.begin() + index);
    // Counted even for the last element, since an index over the array would still point to it.
    ++m_orderChanges;
    m_dirty = true;
    return S_OK;
}

HRESULT XMLArray::Clear() {
    // The array is already empty when the old elements are released, so a release that calls back
    // into it finds no half-destroyed list.
    std::exchange(m_elements, {});
    ++m_orderChanges;
    m_dirty = true;
    return S_OK;
}

HRESULT XMLArray::RemoveObject(IUnknown* element) {
    if (!element) return E_POINTER;
    for (int32_t i = 0; i < Size(); ++i) {
        // Stops at the first match; a second entry of the same object stays. Returning at once
        // also keeps the loop from running on over shifted indexes.
        if (IsSameObject(m_elements[i], element)) return RemoveAt(i);
    }
    return S_FALSE;
}

// Stores the pointer that QueryInterface gives for the element interface. GetElement of
// XMLObjectArray casts it back statically, so a plain IUnknown must not get in here.
HRESULT XMLArray::AppendAsElement(IUnknown* object) {
    Ref<IUnknown> element;
    RETURN_IF_FAILED(object->QueryInterface(m_elementID, element.PutVoid()));
    return InsertAt(-1, element);
}

// The count sizes nothing, so a false one ends at the first element that the stream does not hold.
HRESULT XMLArray::LoadState(IStream* stream) {
    RETURN_IF_FAILED(ReadStreamVersion(stream, kStreamVersion));
    int32_t count = 0;
    RETURN_IF_FAILED(ReadValue(stream, count));
    if (count < 0) return STG_E_READFAULT;
    Clear();
    for (int32_t i = 0; i < count; ++i) {
        Ref<IUnknown> element;
        RETURN_IF_FAILED(LoadObject(stream, m_elementID, element.PutVoid()));
        if (!element) return E_UNEXPECTED;
        RETURN_IF_FAILED(InsertAt(-1, element));
    }
    return S_OK;
}

HRESULT XMLArray::SaveState(IStream* stream, bool clearDirty) {
    // The order of version, count and elements is the one LoadState reads.
    RETURN_IF_FAILED(WriteValue(stream, kStreamVersion));
    RETURN_IF_FAILED(WriteValue(stream, Size()));
    for (const auto& element : m_elements) RETURN_IF_FAILED(SaveObject(stream, element, clearDirty));
    return S_OK;
}

HRESULT XMLArray::Serialize(IXMLSerializeData* data) {
    if (!data) return E_POINTER;
    return Guarded([&] {
        RETURN_IF_FAILED(data->SetTypeName(GetClassName()));
        RETURN_IF_FAILED(data->SetTypeNamespace(c_xml_ns_olvan));
        for (const auto& element : m_elements) RETURN_IF_FAILED(data->AddObject(ElementName(), element));
        return S_OK;
    });
}

HRESULT XMLArray::Deserialize(IXMLSerializeData* data) {
    if (!data) return E_POINTER;
    return Guarded([&] {
        Clear();
        int32_t count = 0;
        RETURN_IF_FAILED(data->GetCount(&count));
        for (int32_t i = 0; i < count; ++i) {
            Ref<IUnknown> object;
            RETURN_IF_FAILED(data->GetObject(i, c_xml_ns_olvan, ElementName(), object.Put()));
            // An element that reads as null is skipped here, whereas FromJSON fails on one.
            if (object) RETURN_IF_FAILED(AppendAsElement(object));
        }
        // Clear and each append have set the flag, but an array that has just been read holds no
        // unsaved change.
        m_dirty = false;
        return S_OK;
    });
}

HRESULT XMLArray::ToJSON(IPropertySet* context, IJSONWriter* writer) {
    if (!writer) return E_POINTER;
    return Guarded([&] {
        for (const auto& element : m_elements) {
            // An element is written as an object if it can be, otherwise as an array; one that
            // answers to neither interface is left out.
            if (const auto object = Query<IJSONReadable>(element)) {
                RETURN_IF_FAILED(writer->WriteObject(context, object));
            } else if (const auto array = Query<IJSONArraySerialize>(element)) {
                RETURN_IF_FAILED(writer->WriteArray(context, array));
            }
        }
        return S_OK;
    });
}

Ref<IUnknown> XMLArray::ReadJsonElement(IPropertySet* context, IJSONArray* array, int32_t index) const {
    // Each further attempt is made only when the one before gives nothing; the last two name the
    // element type.
    if (auto object = array->ReadObject(context, index)) return object;
    if (auto object = array->ReadObjectOf(context, index, ElementName())) return object;
    return array->ReadArrayOf(context, index, ElementName());
}

HRESULT XMLArray::FromJSON(IPropertySet* context, IJSONArray* array) {
    if (!array) return E_POINTER;
    return Guarded([&] {
        Clear();
        for (int32_t i = 0; i < array->GetCount(); ++i) {
            const auto object = ReadJsonElement(context, array, i);
            if (!object) return E_FAIL;
            RETURN_IF_FAILED(AppendAsElement(object));
        }
        m_dirty = false;
        return S_OK;
    });
}

HRESULT XMLArray::GetVersionNamespace(BSTR* name) {
    return Guarded([&] { return HandOut(XmlNamespaceUtil::MapVersionToNamespace(m_documentVersion), name); });
}

}  // namespace olvan
