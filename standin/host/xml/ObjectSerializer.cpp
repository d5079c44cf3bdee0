/*
 * Turns COM objects into XML and back, with a JsonNode tree as the step between. On the way out,
 * Serializer takes the tree from TreeOf and WriteXmlForm puts it into markup; on the way in,
 * ReadXmlForm gives the tree and ObjectOf makes the object. An object that answers IXMLSerialize
 * fills or reads a SerializeData itself, and its sub-objects pass through TreeOf and ObjectOf
 * again, one level deeper. Failures within the trees travel as model::JsonError up to the nearest
 * Guarded call.
 */
#include "com/ClassRegistry.h"
#include "com/Limits.h"
#include "host/xml/XmlForm.h"
#include "model/core/xml.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"

namespace host {
namespace {

using model::JsonNode;

// Both throw model::JsonError. `depth` counts the objects around this one that serialise themselves.
JsonNode TreeOf(IUnknown* object, int depth);
Ref<IUnknown> ObjectOf(const JsonNode& tree, int depth);

class SerializeData final : public ComObject<IXMLSerializeData> {
public:
    // The recursion is bounded here: TreeOf and ObjectOf make one of these for an object that
    // serialises itself, and AddObject and GetObject pass on m_depth + 1, so a cycle of such
    // objects ends in an exception.
    SerializeData(const JsonNode& tree, int depth) : m_depth(depth) {
        if (depth > limits::kPersistedDepth) throw model::JsonError("the objects are nested too deeply");
        for (const JsonNode& member : tree.items) {
            if (member.key == "$class") {
                m_typeName = FromUtf8(member.text);
            } else if (member.key == "$namespace") {
                m_typeNamespace = FromUtf8(member.text);
            } else {
                m_members.push_back(member);
            }
        }
    }

    JsonNode Tree() const {
        JsonNode tree = JsonNode::Object();
        tree.Add("$class", JsonNode::Text(ToUtf8(m_typeName)));
        if (!m_typeNamespace.empty()) tree.Add("$namespace", JsonNode::Text(ToUtf8(m_typeNamespace)));
        tree.items.insert(tree.items.end(), m_members.begin(), m_members.end());
        return tree;
    }

private:
    HRESULT get_TypeName(BSTR* out) override { return HandOut(m_typeName, out); }
    HRESULT get_TypeNamespace(BSTR* out) override { return HandOut(m_typeNamespace, out); }

    HRESULT put_TypeName(TextView value) override {
        m_typeName = value;
        return S_OK;
    }

    HRESULT put_TypeNamespace(TextView value) override {
        m_typeNamespace = value;
        return S_OK;
    }

    HRESULT AddObject(TextView name, IUnknown* value) override {
        return Guarded([&] {
            // TreeOf runs before the vector grows, so a sub-object that throws leaves the members
            // as they were. Names are not compared: one added twice is kept twice.
            m_members.emplace_back(TreeOf(value, m_depth + 1)).key = ToUtf8(name);
            return S_OK;
        });
    }

    HRESULT GetCount(int32_t* count) override { return HandOut(int32_t(m_members.size()), count); }

    // Every member names its own class, so the type that the caller expects is not needed to read it.
    HRESULT GetObject(int32_t index, TextView, TextView, IUnknown** value) override {
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), value));
        if (index < 0 || size_t(index) >= m_members.size()) return E_INVALIDARG;
        // A null member is a success without an object, so the caller must look at the pointer and
        // not only at the result.
        if (m_members[index].type == JsonNode::Type::Null) return S_FALSE;
        return Guarded([&] { return HandOut(ObjectOf(m_members[index], m_depth + 1), value); });
    }

    HRESULT AddProperties(IUnknown* source) override {
        return Guarded([&] {
            for (JsonNode& member : model::ToJsonTree(source).items) {
                // Tree() writes the class from m_typeName, so a $class kept among the members
                // would appear twice.
                if (member.key != "$class") m_members.push_back(std::move(member));
            }
            return S_OK;
        });
    }

    HRESULT ReadProperties(IUnknown* target) override {
        return Guarded(
            [&] { return model::AssignJson(target, model::PrintJson(Tree(), model::JsonLayout::Compact)); });
    }

    String m_typeName;
    String m_typeNamespace;
    std::vector<JsonNode> m_members;
    int m_depth;
};

JsonNode TreeOf(IUnknown* object, int depth) {
    const auto serializable = Query<IXMLSerialize>(object);
    if (!serializable) return model::ToJsonTree(object);
    const auto data = MakeObject<SerializeData>(JsonNode(), depth);
    if (FAILED(serializable->Serialize(data))) throw model::JsonError("an object cannot be serialised");
    return data->Tree();
}

Ref<IUnknown> ObjectOf(const JsonNode& tree, int depth) {
    const JsonNode* className = tree.Find("$class");
    const model::ClassInfo* info = className ? model::FindClass(className->text) : nullptr;
    // A tree whose class is absent or unknown to FindClass, or that has a $data member, goes to
    // the general JSON reader. Otherwise a new object of the class reads its own members from the
    // tree.
    if (!info || tree.Find("$data")) return model::ReadJson(tree, "XML");
    const auto object = Create<IXMLSerialize>(info->classID);
    if (!object || FAILED(object->Deserialize(MakeObject<SerializeData>(tree, depth)))) {
        throw model::JsonError("an object cannot be read");
    }
    return Query<IUnknown>(object);
}

class SerializeProperties : public model::Stored<IXMLSerialize> {
    HRESULT Serialize(IXMLSerializeData* data) override {
        if (!data) return E_POINTER;
        // The name must be set here, as AddProperties leaves $class out. AddProperties itself goes
        // to model::ToJsonTree and not to TreeOf, which would call this Serialize again.
        RETURN_IF_FAILED(data->SetTypeName(FromUtf8(Owner().Class().Name())));
        return data->AddProperties(Self());
    }

    HRESULT Deserialize(IXMLSerializeData* data) override {
        return data ? data->ReadProperties(Self()) : E_POINTER;
    }
};

class Serializer final : public ComObject<IObjectSerializer> {
    HRESULT WriteObject(IXMLWriter* writer, IUnknown* source) override {
        if (!writer || !source) return E_POINTER;
        return Guarded([&] { return WriteXmlForm(writer, u"Object", TreeOf(source, 0)); });
    }

    HRESULT ReadObject(IXMLReader* reader, IUnknown** result) override {
        return reader ? LoadFromString(reader->ReadXml(), result) : E_POINTER;
    }

    HRESULT LoadFromString(TextView xml, IUnknown** result) override {
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), result));
        xml::Document document;
        if (!document.LoadText(xml)) return E_FAIL;
        // The name of the root element is not checked, since ReadXmlForm looks only at the names
        // of children.
        return Guarded([&] { return HandOut(ObjectOf(ReadXmlForm(document.Root()), 0), result); });
    }

    HRESULT SaveToString(IUnknown* source, BSTR* xml) override {
        RETURN_IF_FAILED(HandOut(TextView(), xml));
        const auto stream = Create<XMLStream>();
        const auto writer = Create<XMLWriter>();
        if (!stream || !writer) return E_FAIL;
        // The stream has to come first: MarkupWriter answers each write with E_FAIL until it has
        // one.
        RETURN_IF_FAILED(writer->SetOutput(Query<IStream>(stream)));
        RETURN_IF_FAILED(WriteObject(writer, source));
        return stream->SaveToString(xml);
    }
};

// With no class named, this is registered under GUID_NULL and serves each class that answers
// IXMLSerialize, unless that class has a behaviour of its own, which FindPartMaker tries first.
const model::Behaviour<SerializeProperties> kSerializeProperties;
const ClassRegistration<Serializer, ObjectSerializer> kSerializer;

}  // namespace
}  // namespace host
