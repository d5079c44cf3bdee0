/*
 * Presents one XML text as typed properties, a property set, an attribute view and a persistent
 * stream. Every operation parses the text into a fresh tree; those that change it write the whole
 * tree back through SetXml, which is the only point where a change takes effect. Names are
 * slash-separated paths that may match several elements. Binary values are stored as base64, with
 * a type attribute that tells readers to decode them.
 */
#include "com/Persistence.h"
#include "model/core/basics.stored.h"
#include "model/core/metadata.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Blobs.h"
#include "platform/xml/Dom.h"

// The XML text is all the state there is, so that cloning and the JSON form need no help.
namespace host {
namespace {

constexpr TextView kEmptyMetadata = u"<metadata/>";

// Text that does not parse is treated as an empty document. Changes to the returned tree do not
// reach the object until its text is passed to SetXml.
xml::Node RootOf(ITypedProperties* metadata) {
    xml::Document document;
    if (!document.LoadText(metadata->Xml())) document.LoadText(kEmptyMetadata);
    return document.Root();
}

// A name is the path of an element below the root, as in "Item/Title".
std::vector<xml::Node> ElementsAt(const xml::Node& root, TextView name) {
    std::vector<xml::Node> elements{root};
    for (const String& step : Split(name, u"/")) {
        std::vector<xml::Node> children;
        for (const xml::Node& element : elements) {
            for (const xml::Node& child : element.Children()) {
                if (child.Name() == step) children.push_back(child);
            }
        }
        elements = std::move(children);
    }
    return elements;
}

xml::Node PlaceFor(const xml::Node& parent, TextView name, MetadataAction action) {
    const size_t end = name.find(u'/');
    const TextView step = name.substr(0, end);
    const bool last = end == TextView::npos;
    const auto existing = ElementsAt(parent, step);
    // Only the last step can make a duplicate. Adding another "Item/Title" beside an existing one
    // puts a second Title into the first Item, while replacing reuses the first Title and leaves
    // any further ones alone.
    const bool reuse = !existing.empty() && !(last && action == MetadataAction::AddAnother);
    const xml::Node element = reuse ? existing.front() : parent.AppendElement(step);
    // Stops when an element could not be made. The caller then gives up without storing the tree,
    // so steps already appended are lost with it.
    return last || !element ? element : PlaceFor(element, name.substr(end + 1), action);
}

void CollectLeaves(const xml::Node& element, const String& prefix, Dictionary& leaves) {
    for (const xml::Node& child : element.Children()) {
        // Only elements without children are listed, under their path from the root. Repeated
        // paths give repeated entries; text that stands beside child elements is not collected.
        if (child.Children().empty()) leaves.emplace_back(prefix + child.Name(), child.Text());
        CollectLeaves(child, prefix + child.Name() + u"/", leaves);
    }
}

// An image is kept as its bytes and a picture in its persisted form, both as base64.
HRESULT TextOf(const VARIANT& value, MetadataType type, String& text) {
    if (type == MetadataType::Text) {
        const auto plain = value.ToText();
        text = plain.value_or(u"");
        return plain ? S_OK : DISP_E_TYPEMISMATCH;
    }
    Bytes content;
    RETURN_IF_FAILED(type == MetadataType::Image ? ReadWholeStream(Query<IStream>(value.AsObject()), content)
                                                 : SaveObjectToBytes(value.AsObject(), content));
    text = FromUtf8(EncodeBase64(content));
    return S_OK;
}

// Null for an element that holds plain text.
Ref<IUnknown> ImageOf(const xml::Node& element) {
    const auto type = element.Attribute(u"type");
    const auto content =
        type == u"Image" || type == u"Picture" ? DecodeBase64(ToUtf8(element.Text())) : std::nullopt;
    if (!content) return nullptr;
    if (type == u"Image") return CreateBlob(*content);
    Ref<IUnknown> picture;
    LoadObject(CreateMemoryStream(*content), picture);
    return picture;
}

// Elements without the attribute are skipped, so positions in the array need not match those from
// GetProperty. When none has it, the value is empty and the call does not fail for that reason.
class ElementAttributes : public model::Stored<IMetadataXmlView> {
    HRESULT GetAttribute(TextView name, TextView attribute, VARIANT* values) override {
        SAFEARRAY texts(VT_BSTR);
        for (const xml::Node& element : ElementsAt(RootOf(As<ITypedProperties>()), name)) {
            if (const auto text = element.Attribute(attribute)) texts.Append(*text);
        }
        return HandOut(texts.Count() == 0 ? Variant() : Variant(texts), values);
    }
};

class TypedElements : public model::Stored<ITypedProperties> {
    HRESULT AddTypedProperty(TextView name, const VARIANT& value, MetadataType type,
                             MetadataAction action) override {
        String text;
        // The value is converted before the tree is touched and the text is stored last, so a
        // failure on the way leaves the metadata unchanged.
        RETURN_IF_FAILED(TextOf(value, type, text));
        const xml::Node root = RootOf(this);
        const xml::Node element = PlaceFor(root, name, action);
        if (!element) return E_INVALIDARG;
        element.SetText(text);
        if (type != MetadataType::Text)
            element.SetAttribute(u"type", type == MetadataType::Image ? u"Image" : u"Picture");
        // When text replaces an image, the old mark must change too, or ImageOf would try to
        // decode the new text.
        if (type == MetadataType::Text && element.Attribute(u"type")) element.SetAttribute(u"type", u"Text");
        return SetXml(root.Xml());
    }
};

class ElementsAsProperties : public model::Stored<IPropertySet> {
    // Several elements of one name give an array of texts, and an image an array that holds it.
    HRESULT GetProperty(TextView name, VARIANT* value) override {
        RETURN_IF_FAILED(HandOut(Variant(), value));
        SAFEARRAY texts(VT_BSTR);
        for (const xml::Node& element : ElementsAt(Root(), name)) {
            // The first image ends the search, and any texts gathered before it are not returned.
            if (const auto image = ImageOf(element))
                return HandOut(Variant(SAFEARRAY::Of(VT_VARIANT, std::vector{image})), value);
            texts.Append(element.Text());
        }
        if (texts.Count() == 0) return E_FAIL;
        return HandOut(texts.Count() == 1 ? texts.At(0) : Variant(texts), value);
    }

    HRESULT get_Properties(Dictionary* properties) override {
        RETURN_IF_FAILED(HandOut(Dictionary(), properties));
        CollectLeaves(Root(), {}, *properties);
        return S_OK;
    }

    // Starts from an empty document and adds an element for each entry, so repeated names survive.
    // If an entry fails, those before it stay in place and the earlier content is gone.
    HRESULT put_Properties(const Dictionary& properties) override {
        As<ITypedProperties>()->SetXml(kEmptyMetadata);
        for (const auto& [name, value] : properties) {
            RETURN_IF_FAILED(As<ITypedProperties>()->AddTypedProperty(name, value, MetadataType::Text,
                                                                      MetadataAction::AddAnother));
        }
        return S_OK;
    }

    // Fills a plain property set with the collected leaves and lets it produce the two results.
    HRESULT GetAllProperties(VARIANT* names, VARIANT* values) override {
        const auto plain = Create<PropertySet>();
        if (!plain) return E_OUTOFMEMORY;
        plain->SetProperties(Properties());
        return plain->GetAllProperties(names, values);
    }

    HRESULT SetProperty(TextView name, const VARIANT& value) override {
        return As<ITypedProperties>()->AddTypedProperty(name, value, MetadataType::Text,
                                                        MetadataAction::Replace);
    }

    HRESULT RemoveProperty(TextView name) override {
        const xml::Node root = Root();
        // The matches are collected before the first removal, so removing does not disturb the
        // search. Without a match the text is not written and S_FALSE is returned.
        std::vector<xml::Node> elements = ElementsAt(root, name);
        for (xml::Node& element : elements) element.Remove();
        return elements.empty() ? S_FALSE : As<ITypedProperties>()->SetXml(root.Xml());
    }

    xml::Node Root() const { return RootOf(As<ITypedProperties>()); }
};

class LoadFromXml : public model::Stored<IPersistStreamInit> {
    HRESULT InitNew() override { return As<ITypedProperties>()->SetXml(kEmptyMetadata); }

    HRESULT Load(IStream* stream) override {
        Bytes content;
        RETURN_IF_FAILED(ReadWholeStream(stream, content));
        xml::Document document;
        // Stores the text as the parser writes it back, not the bytes of the stream. Content that
        // does not parse leaves the current metadata in place.
        return document.LoadBytes(content) ? As<ITypedProperties>()->SetXml(document.Xml()) : E_FAIL;
    }
};

const model::Behaviour<ElementAttributes> kElementAttributes;
const model::Behaviour<TypedElements> kTypedElements;
const model::Behaviour<ElementsAsProperties, ItemMetadata> kElementsAsProperties;
const model::Behaviour<LoadFromXml, ItemMetadata> kLoadFromXml;

}  // namespace
}  // namespace host
