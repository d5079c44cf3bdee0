#pragma once

#include "framework/Persisted.h"
#include "framework/VersionSupport.h"
#include "model/core/json.h"
#include "model/core/xml.h"

namespace olvan {

// Lets an index over an array see that it is out of date.
struct IArrayOrder : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("7D0B6A3E-58C2-4F71-9E44-A1C93B6F20D5");

    // Counts the changes that were more than an append.
    virtual uint64_t OrderChanges() const = 0;
};

// A list of objects of one interface that is saved to streams, XML and JSON. Null elements are kept.
class XMLArray : public Extends<QOClone, IXMLSerialize, IJSONArraySerialize, IXMLVersionSupport,
                                IXMLObjectArrayImpl, IArrayOrder> {
public:
    HRESULT GetCount(int32_t* count) override;
    HRESULT GetObject(int32_t index, IUnknown** element) override;
    HRESULT RemoveObject(IUnknown* element) override;

    HRESULT Serialize(IXMLSerializeData* data) override;
    HRESULT Deserialize(IXMLSerializeData* data) override;
    HRESULT ToJSON(IPropertySet* context, IJSONWriter* writer) override;
    HRESULT FromJSON(IPropertySet* context, IJSONArray* array) override;
    HRESULT GetVersionNamespace(BSTR* name) override;

    uint64_t OrderChanges() const override { return m_orderChanges; }

protected:
    XMLArray(const IID& elementID, int32_t documentVersion);

    // Index -1 appends. `element` points to the element interface.
    HRESULT InsertAt(int32_t index, IUnknown* element);
    HRESULT RemoveAt(int32_t index);
    HRESULT Clear();

private:
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream, bool clearDirty) override;

    TextView ElementName() const;
    int32_t Size() const { return static_cast<int32_t>(m_elements.size()); }
    HRESULT AppendAsElement(IUnknown* object);
    Ref<IUnknown> ReadJsonElement(IPropertySet* context, IJSONArray* array, int32_t index) const;

    const IID m_elementID;
    const int32_t m_documentVersion;
    std::vector<Ref<IUnknown>> m_elements;
    uint64_t m_orderChanges = 0;
};

// The class name must be "ArrayOf" and the name of the element interface.
template <class IList, class IElement, int32_t kDocumentVersion, class... Markers>
class XMLObjectArray : public Extends<XMLArray, Markers..., IList,
                                      SupportsVersionsFrom<IDocumentVersionSupport, kDocumentVersion>> {
public:
    XMLObjectArray() : XMLObjectArray::Extends(IElement::kIID, kDocumentVersion) {}

    HRESULT GetCount(int32_t* count) override { return XMLArray::GetCount(count); }
    HRESULT GetElement(int32_t index, IElement** element) override {
        if (!element) return E_POINTER;
        IUnknown* object = nullptr;
        const HRESULT result = this->GetObject(index, &object);
        *element = static_cast<IElement*>(object);
        return result;
    }
    HRESULT Remove(int32_t index) override { return this->RemoveAt(index); }
    HRESULT RemoveAll() override { return this->Clear(); }
    HRESULT Add(IElement* element) override { return this->InsertAt(-1, element); }
    HRESULT Insert(int32_t index, IElement* element) override { return this->InsertAt(index, element); }
};

}  // namespace olvan
