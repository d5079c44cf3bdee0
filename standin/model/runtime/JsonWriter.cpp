#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "com/Limits.h"
#include "com/Nesting.h"
#include "model/runtime/Graph.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/JsonSink.h"
#include "model/runtime/Object.h"
#include "model/runtime/VariantNames.h"

namespace model {
namespace {

// 0.1f is written as 0.1, not as the double that it widens to.
double ShortestAsFloat(double value) {
    char digits[32];
    std::from_chars(digits, std::to_chars(digits, std::end(digits), static_cast<float>(value)).ptr, value);
    return value;
}

// What writing the members of one class needs, worked out once: the place of each stored property in the
// declaration order, and its key as printed.
struct ClassPlan {
    struct Key {
        std::string_view name;
        std::string_view quoted;
    };

    std::vector<Key> keys;  // by place; quoted with the colon and space that follow
    std::string_view name;
    std::string_view quotedName;
    const Property* items = nullptr;  // of a list
    bool holdsObjects = false;        // whether a member may hold an object, directly or in a variant

    explicit ClassPlan(const ClassInfo& info)
        : name(info.Name()), m_slots(std::bit_ceil(2 * info.members.count + 1)) {
        // The quoted texts lie in one piece, followed by the padding that the printer reads.
        std::vector<size_t> ends;
        ends.reserve(info.members.count + 1);
        ends.push_back((m_quoted = JsonPrinter::Quoted(name)).size());
        for (const auto& [key, property] : info.members) {
            size_t slot = SlotOf(property);
            while (m_slots[slot].property) slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = {property, static_cast<uint32_t>(ends.size() - 1)};
            m_quoted += JsonPrinter::Quoted(key);
            ends.push_back((m_quoted += ": ").size());
            if (info.isList && key == "Items") items = property;
            holdsObjects |= property->kind == Kind::Object || property->kind == Kind::Variant ||
                            property->kind == Kind::Dictionary;
        }
        m_quoted.append(JsonPrinter::kPadding, ' ');
        quotedName = std::string_view(m_quoted).substr(0, ends.front());
        keys.reserve(info.members.count);
        for (size_t place = 0; place < info.members.count; ++place) {
            keys.push_back({info.members[place].key,
                            std::string_view(m_quoted).substr(ends[place], ends[place + 1] - ends[place])});
        }
    }

    // Every property of an entry is a member of the class.
    uint32_t PlaceOf(const Property* property) const {
        for (size_t slot = SlotOf(property);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot].property == property) return m_slots[slot].place;
            if (!m_slots[slot].property) throw std::logic_error("a property that its class does not declare");
        }
    }

private:
    // Open addressing, at most half full: one probe for most properties.
    struct Slot {
        const Property* property = nullptr;
        uint32_t place = 0;
    };

    size_t SlotOf(const Property* property) const {
        return (reinterpret_cast<uintptr_t>(property) >> 3) * 0x9E3779B97F4A7C15u >> 40 &
               (m_slots.size() - 1);
    }

    std::vector<Slot> m_slots;
    std::string m_quoted;
};

// A key of the form's own as QuotedKey takes it, followed by the padding that the printer reads.
class FormKey {
public:
    constexpr FormKey(std::string_view name, std::string_view quoted) : m_name(name), m_size(quoted.size()) {
        std::ranges::copy(quoted, m_quoted.begin());
    }
    std::string_view Name() const { return m_name; }
    std::string_view Quoted() const { return {m_quoted.data(), m_size}; }

private:
    std::string_view m_name;
    size_t m_size;
    std::array<char, 16 + JsonPrinter::kPadding> m_quoted{};
};

constexpr FormKey kClassKey("$class", "\"$class\": ");
constexpr FormKey kIdKey("$id", "\"$id\": ");
constexpr FormKey kReferenceKey("$ref", "\"$ref\": ");

// The order in which the members of an object are written, for each object whose entries name the same
// properties in the same order: objects of a class are mostly made alike, so most are written in an order
// worked out for one of them before.
struct MemberOrder {
    std::vector<const Property*> properties;  // of the entries, in their order
    std::vector<uint16_t> numbers;            // of the same properties, which the entries compare quicker
    struct Written {
        uint32_t place;  // of the member in its class
        uint32_t entry;  // in the object's entries

        auto operator<=>(const Written&) const = default;
    };
    std::vector<Written> written;  // in declaration order

    bool Fits(Object::EntryRange entries) const {
        // A member pointer as the projection would be called, not inlined.
        return std::ranges::equal(numbers, entries, {}, {},
                                  [](const Object::Entry& entry) { return entry.number(); });
    }
};

// Plans live as long as the program, as the classes do; only those of classes that are written are made.
const ClassPlan& PlanOf(const ClassInfo& info) {
    static std::mutex guard;
    static std::unordered_map<const ClassInfo*, std::unique_ptr<ClassPlan>> plans;
    const std::scoped_lock lock(guard);
    std::unique_ptr<ClassPlan>& plan = plans[&info];
    if (!plan) plan = std::make_unique<ClassPlan>(info);
    return *plan;
}

// The sink is a template argument, so that the printer's small steps are direct calls.
template <class Sink>
class Writer {
public:
    explicit Writer(Sink& out) : m_out(out) {}

    void Run(IUnknown* root) {
        m_root = root;
        if (root) Survey(root);
        for (Object* target : m_weakTargets) {
            if (Occurrence* occurrence = FindOccurrence(target->AsUnknown())) occurrence->shared = true;
        }
        WriteObject(root, nullptr);
    }

private:
    struct ClassWriting;

    // One more level of the objects that the survey goes into, or of arrays in a variant, as com/Nesting.h
    // counts them: past limits::kObjectWalkDepth, or where the stack runs short, the whole writing is refused.
    // Most objects are a level, so the stack's extent is looked up once, for the writer. A writer that an
    // object's persisted form calls for what that holds counts from naught again, but stops all the same where
    // the stack runs short.
    class Level {
    public:
        explicit Level(Writer& writer) : m_writer(writer) {
            if (++writer.m_depth > limits::kObjectWalkDepth || !Nesting::StackHasRoom(writer.m_stackLimit))
                writer.RefuseDepth();
        }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        ~Level() { --m_writer.m_depth; }

    private:
        Writer& m_writer;
    };

    // The writing goes into the objects that the survey went into, and no deeper but where the two follow
    // shared objects in different orders, so before each object it looks only at the stack.
    void CheckStack() const {
        if (!Nesting::StackHasRoom(m_stackLimit)) RefuseDepth();
    }

    [[noreturn]] void RefuseDepth() const {
        const Object* described = Object::From(m_root);
        const ClassInfo* info = described ? &described->Class() : FindClass(ClassIDOf(m_root));
        throw JsonError((info ? std::string(info->Name()) : "an object of an undeclared class") +
                        " cannot be written as JSON: the objects that it holds are nested too deeply");
    }

    struct Occurrence {
        bool shared = false;
        bool written = false;
        int id = 0;
    };

    // Finds the objects that need an "$id": those held twice, and those that a weak reference leads to. Most
    // objects have one owner, and need not be remembered.
    void Survey(IUnknown* object) {
        Object* described = Object::From(object);
        if (!described || !described->HasOneReferrer()) {
            const auto [occurrence, first] =
                m_objects.try_emplace(described ? described->AsUnknown() : Identity(object));
            occurrence->second.shared = !first;
            if (!first || !described) return;
        }
        if (!WritingOf(described->Class()).plan->holdsObjects) return;
        const Level level(*this);
        for (const Object::Entry& entry : described->Entries()) {
            // Numbers, texts and the like are most entries, and hold no objects.
            if (Holds<double>(entry.value) || Holds<int64_t>(entry.value) || Holds<String>(entry.value))
                continue;
            const Property& property = *entry.property();
            if (property.kind != Kind::Object && property.kind != Kind::Variant &&
                property.kind != Kind::Dictionary)
                continue;
            const Value& value = entry.value;
            if (property.weak) {
                SurveyWeak(value);
            } else if (const auto* one = GetIf<Ref<IUnknown>>(&value)) {
                if (*one && described->HasContent(entry)) Survey(*one);
            } else if (const auto* elements = GetIf<Elements>(&value)) {
                for (const Value& element : *elements) SurveyHeld(element);
            } else if (MayHoldObjects(value)) {
                for (IUnknown* held : HeldObjects(value)) Survey(held);
            }
        }
    }

    // Lists mostly hold objects, which are surveyed without gathering them first.
    void SurveyHeld(const Value& element) {
        if (const auto* one = GetIf<Ref<IUnknown>>(&element)) {
            if (*one) Survey(*one);
        } else if (MayHoldObjects(element)) {
            for (IUnknown* held : HeldObjects(element)) Survey(held);
        }
    }

    static bool MayHoldObjects(const Value& value) {
        return Holds<Variant>(value) || Holds<Dictionary>(value) ||
               Holds<Elements>(value);
    }

    void SurveyWeak(const Value& value) {
        if (const auto* elements = GetIf<Elements>(&value)) {
            for (const Value& element : *elements) SurveyWeak(element);
        } else if (const WeakRef& weak = Get<WeakRef>(value); weak && *weak) {
            m_weakTargets.push_back(*weak);
        }
    }

    Occurrence* FindOccurrence(IUnknown* identity) {
        if (m_objects.empty()) return nullptr;
        const auto found = m_objects.find(identity);
        return found == m_objects.end() ? nullptr : &found->second;
    }

    // Null when it leads outside what is written.
    Occurrence* TargetOf(const WeakRef& weak) {
        return weak && *weak ? FindOccurrence((*weak)->AsUnknown()) : nullptr;
    }

    void WriteId(const FormKey& key, Occurrence& occurrence) {
        if (occurrence.id == 0) occurrence.id = ++m_lastId;
        m_out.QuotedKey(key.Name(), key.Quoted());
        // The number in quotes, followed by the padding that the printer reads.
        char quoted[16 + JsonPrinter::kPadding] = {'"'};
        char* const end = std::to_chars(quoted + 1, quoted + 16, occurrence.id).ptr;
        *end = '"';
        m_out.QuotedText(std::string_view(quoted + 1, end), std::string_view(quoted, end + 1));
    }

    void WriteReference(Occurrence* occurrence) {
        if (!occurrence) return m_out.Null();
        m_out.OpenObject();
        WriteId(kReferenceKey, *occurrence);
        m_out.Close();
    }

    void WriteReal(double value) {
        if (std::isfinite(value)) return m_out.Real(value);
        m_out.Text(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    }

    // Coordinates are most of a drawing's text, so an array of them goes to the sink in one piece.
    void WriteReals(std::span<const double> values) {
        if (std::ranges::all_of(values, [](double each) { return std::isfinite(each); }))
            return m_out.Reals(values);
        WriteEach(values, [&](double each) { WriteReal(each); });
    }

    void WriteFlag(int64_t value) {
        value == VARIANT_TRUE || value == VARIANT_FALSE ? m_out.Bool(value) : m_out.Integer(value);
    }

    template <class Values, class Write>
    void WriteEach(const Values& values, Write write) {
        m_out.OpenArray();
        for (const auto& value : values) write(value);
        m_out.Close();
    }

    template <class Write>
    void WriteTagged(VARTYPE type, std::string_view key, Write writeContent) {
        m_out.OpenObject();
        for (const auto& [known, name] : kVariantNames) {
            if (known != type) continue;
            m_out.Key("$type");
            m_out.Text(name);
        }
        m_out.Key(key);
        writeContent();
        m_out.Close();
    }

    void WriteScalar(const Variant& value) {
        if (value.HoldsObject()) {
            CheckStack();
            return WriteObject(value.object, nullptr);
        }
        if (value.vt == VT_BOOL) return m_out.Bool(value.integer);
        if (value.HoldsInteger()) return m_out.Integer(value.integer);
        if (value.HoldsReal()) return WriteReal(value.real);
        value.vt == VT_BSTR ? m_out.Text16(*value.AsText()) : m_out.Null();
    }

    void WriteItems(const SAFEARRAY& array) {
        const VARTYPE type = array.ElementType();
        if (type == VT_UI1) return m_out.Text(EncodeBase64(array.Data()));
        const Level level(*this);
        m_out.OpenArray();
        for (const Variant& element : array.Elements()) {
            type == VT_VARIANT ? WriteVariant(element) : WriteScalar(element);
        }
        m_out.Close();
    }

    void WriteVariant(const Variant& value) {
        if (const SAFEARRAY* array = value.AsArray()) {
            if (array->ElementType() == VT_VARIANT) return WriteItems(*array);
            return WriteTagged(array->ElementType(), "$items", [&] { WriteItems(*array); });
        }
        const bool evident = value.IsEmpty() || value.vt == VT_BOOL || value.vt == VT_I4 ||
                             value.vt == VT_BSTR || (value.vt == VT_R8 && std::isfinite(value.real)) ||
                             (value.vt == VT_UNKNOWN && value.object);
        evident ? WriteScalar(value) : WriteTagged(value.vt, "$value", [&] { WriteScalar(value); });
    }

    void WriteDictionary(const Dictionary& dictionary) {
        m_out.OpenObject();
        for (const auto& [name, entry] : dictionary) {
            m_out.Key(ToUtf8(name));
            WriteVariant(entry);
        }
        m_out.Close();
    }

    void WriteValue(const Value& value, const Property& property) {
        if (Holds<Elements>(value)) {
            return WriteEach(Get<Elements>(value), [&](const Value& element) { WriteValue(element, property); });
        }
        switch (property.kind) {
            case Kind::Flag:
                return WriteFlag(Get<int64_t>(value));
            case Kind::Float:
                return WriteReal(ShortestAsFloat(Get<double>(value)));
            case Kind::Double:
                return WriteReal(Get<double>(value));
            case Kind::Text:
                return m_out.Text16(Get<String>(value));
            case Kind::Guid:
                return m_out.Text(ToUtf8(GuidText(Get<GUID>(value))));
            case Kind::Variant:
                return WriteVariant(Get<Variant>(value));
            case Kind::Dictionary:
                return WriteDictionary(Get<Dictionary>(value));
            case Kind::Bytes:
                return m_out.Text(EncodeBase64(Get<Bytes>(value)));
            case Kind::Longs:
                return WriteEach(Get<std::vector<int32_t>>(value),
                                 [&](int32_t each) { m_out.Integer(each); });
            case Kind::Doubles:
            case Kind::Record:
                return WriteReals(Get<std::vector<double>>(value));
            case Kind::Object:
                if (property.weak) return WriteReference(TargetOf(Get<WeakRef>(value)));
                CheckStack();
                return WriteObject(Get<Ref<IUnknown>>(value), &property);
            default:
                return m_out.Integer(Get<int64_t>(value));
        }
    }

    void WriteMembers(Object& object, ClassWriting& writing) {
        if (!object.Refused().empty()) {
            m_out.Key("$without");
            WriteEach(object.Refused(), [&](const std::string& name) { m_out.Text(name); });
        }
        const Object::EntryRange entries = object.Entries();
        MemberOrder unkept;
        const MemberOrder& order = OrderFor(writing, entries, unkept);
        for (const auto [place, at] : order.written) {
            const Object::Entry& entry = entries[at];
            if (entry.implicit() && !object.HasContent(entry)) continue;
            if (const auto* weak = GetIf<WeakRef>(&entry.value); weak && !TargetOf(*weak)) continue;
            m_out.QuotedKey(writing.plan->keys[place].name, writing.plan->keys[place].quoted);
            WriteValue(entry.value, *order.properties[at]);
        }
    }

    // What a writer keeps of a class: its plan, and the orders of members met so far, each for as long as the
    // writer lives, since a nested object of the class may add one while another's is being followed.
    struct ClassWriting {
        const ClassPlan* plan = nullptr;
        std::vector<std::unique_ptr<MemberOrder>> orders;
        size_t last = 0;  // of orders, which the next object of the class most likely fits
    };

    // A class whose objects hold their properties in more orders than this has each order worked out anew.
    static constexpr size_t kKeptOrders = 16;

    const MemberOrder& OrderFor(ClassWriting& writing, Object::EntryRange entries,
                                MemberOrder& unkept) {
        if (writing.last < writing.orders.size() && writing.orders[writing.last]->Fits(entries))
            return *writing.orders[writing.last];
        for (size_t i = 0; i < writing.orders.size(); ++i) {
            if (writing.orders[i]->Fits(entries)) return *writing.orders[writing.last = i];
        }
        MemberOrder order;
        for (const Object::Entry& entry : entries) {
            order.written.push_back({writing.plan->PlaceOf(entry.property()),
                                     static_cast<uint32_t>(order.properties.size())});
            order.properties.push_back(entry.property());
            order.numbers.push_back(entry.number());
        }
        std::ranges::sort(order.written);
        if (writing.orders.size() == kKeptOrders) return unkept = std::move(order);
        writing.last = writing.orders.size();
        return *writing.orders.emplace_back(std::make_unique<MemberOrder>(std::move(order)));
    }

    void WriteData(IUnknown* object, const ClassInfo& info) {
        const auto persisted = Query<IPersistStream>(object);
        const auto stream = CreateMemoryStream();
        Bytes data;
        if (!persisted || FAILED(persisted->Save(stream, false)) || FAILED(ReadWholeStream(stream, data))) {
            throw JsonError(std::string(info.Name()) + " cannot be written as JSON");
        }
        m_out.Key("$data");
        m_out.Text(EncodeBase64(data));
    }

    // Classes are looked up for nearly every object, as they alternate; a few recent ones are at hand.
    ClassWriting& WritingOf(const ClassInfo& info) {
        auto& [known, writing] = m_recent[(reinterpret_cast<uintptr_t>(&info) >> 4) % std::size(m_recent)];
        if (known == &info) return *writing;
        writing = &m_classes[known = &info];
        if (!writing->plan) writing->plan = &PlanOf(info);
        return *writing;
    }

    // A list is written as its items when reading them for the property would give the same.
    bool IsBareList(const Object& object, const Property& holder) {
        const ClassInfo& info = object.Class();
        if (!info.isList || !object.Refused().empty()) return false;
        auto& [known, list] = m_holderLists[(reinterpret_cast<uintptr_t>(&holder) >> 3) % std::size(m_holderLists)];
        if (known != &holder) list = FindListClass((known = &holder)->iid);
        if (&info != list) return false;
        const Property* items = WritingOf(info).plan->items;
        return std::ranges::none_of(info.members, [&](const Member& member) {
            return member.property != items && object.FindContent(*member.property);
        });
    }

    void WriteObject(IUnknown* object, const Property* holder) {
        if (!object) return m_out.Null();
        Object* described = Object::From(object);
        // The survey remembers no object that a single reference leads to.
        Occurrence* occurrence = described && described->HasOneReferrer()
                                     ? nullptr
                                     : FindOccurrence(described ? described->AsUnknown() : Identity(object));
        if (occurrence && std::exchange(occurrence->written, true)) return WriteReference(occurrence);

        const bool shared = occurrence && occurrence->shared;
        if (described && holder && !shared && IsBareList(*described, *holder)) {
            const Property& items = *WritingOf(described->Class()).plan->items;
            const Value* value = described->Find(items);
            return value ? WriteValue(*value, items) : WriteValue(Elements(), items);
        }

        const ClassInfo* info = described ? &described->Class() : FindClass(ClassIDOf(object));
        if (!info) throw JsonError("an object of an undeclared class cannot be written as JSON");
        m_out.OpenObject();
        m_out.QuotedKey(kClassKey.Name(), kClassKey.Quoted());
        ClassWriting& writing = WritingOf(*info);
        m_out.QuotedText(writing.plan->name, writing.plan->quotedName);
        if (shared) WriteId(kIdKey, *occurrence);
        described ? WriteMembers(*described, writing) : WriteData(object, *info);
        m_out.Close();
    }

    Sink& m_out;
    std::unordered_map<const ClassInfo*, ClassWriting> m_classes;  // whose places stay where they are
    std::pair<const ClassInfo*, ClassWriting*> m_recent[64]{};
    // What a bare array stands for in a property of a few recent ones, which alternate as much as classes do.
    std::pair<const Property*, const ClassInfo*> m_holderLists[32]{};
    std::unordered_map<IUnknown*, Occurrence> m_objects;
    std::vector<Object*> m_weakTargets;
    int m_lastId = 0;
    IUnknown* m_root = nullptr;
    size_t m_depth = 0;  // in levels
    const uintptr_t m_stackLimit = Nesting::ThreadStackLimit();
};

}  // namespace

JsonNode ToJsonTree(IUnknown* object) {
    JsonTreeBuilder tree;
    Writer<JsonTreeBuilder>(tree).Run(object);
    return tree.TakeRoot();
}

std::string WriteJson(IUnknown* object, JsonLayout layout) {
    JsonPrinter printer(layout);
    Writer<JsonPrinter>(printer).Run(object);
    return printer.TakeText();
}

void WriteJson(IUnknown* object, std::ostream& stream) {
    JsonPrinter printer(JsonLayout::Indented, &stream);
    Writer<JsonPrinter>(printer).Run(object);
    stream << printer.TakeText();
}

}  // namespace model
