"""The C++ form of the model's types, and the functions that one member of an interface becomes."""
from dataclasses import dataclass

from declarations import INTEGERS, PACKED, REALS, ModelError, Operation


@dataclass
class CppType:
    kind: str  # an enumerator of model::Kind
    given: str  # as an argument
    out: str  # what an out parameter points to
    value: str  # what a short accessor returns


def cpp_type(model, name):
    """Names are qualified because a member may well be called String, Variant or Bytes."""
    if name in INTEGERS or name in REALS:
        number = (INTEGERS | REALS)[name]
        return CppType(name.capitalize().replace("Ul", "UL"), number, number, number)
    if name in PACKED:
        vector = f"std::vector<{PACKED[name]}>"
        return CppType(name.capitalize(), f"std::span<const {PACKED[name]}>", vector, vector)
    fixed = {
        "flag": CppType("Flag", "::FlagValue", "VARIANT_BOOL", "bool"),
        "text": CppType("Text", "::TextView", "BSTR", "::String"),
        "guid": CppType("Guid", "const ::GUID&", "::GUID", "::GUID"),
        "variant": CppType("Variant", "const VARIANT&", "VARIANT", "::Variant"),
        "dictionary": CppType("Dictionary", "const ::Dictionary&", "::Dictionary", "::Dictionary"),
    }
    if name in fixed:
        return fixed[name]
    kind = model.by_name[name].kind
    if kind == "enum":
        return CppType("Long", f"::{name}", f"::{name}", f"::{name}")
    if kind == "record":
        return CppType("Record", f"const ::{name}&", f"::{name}", f"::{name}")
    return CppType("Object", f"::{name}*", f"::{name}*", f"::Ref<::{name}>")


@dataclass
class Function:
    name: str
    parameters: list  # (type, name)
    body: str  # an expression; for a virtual function, that of its stored implementation
    result: str = "HRESULT"
    virtual: bool = True
    # Defined in the interface itself: a call forwarded as it is, which would otherwise cost the model library an
    # exported symbol for each, thousands that every start looks through.
    forwarding: bool = False

    def signature(self, scope="", named=True):
        parameters = ", ".join(f"{type} {name}" if named else type for type, name in self.parameters)
        # With the result in front, "Result ::Scope::Name" would read as one qualified name.
        return f"auto {scope}{self.name}({parameters}) -> {self.result}"

    def call(self):
        return f"{self.name}({', '.join(name for _, name in self.parameters)})"


def short_getter(name, parameters, type, call):
    """`call` has `result_` where the out parameter goes."""
    body = f"model::Fetch<{type.value}>([&]({type.out}* result_) {{ return {call}; }})"
    return Function(name, parameters, body, type.value, virtual=False)


def operation_functions(model, operation):
    def declared(parameter):
        type = cpp_type(model, parameter.type)
        return (f"{type.out}*" if parameter.out else type.given, parameter.name)

    yield Function(operation.name, [declared(p) for p in operation.parameters], None)
    outs = [p for p in operation.parameters if p.out]
    if len(outs) == 1:
        arguments = ", ".join("result_" if p.out else p.name for p in operation.parameters)
        given = [declared(p) for p in operation.parameters if not p.out]
        yield short_getter(operation.name, given, cpp_type(model, outs[0].type), f"{operation.name}({arguments})")


def property_functions(model, member):
    type, name = cpp_type(model, member.type), member.name
    value, out = (type.given, "value"), (f"{type.out}*", "out")

    def stored(call):
        return None if member.mode == "computed" else "Part::" + call.format(f"k{name}")

    if not member.indexed:
        yield Function(f"get_{name}", [out], stored("ReadMember({}, out)"))
        yield Function(f"put_{name}", [value], stored("WriteMember({}, value)"))
        yield short_getter(name, [], type, f"get_{name}(result_)")
        yield Function(f"Set{name}", [value], f"put_{name}(value)", virtual=False, forwarding=True)
        return

    # The one member of a list has no element name, which leaves Count, Item, Add, Insert and Remove.
    noun, item, index = member.item, member.item or "Item", ("int32_t", "index")
    yield Function(f"get_{noun}Count", [("int32_t*", "out")], stored("CountElements({}, out)"))
    yield Function(f"get_{item}", [index, out], stored("ReadElement({}, index, out)"))
    yield Function(f"put_{item}", [index, value], stored("WriteElement({}, index, value)"))
    yield Function(f"Insert{noun}", [index, value], stored("InsertElement({}, index, value)"))
    yield Function(f"Remove{noun}", [index], stored("RemoveElement({}, index)"))
    yield Function(f"RemoveAll{name if noun else ''}", [], stored("RemoveElements({})"))
    yield short_getter(f"{noun}Count", [], cpp_type(model, "long"), f"get_{noun}Count(result_)")
    yield short_getter(item, [index], type, f"get_{item}(index, result_)")
    yield Function(f"Set{item}", [index, value], f"put_{item}(index, value)", virtual=False, forwarding=True)
    yield Function(f"Add{noun}", [value], f"Insert{noun}(-1, value)", virtual=False, forwarding=True)
    every = f"model::FetchAll<{type.value}>({noun}Count(), [&](int32_t index) {{ return {item}(index); }})"
    yield Function(name, [], every, f"std::vector<{type.value}>", virtual=False)


def functions_of(model, interface):
    seen = {}
    for member in interface.members:
        make = operation_functions if isinstance(member, Operation) else property_functions
        for function in make(model, member):
            earlier = seen.setdefault((function.name, len(function.parameters)), member)
            if earlier is not member:
                raise ModelError(f"{member.place}: {function.name} also comes from {earlier.place}")
            yield function
