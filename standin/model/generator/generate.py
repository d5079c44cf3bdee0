#!/usr/bin/env python3
"""Turns the model's declarations into C++.

usage: generate.py MODEL_FOLDER [OUTPUT_FOLDER]     without an output folder it only checks

For each topic it writes TOPIC.h (interfaces, enumerations, class IDs), TOPIC.stored.h (the stored
implementations, for hand-written behaviour to derive from) and TOPIC.cpp; and classes.cpp for all of them:
the descriptions of every class, interface and property, in arrays that hold no pointers.
"""
import graphlib
import json
import re
import struct
import sys
from pathlib import Path

from declarations import COM_INTERFACES, ENUMERATOR, PLAIN_TYPES, Model, ModelError, Operation
from signatures import cpp_type, functions_of, property_functions


def guid_value(guid):
    digits = guid.replace("-", "")
    tail = ", ".join(f"0x{digits[i:i + 2]}" for i in range(16, 32, 2))
    return f"{{0x{digits[:8]}, 0x{digits[8:12]}, 0x{digits[12:16]}, {{{tail}}}}}"


def guid_bytes(guid):
    """The GUID as it lies in memory, by which the lookups order identities."""
    digits = guid.replace("-", "")
    return struct.pack("<IHH", int(digits[:8], 16), int(digits[8:12], 16), int(digits[12:16], 16)) + \
        bytes.fromhex(digits[16:])


IDENTITY_EMPTY = 0xFFFF
MOST_INTERFACES_OF_A_CLASS = 126


def identity_hash(memory):
    """The hash of a GUID as it lies in memory, as the class lookup reckons it: a few bits of both halves."""
    first, second = struct.unpack("<QQ", memory)
    return ((first ^ second) * 0x9E3779B97F4A7C15 % 2**64) >> 32


def identity_slots(identities):
    """The places of the classes by identity in open addressing, at most half full and a power of two long, so
    that a lookup by identity probes from its hash on. The first of two alike is the one found."""
    size = 1 << (2 * len(identities)).bit_length()
    slots, taken = [IDENTITY_EMPTY] * size, set()
    for place in sorted(range(len(identities)), key=lambda i: identities[i]):
        if identities[place] in taken:
            continue
        taken.add(identities[place])
        slot = identity_hash(identities[place]) & (size - 1)
        while slots[slot] != IDENTITY_EMPTY:
            slot = (slot + 1) & (size - 1)
        slots[slot] = place
    return slots


def includes(declarations, own_topic, suffix=".h"):
    headers = {f"model/{d.topic}{suffix}" if d.topic else COM_INTERFACES[d.name][0] for d in declarations}
    return [f'#include "{header}"' for header in sorted(headers - {f"model/{own_topic}{suffix}"})]


class Generator:
    def __init__(self, model):
        self.model = model
        interfaces = [d for d in model.by_name.values() if d.is_interface]
        self.functions = {interface: list(functions_of(model, interface)) for interface in interfaces}
        self.classes = [d for d in model.by_name.values() if d.kind == "class"]
        self.answering = {}
        for klass in self.classes:
            answered = model.interfaces_of(klass)
            # An object's part of an interface is keyed by its place among the class's, in 7 bits beside the rare
            # things' key.
            if len(answered) > MOST_INTERFACES_OF_A_CLASS:
                raise ModelError(f"{klass.place}: {klass.name} answers {len(answered)} interfaces, more than an "
                                 f"object can hold parts for ({MOST_INTERFACES_OF_A_CLASS})")
            for interface in answered:
                self.answering.setdefault(interface.name, []).append(klass)
        # Places in the generated arrays, which the records and the stored parts refer to. The properties are in
        # an array for each topic, so that a topic's files name places in its own alone.
        self.interfaces = [i for i in self.functions if i.topic]
        self.interface_places = {interface.name: place for place, interface in enumerate(self.interfaces)}
        self.stored = {topic: [] for topic in model.topics}
        for interface in self.interfaces:
            self.stored[interface.topic] += (p for p in interface.properties if p.mode != "computed" and not p.same)
        self.topic_places = {topic: place for place, topic in enumerate(self.stored)}
        self.property_places = {
            self.property_key(member): place for stored in self.stored.values() for place, member in enumerate(stored)
        }
        arrays = {}
        for topic in self.stored:
            if arrays.setdefault(self.topic_array(topic), topic) != topic:
                raise ModelError(f"the topics {arrays[self.topic_array(topic)]} and {topic} have one array's name")
        most = max([len(self.interfaces), len(self.stored), *(len(stored) for stored in self.stored.values())])
        if most > 0xFFFF:
            raise ModelError(f"{most} interfaces, topics or properties of a topic are more than the records' places "
                             "can count")
        # Each stored property is also numbered among all of them, in the order of the topics' arrays: an
        # object's entry names its property by that number, in 15 bits.
        self.first_of_topic, count = {}, 0
        for topic, stored in self.stored.items():
            self.first_of_topic[topic] = count
            count += len(stored)
        if count > 0x7FFF:
            raise ModelError(f"{count} stored properties are more than an entry's number of its property can count")
        self.names = Names()
        self.texts = Texts()

    def files(self):
        self.check_topic_order()
        for topic, declarations in self.model.topics.items():
            own = (a for d in declarations if d.is_interface for a in self.model.lineage(d) if a.topic == topic)
            interfaces = list(dict.fromkeys(own))
            yield f"{topic}.h", self.header(topic, declarations, interfaces)
            yield f"{topic}.stored.h", self.stored_header(topic, interfaces)
            yield f"{topic}.cpp", self.source(topic, interfaces)
        yield "classes.cpp", self.class_source()

    def check_topic_order(self):
        needs = {
            topic: {d.topic for d in self.complete_types([i for i in declarations if i.is_interface])} - {topic}
            for topic, declarations in self.model.topics.items()
        }
        try:
            graphlib.TopologicalSorter(needs).prepare()
        except graphlib.CycleError as cycle:
            raise ModelError(f"bases and records lead round in a circle: {' -> '.join(cycle.args[1])}") from None

    def member_types(self, interfaces):
        typed = (t for i in interfaces for m in i.members for t in (m.parameters if isinstance(m, Operation) else [m]))
        return [self.model.by_name[name] for name in sorted({t.type for t in typed} - PLAIN_TYPES)]

    def complete_types(self, interfaces):
        """What a header must include; for the other types it mentions, a forward declaration is enough."""
        bases = [self.model.base(interface) for interface in interfaces if interface.names]
        return bases + [d for d in self.member_types(interfaces) if d.kind == "record"]

    def main_interface(self, klass):
        if not klass.names:
            return self.model.by_name["IUnknown"]
        first = self.model.by_name[klass.names[0]]
        return first if first.is_interface else self.main_interface(first)

    def header(self, topic, declarations, interfaces):
        yield from ["#pragma once", '#include "model/runtime/Types.h"']
        yield from includes(self.complete_types(interfaces), topic)
        classes = [d for d in declarations if d.kind in ("class", "coclass")]
        for used in dict.fromkeys(self.member_types(interfaces) + [self.main_interface(c) for c in classes]):
            yield f"enum class {used.name} : int32_t;" if used.kind == "enum" else f"struct {used.name};"

        for d in declarations:
            if d.kind == "enum":
                yield f"enum class {d.name} : int32_t {{ {', '.join(d.names)} }};"
            elif d.kind == "record":
                fields = " ".join(f"double {name} = 0;" for name in d.names)
                yield f"struct {d.name} {{ {fields} bool operator==(const {d.name}&) const = default; }};"
            elif d.kind == "id":
                yield f"inline constexpr GUID GUID_{d.name} = {guid_value(d.guid)};"
        for d in classes:
            yield f"inline constexpr CLSID CLSID_{d.name} = {guid_value(d.guid)};"
            if d.names:
                members = f"using Interface = {self.main_interface(d).name};"
                yield f"struct {d.name} {{ {members} static constexpr CLSID kClassID = CLSID_{d.name}; }};"

        for interface in interfaces:
            base = interface.names[0] if interface.names else "IUnknown"
            yield f"struct {interface.name} : {base} {{"
            yield f"    using Base = {base};"
            yield f"    static constexpr ::IID kIID = {guid_value(interface.guid)};"
            for function in self.functions[interface]:
                if function.virtual:
                    yield f"    virtual {function.signature()} = 0;"
                elif function.forwarding:
                    yield f"    {function.signature()} {{ return {function.body}; }}"
                else:
                    yield f"    {function.signature()};"
            yield "};"

    def stored_header(self, topic, interfaces):
        yield from ["#pragma once", f'#include "model/{topic}.h"', '#include "model/runtime/Part.h"']
        members = [m for interface in interfaces for m in interface.properties if m.mode != "computed"]
        for topic in dict.fromkeys(self.model.storage(member).owner.topic for member in members):
            array = f"{self.topic_array(topic)}[{len(self.stored[topic])}]"
            yield f"namespace model::topic {{ extern const Property {array}; }}"
        for interface in interfaces:
            yield f"template <> class model::Stored<::{interface.name}> : public ::{interface.name}, public model::Part {{"
            yield "public:"
            yield f"    using Interface = ::{interface.name};"
            yield "    HRESULT QueryInterface(const IID& iid, void** out) final { return OwnerQueryInterface(iid, out); }"
            yield "    uint32_t AddRef() final { return OwnerAddRef(); }"
            yield "    uint32_t Release() final { return OwnerRelease(); }"
            # constexpr, so that the reference is the description's address itself and no pointer is stored.
            for member in (m for m in interface.properties if m.mode != "computed"):
                yield f"    static constexpr const model::Property& k{member.name} = {self.property(member)};"
            for ancestor in self.model.lineage(interface):
                yield from (f"    {f.signature()} override;" for f in self.functions[ancestor] if f.virtual)
            yield "};"

    def source(self, topic, interfaces):
        yield f'#include "model/{topic}.stored.h"'
        yield '#include "model/runtime/Accessors.h"'
        yield from includes([d for d in self.member_types(interfaces) if d.kind != "enum"], topic)
        for interface in interfaces:
            scope = f"model::Stored<::{interface.name}>::"
            yield self.stored_maker(interface)
            for function in self.functions[interface]:
                if function.forwarding:
                    continue
                if not function.virtual:
                    yield f"{function.signature(interface.name + '::')} {{ return {function.body}; }}"
                elif function.body:
                    yield f"{function.signature(scope)} {{ return {function.body}; }}"
                else:
                    yield f"{function.signature(scope, named=False)} {{ return E_NOTIMPL; }}"
            # An inherited member belongs to the part of the interface that declares it, whatever its behaviour.
            for ancestor in self.model.lineage(interface)[:-1]:
                yield from self.inherited(ancestor, scope)

    def inherited(self, ancestor, scope):
        """Where no behaviour answers the ancestor, its stored members are reached without making its part."""
        stored = {}
        for member in ancestor.properties:
            if member.mode == "computed":
                continue
            for function in property_functions(self.model, member):
                array = self.topic_array(self.model.storage(member).owner.topic)
                stored[function.name] = (f"(k{member.name}", f"({self.property(member)}", array)
        for function in (f for f in self.functions[ancestor] if f.virtual):
            forwarded = f"As<::{ancestor.name}>()->{function.call()}"
            if function.name not in stored or not function.body:
                yield f"{function.signature(scope)} {{ return {forwarded}; }}"
                continue
            own, shared, array = stored[function.name]
            yield f"namespace model::topic {{ extern const Property {array}[]; }}"
            body = function.body.replace(own, shared, 1)
            yield (f"{function.signature(scope)} {{ if (auto* base = Behaved<::{ancestor.name}>()) "
                   f"return base->{function.call()}; return {body}; }}")

    @staticmethod
    def stored_maker(interface):
        stored = f"model::Stored<::{interface.name}>"
        return (f"template <> model::Part* model::MakeStored<::{interface.name}>() "
                f"{{ return model::MakePart<{stored}>(); }}")

    @staticmethod
    def property_key(member):
        return f"{member.owner.name}.{member.name}"

    @staticmethod
    def topic_array(topic):
        """The name of the array of the topic's stored properties."""
        return re.sub(r"\W", "_", topic)

    def property_place(self, member):
        """The topic and the place in its array of the property that holds the member's value."""
        storage = self.model.storage(member)
        return storage.owner.topic, self.property_places[self.property_key(storage)]

    def property(self, member):
        topic, place = self.property_place(member)
        return f"model::topic::{self.topic_array(topic)}[{place}]"

    def property_row(self, member):
        topic, place = self.property_place(member)
        return f"{{{self.topic_places[topic]}, {place}}}"

    def describe(self, member, number):
        type = cpp_type(self.model, member.type)
        fields = [f".nameAt = {self.names.place(member.name)}", f".kind = Kind::{type.kind}"]
        if member.indexed:
            fields.append(".indexed = true")
        if member.mode == "weak":
            if type.kind != "Object":
                raise ModelError(f"{member.place}: only an object can be weak")
            fields.append(".weak = true")
        if number:
            fields.append(f".number = {number}")
        if type.kind == "Record":
            fields.append(f".fieldCount = {len(self.model.by_name[member.type].names)}")
        if type.kind == "Object":
            fields += [f".typeNameAt = {self.names.place(member.type)}",
                       f".iid = {guid_value(self.model.by_name[member.type].guid)}"]
        if member.initial:
            fields.append(f".initial = {self.initial(member, member.place, member.initial)}")
        return f"{{{', '.join(fields)}}}"

    def initial(self, member, place, text):
        kind = cpp_type(self.model, member.type).kind
        if not member.indexed and kind == "Object" and re.fullmatch(r"new(\s+\w+)?", text):
            return f"{{.newClassAt = {self.names.place(self.new_class(member, place, text[3:].strip()))}}}"
        if not member.indexed and kind == "Text" and re.fullmatch(r'".*"', text):
            try:
                return f"{{.textAt = {self.texts.place(json.loads(text))}}}"
            except json.JSONDecodeError:
                raise ModelError(f"{place}: {member.name} cannot start as {text}") from None

        constants = {"true": "-1", "false": "0"} if kind == "Flag" else {"nan": "kNaN", "inf": "kInfinity"}
        if member.type not in PLAIN_TYPES and kind == "Long":
            constants = dict(ENUMERATOR.fullmatch(entry).groups() for entry in self.model.by_name[member.type].names)
        numeric = kind in ("Flag", "Byte", "Short", "Long", "ULong", "Int64", "Float", "Double")
        if not member.indexed and numeric and (text in constants or re.fullmatch(r"-?\d[\w.+-]*", text)):
            return f"{{.number = {constants.get(text, text)}}}"
        raise ModelError(f"{place}: {member.name} cannot start as {text}")

    def new_class(self, member, place, name):
        candidates = self.classes if member.type == "IUnknown" else self.answering.get(member.type, [])
        names = [klass.name for klass in candidates if klass.name == name or not name]
        if len(names) != 1:
            raise ModelError(f"{place}: 'new' needs exactly one class that answers {member.type}; found {names[:4]}")
        return names[0]

    def class_source(self):
        yield '#include "model/runtime/Description.h"'
        yield from (f"struct {interface.name};" for interface in self.interfaces)
        yield "namespace model {"
        yield from (f"template <> Part* MakeStored<::{interface.name}>();" for interface in self.interfaces)
        yield "constexpr PartMaker kPartMakers[] = {"
        yield from (f"    MakeStored<::{interface.name}>," for interface in self.interfaces)
        yield "};"
        yield "constexpr InterfaceInfo kInterfaces[] = {"
        for interface in self.interfaces:
            needs_behaviour = any(f.virtual and not f.body for f in self.functions[interface])
            name = self.names.place(interface.name)
            yield f"    {{{name}, {guid_value(interface.guid)}, {json.dumps(needs_behaviour)}}},"
        yield "};"
        yield "namespace topic {"
        for topic, stored in self.stored.items():
            if stored:
                yield f"extern const Property {self.topic_array(topic)}[{len(stored)}];"  # for the topics' own files
                yield f"constexpr Property {self.topic_array(topic)}[{len(stored)}] = {{"
                first = self.first_of_topic[topic]
                yield from (f"    {self.describe(member, first + place)}," for place, member in enumerate(stored))
                yield "};"
        yield "}"
        yield "constexpr const Property* kTopicProperties[] = {"
        for topic, stored in self.stored.items():
            yield f"    topic::{self.topic_array(topic)}," if stored else "    nullptr,"
        yield "};"
        yield "constexpr PropertyPlace kNumberedProperties[] = {"
        for topic, stored in self.stored.items():
            yield from (f"    {{{self.topic_places[topic]}, {place}}}," for place in range(len(stored)))
        yield "};"

        rows, listed = [], []
        tables = {"kAnsweredInterfaces": [], "kMembers": [], "kInitialisers": []}
        for klass in self.classes:
            entries = {
                "kAnsweredInterfaces": [str(self.interface_places[i.name]) for i in self.model.interfaces_of(klass)],
                "kMembers": [
                    f"{{{self.names.place(k)}, {len(k.encode())}, {self.property_row(p)}}}"
                    for k, p in self.model.keys_of(klass).items()
                ],
                "kInitialisers": [
                    f"{{{self.property_row(member)}, {self.initial(member, place, value)}}}"
                    for member, place, value in self.model.initial_values(klass)
                ],
            }
            spans = []
            for table, added in entries.items():
                spans.append(f"{{{len(tables[table])}, {len(added)}}}" if added else "{}")
                tables[table] += added
            is_list = any(interface.kind == "list" for interface in self.model.interfaces_of(klass))
            if is_list:
                listed += [(guid_bytes(i.guid), len(rows), i.guid) for i in self.model.interfaces_of(klass)]
            name = self.names.place(klass.name)
            rows.append(f"{{{name}, {guid_value(klass.guid)}, true, {json.dumps(is_list)}, {', '.join(spans)}}}")
        described = len(rows)
        coclasses = [d for d in self.model.by_name.values() if d.kind == "coclass"]
        rows += [f"{{{self.names.place(d.name)}, {guid_value(d.guid)}}}" for d in coclasses]
        everything = [*self.classes, *coclasses]
        if len(everything) > 0xFFFF:
            raise ModelError(f"{len(everything)} classes are more than the lookups' places can count")

        yield "constexpr uint16_t kAnsweredInterfaces[] = {"
        answered = tables["kAnsweredInterfaces"]
        yield from (f"    {', '.join(answered[start:start + 24])}," for start in range(0, len(answered), 24))
        yield "};"
        for table, type in (("kMembers", "MemberRow"), ("kInitialisers", "InitialiserRow")):
            yield f"constexpr {type} {table}[] = {{"
            yield from (f"    {entry}," for entry in tables[table] or ["{}"])
            yield "};"

        # With the initialised data, not the zeroed: a class's cell is read before it is first written, and a
        # zeroed page that is read and then written is taken twice, first as the shared page of zeros.
        yield f'[[gnu::section(".data")]] ClassCell kClassCells[{max(described, 1)}];'

        yield "constexpr ClassInfo kClasses[] = {"
        yield from (f"    {row}," for row in rows)
        yield "};"
        yield "Table<ClassInfo> DeclaredClasses() { return {kClasses, std::size(kClasses)}; }"

        # Sorted here, so that a lookup searches them and the program builds no index as it starts. A stable
        # sort keeps the first of two alike first, which is the one that a lookup finds.
        def places(key):
            return ", ".join(str(place) for place in sorted(range(len(everything)), key=key))
        yield f"static constexpr uint16_t kByName[] = {{{places(lambda i: everything[i].name.encode())}}};"
        yield f"static constexpr uint16_t kByClassID[] = {{{places(lambda i: guid_bytes(everything[i].guid))}}};"
        lists = sorted(listed, key=lambda entry: entry[0])
        list_rows = ", ".join(f"{{{guid_value(guid)}, {place}}}" for _, place, guid in lists)
        yield f"static constexpr ListClass kLists[] = {{{list_rows}}};"
        yield "ClassOrders DeclaredOrders() {"
        yield "    return {{kByName, std::size(kByName)}, {kByClassID, std::size(kByClassID)}, {kLists, std::size(kLists)}};"
        yield "}"
        slots = identity_slots([guid_bytes(d.guid) for d in everything])
        yield f"static constexpr uint16_t kIdentitySlots[] = {{{', '.join(map(str, slots))}}};"
        yield "Table<uint16_t> DeclaredIdentitySlots() { return {kIdentitySlots, std::size(kIdentitySlots)}; }"

        # Last, once every name above has its place.
        yield "constexpr char kDescribedNames[] ="
        yield from (f"    {literal}" for literal in self.names.literals())
        yield "    ;"
        yield "constexpr char16_t kDescribedTexts[] = {"
        yield from (f"    {line}," for line in self.texts.lines())
        yield "};"
        yield "}"


class Names:
    """One block of names, each ended by a zero and written once; place 0 is the empty name."""

    def __init__(self):
        self.order, self.places, self.size = [], {}, 1

    def place(self, name):
        if name not in self.places:
            self.places[name] = self.size
            self.order.append(name)
            self.size += len(name.encode()) + 1
        return self.places[name]

    def literals(self):
        yield '"\\0"'
        yield from (f'"{name}\\0"' for name in self.order)


class Texts:
    """The texts that properties start as, in UTF-16 code units, each ended by a zero; place 0 is no text."""

    def __init__(self):
        self.units, self.places = [0], {}

    def place(self, text):
        if text not in self.places:
            self.places[text] = len(self.units)
            encoded = text.encode("utf-16-le")
            self.units += [*struct.unpack(f"<{len(encoded) // 2}H", encoded), 0]
        return self.places[text]

    def lines(self):
        for start in range(0, len(self.units), 24):
            yield ", ".join(str(unit) for unit in self.units[start:start + 24])


def write_when_changed(path, text):
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def main(model_folder, output_folder=None):
    try:
        files = {name: "\n".join(lines) + "\n" for name, lines in Generator(Model(Path(model_folder))).files()}
    except ModelError as error:
        sys.exit(str(error))
    for name, text in files.items() if output_folder else []:
        write_when_changed(Path(output_folder, name), text)


if __name__ == "__main__":
    main(*sys.argv[1:])
