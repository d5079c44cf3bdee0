"""Reads *.model files into declarations, and checks them against each other."""
import re
import uuid
from dataclasses import dataclass, field

# Interfaces that standin/com declares by hand; the model may use them as types.
COM_INTERFACES = {
    "IUnknown": ("com/Unknown.h", "00000000-0000-0000-C000-000000000046"),
    "IStream": ("com/Stream.h", "0000000C-0000-0000-C000-000000000046"),
    "IPersistStream": ("com/Persistence.h", "00000109-0000-0000-C000-000000000046"),
    "IClone": ("com/Persistence.h", "9BFF8AEB-E415-11D0-943C-080009EEBECB"),
}
INTEGERS = {"byte": "uint8_t", "short": "int16_t", "long": "int32_t", "ulong": "uint32_t", "int64": "int64_t"}
REALS = {"float": "float", "double": "double"}
PACKED = {"bytes": "uint8_t", "longs": "int32_t", "doubles": "double"}
PLAIN_TYPES = {*INTEGERS, *REALS, *PACKED, "flag", "text", "guid", "variant", "dictionary"}

# Seeds the GUID of a declaration that gives none. Changing it changes those GUIDs.
GUID_SEED = uuid.UUID("7d1f3c0e-5b8a-4c46-9a53-2e6f0b9d4a17")

GUID = r"\{(?P<guid>[0-9A-Fa-f]{8}(?:-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12})\}"
HEADING = re.compile(
    rf"(?P<kind>interface|list|abstract class|class|coclass|id|enum|record)\s+(?P<name>\w+)\s*(?:{GUID})?"
    r"\s*(?::\s*(?P<rest>.*)|of\s+(?P<element>\w+))?"
)
PROPERTY = re.compile(
    r"(?:(?P<mode>weak|computed)\s+)?(?P<type>\w+)(?P<indexed>\[\])?\s+(?P<name>\w+)(?:\((?P<item>\w+)\))?"
    r"\s*(?:@(?P<slot>\d+)(?:,\d+)?)?\s*(?:same\s+(?P<same>\w+\.\w+)|=\s*(?P<initial>.+))?"
)
OPERATION = re.compile(r"op\s+(?P<name>\w+)\((?P<parameters>.*)\)\s*(?:@(?P<slot>\d+))?")
PARAMETER = re.compile(r"(?P<out>out\s+)?(?P<type>\w+)\s+(?P<name>\w+)")
INITIALISER = re.compile(r"(?P<key>[\w.]+)\s*=\s*(?P<value>.+)")
ENUMERATOR = re.compile(r"(?P<name>\w+)\s*=\s*(?P<value>-?(?:0x[0-9A-Fa-f]+|\d+))")
COMMENT = re.compile(r'((?:[^#"]|"(?:[^"\\]|\\.)*")*)(?:#.*)?')


class ModelError(Exception):
    pass


@dataclass(eq=False)
class Property:
    place: str
    owner: "Declaration"
    name: str
    type: str
    slot: int = None
    mode: str = None  # "weak", "computed" or nothing
    indexed: bool = False
    item: str = ""  # what one element of an indexed property is called
    same: str = None
    initial: str = None


@dataclass(eq=False)
class Parameter:
    name: str
    type: str
    out: bool


@dataclass(eq=False)
class Operation:
    place: str
    name: str
    parameters: list
    slot: int = None


@dataclass(eq=False)
class Declaration:
    place: str
    topic: str
    kind: str
    name: str
    guid: str
    names: list = field(default_factory=list)  # bases, enumerators or the fields of a record
    members: list = field(default_factory=list)
    initialisers: list = field(default_factory=list)  # (place, key, value)

    @property
    def is_interface(self):
        return self.kind in ("interface", "list")

    @property
    def properties(self):
        return [member for member in self.members if isinstance(member, Property)]


def parse(pattern, text, place, expected):
    match = pattern.fullmatch(text.strip())
    if not match:
        raise ModelError(f"{place}: expected {expected}, found '{text.strip()}'")
    return match


def split_list(text):
    return [part.strip() for part in (text or "").split(",") if part.strip()]


def type_name(name):
    return "IUnknown" if name == "object" else name


def read_heading(line, place, topic):
    match = parse(HEADING, line, place, "a declaration")
    guid = (match["guid"] or str(uuid.uuid5(GUID_SEED, match["name"]))).upper()
    declaration = Declaration(place, topic, match["kind"], match["name"], guid, split_list(match["rest"]))
    if (declaration.kind == "list") != bool(match["element"]):
        raise ModelError(f"{place}: a list, and only a list, is declared 'of' an element type")
    if match["element"]:
        declaration.members.append(Property(place, declaration, "Items", type_name(match["element"]), indexed=True))
    return declaration


def read_member(line, place, interface):
    if line.startswith("op "):
        match = parse(OPERATION, line, place, "'op Name(type name, out type name)'")
        parameters = [parse(PARAMETER, text, place, "'[out] type name'") for text in split_list(match["parameters"])]
        parameters = [Parameter(p["name"], type_name(p["type"]), bool(p["out"])) for p in parameters]
        return Operation(place, match["name"], parameters, match["slot"] and int(match["slot"]))

    match = parse(PROPERTY, line, place, "'type Name @slot = initial'")
    member = Property(place, interface, match["name"], type_name(match["type"]), match["slot"] and int(match["slot"]))
    member.mode, member.same, member.initial = match["mode"], match["same"], match["initial"]
    if match["indexed"]:
        member.indexed = True
        member.item = match["item"] or re.sub(r"(?<=ss)es$|(?<!s)s$", "", re.sub(r"ies$", "ys", member.name))
        if member.item == member.name:
            raise ModelError(f"{place}: name one element too, as in 'Children(Child)'")
    return member


def read_body_line(line, place, declaration):
    if declaration.is_interface:
        declaration.members.append(read_member(line, place, declaration))
    elif line.startswith(":") or declaration.kind in ("enum", "record"):
        declaration.names += split_list(line.lstrip(":"))
    else:
        match = parse(INITIALISER, line, place, "': IMore' or 'Member = value'")
        declaration.initialisers.append((place, match["key"], match["value"]))


class Model:
    def __init__(self, root):
        self.topics = {}
        self.by_name = {}
        self.universal = Declaration("", "", "abstract class", "every class", "")
        for name, (header, guid) in COM_INTERFACES.items():
            self.by_name[name] = Declaration(header, None, "interface", name, guid)
        self._by_guid = {declaration.guid: declaration for declaration in self.by_name.values()}

        self._errors = []
        for path in sorted(root.rglob("*.model")):
            self._read(path, path.relative_to(root).with_suffix("").as_posix())
        for check in (self._check_names, self._check_descent, self._check_members):
            for declaration in [self.universal, *self.by_name.values()] if not self._errors else []:
                self._collect(check, declaration)
        if self._errors:
            raise ModelError("\n".join(self._errors))

    def base(self, interface):
        return self.by_name[interface.names[0]] if interface.names else None

    def lineage(self, declaration):
        """The declaration and all that it lists, directly or not, each after those that it lists itself."""
        found = [ancestor for name in declaration.names for ancestor in self.lineage(self.by_name[name])]
        return list(dict.fromkeys(found + [declaration]))

    def interfaces_of(self, klass):
        return [found for found in self.lineage(klass) + self.lineage(self.universal) if found.is_interface]

    def storage(self, member):
        """The property that holds the member's value: itself, unless it is the 'same' as another."""
        if not member.same:
            return member
        owner, name = member.same.split(".")
        interface = self.find(owner, member.place)
        for target in (p for ancestor in self.lineage(interface) for p in ancestor.properties if p.name == name):
            shapes = {(p.type, p.indexed, p.mode) for p in (target, member)}
            if len(shapes) > 1 or target.same:
                raise ModelError(f"{member.place}: {member.same} at {target.place} is not a stored member of this type")
            return target
        raise ModelError(f"{member.place}: {owner} has no member {name}")

    def keys_of(self, klass):
        """What the class stores, by JSON key. Of two members with one name, the later is 'IOwner.Name'."""
        stored = (self.storage(p) for i in self.interfaces_of(klass) for p in i.properties if p.mode != "computed")
        keys = {}
        for member in dict.fromkeys(stored):
            keys[f"{member.owner.name}.{member.name}" if member.name in keys else member.name] = member
        return keys

    def initial_values(self, klass):
        """(property, place, value) for the class and its abstract classes; the later of two holds."""
        keys = self.keys_of(klass)
        keys |= {f"{member.owner.name}.{member.name}": member for member in keys.values()}
        values = {}
        for place, key, value in (entry for found in self.lineage(klass) for entry in found.initialisers):
            if key not in keys:
                raise ModelError(f"{place}: {klass.name} stores no member {key}")
            values[keys[key]] = (keys[key], place, value)
        return list(values.values())

    def find(self, name, place):
        if name not in self.by_name:
            raise ModelError(f"{place}: {name} is not declared")
        return self.by_name[name]

    def _collect(self, step, *arguments):
        try:
            return step(*arguments)
        except ModelError as error:
            self._errors.append(str(error))

    def _read(self, path, topic):
        self.topics[topic] = []
        current = None
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            place = f"{path}:{number}"
            line = COMMENT.match(text)[1].rstrip()
            if line.startswith("every class"):
                self.universal.names += split_list(line.partition(":")[2])
                self.universal.place = place
            elif line[:1].strip():
                current = self._collect(self._declare, line, place, topic)
            elif line and current:
                self._collect(read_body_line, line.strip(), place, current)

    def _declare(self, line, place, topic):
        declaration = read_heading(line, place, topic)
        for index, key in ((self._by_guid, declaration.guid), (self.by_name, declaration.name)):
            earlier = index.setdefault(key, declaration)
            if earlier is not declaration:
                raise ModelError(f"{place}: {key} is already declared at {earlier.place} ({earlier.name})")
        self.topics[topic].append(declaration)
        return declaration

    def _check_names(self, declaration):
        if declaration.kind in ("enum", "record"):
            for text in declaration.names if declaration.kind == "enum" else []:
                parse(ENUMERATOR, text, declaration.place, "'Name = number'")
            return
        for listed in (self.find(name, declaration.place) for name in declaration.names):
            mixed_in = listed.kind == "abstract class" and not declaration.is_interface
            if not mixed_in and not (listed.is_interface and (listed.topic or declaration.kind == "coclass")):
                raise ModelError(f"{declaration.place}: {listed.name} cannot be listed here")
        if declaration.is_interface and len(declaration.names) > 1:
            raise ModelError(f"{declaration.place}: an interface has at most one base")
        for member in declaration.members:
            for name in {typed.type for typed in getattr(member, "parameters", [member])} - PLAIN_TYPES:
                if self.find(name, member.place).kind not in ("interface", "list", "enum", "record"):
                    raise ModelError(f"{member.place}: {name} is not a type")

    def _check_descent(self, declaration):
        try:
            if declaration.kind not in ("enum", "record"):
                self.lineage(declaration)
        except RecursionError:
            raise ModelError(f"{declaration.place}: {declaration.name} derives from itself") from None

    def _check_members(self, declaration):
        if not declaration.is_interface:
            return
        seen = {}
        for member in (member for ancestor in self.lineage(declaration) for member in ancestor.members):
            keys = [member.name, getattr(member, "item", ""), member.slot and f"slot {member.slot}"]
            for key in filter(None, keys):
                earlier = seen.setdefault(key, member)
                if earlier is not member and member in declaration.members:
                    raise ModelError(f"{member.place}: {key} is already taken at {earlier.place} ({earlier.name})")
