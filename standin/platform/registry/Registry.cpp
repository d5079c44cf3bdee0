/*
 * Keeps the registry as one sorted map from full key path to values, with no tree: a parent is an
 * entry of its own, and subkeys are found by their common prefix. Each Reg function holds a
 * LockedRegistry while it reads or changes the map, and each change ends with Save, which writes
 * the whole map. The result of a change therefore also tells whether the file was written.
 */
#include "platform/registry/Registry.h"

#include <map>
#include <mutex>

#include "model/runtime/JsonTree.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Files.h"

namespace {

using model::JsonNode;
using Values = std::map<String, Variant, LessNoCase>;

// An empty path, or one of backslashes alone, names the parent itself.
String FullPath(const HKEY& parent, TextView path) {
    path = Trim(path, u"\\");
    return path.empty() ? parent.path : parent.path + u'\\' + String(path);
}

class Registry {
public:
    // The roots exist before the file is read, so they can be opened even without one. Load comes
    // last because it needs m_file.
    Registry() {
        for (const char16_t* root : {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"})
            m_keys[root];
        if (const char* file = std::getenv("MAPWEAVE_REGISTRY")) m_file = FromUtf8(file);
        Load();
    }

    Values* Find(TextView path) {
        const auto found = m_keys.find(path);
        return found == m_keys.end() ? nullptr : &found->second;
    }

    // For A\B\C this makes A, then A\B, then the whole path. Keys that exist keep their values,
    // and the reference stays good while others are added, as map entries do not move.
    Values& Make(const String& path) {
        for (size_t end = 0; (end = path.find(u'\\', end + 1)) != String::npos;) m_keys[path.substr(0, end)];
        return m_keys[path];
    }

    void Remove(const String& path) { m_keys.erase(path); }

    // The backslash in the prefix keeps Soft from matching Software. Sorting puts all keys below
    // the path together; deeper ones are skipped without being counted. With A\B, A\B\C and A\D,
    // index 1 under A gives D.
    std::optional<String> Subkey(const String& path, size_t index) const {
        const String prefix = path + u'\\';
        for (auto key = m_keys.lower_bound(prefix);
             key != m_keys.end() && StartsWithNoCase(key->first, prefix); ++key) {
            const String name = key->first.substr(prefix.size());
            if (!Contains(name, u"\\") && index-- == 0) return name;
        }
        return std::nullopt;
    }

    // Without a file the registry lives in memory alone, and that counts as saved.
    bool Save() const {
        if (m_file.empty()) return true;
        if (m_damaged) return false;
        JsonNode keys = JsonNode::Object();
        for (const auto& [path, values] : m_keys) {
            JsonNode entries = JsonNode::Object();
            for (const auto& [name, value] : values) {
                const auto text = value.AsText();
                entries.Add(ToUtf8(name),
                            text ? JsonNode::Text(ToUtf8(*text)) : JsonNode::Integer(value.integer));
            }
            keys.Add(ToUtf8(path), std::move(entries));
        }
        return SUCCEEDED(ReplaceFile(m_file, AsBytes(PrintJson(keys, model::JsonLayout::Indented))));
    }

    std::mutex lock;

private:
    void Load() {
        Bytes content;
        if (m_file.empty() || FAILED(ReadFile(m_file, content))) return;
        try {
            // The whole text is parsed before any key is made, so malformed JSON leaves just the
            // roots.
            const JsonNode keys = model::ParseJson(AsChars(content));
            for (const JsonNode& key : keys.items) {
                Values& values = Make(FromUtf8(key.key));
                for (const JsonNode& entry : key.items) {
                    const bool text = entry.type == JsonNode::Type::Text;
                    values[FromUtf8(entry.key)] =
                        text ? Variant(FromUtf8(entry.text)) : Variant(int32_t(entry.integer));
                }
            }
        } catch (const model::JsonError& error) {
            // For the host to report, as it does the library's own messages; the run goes on.
            MappingErrorUtil::SetErrorMsg(MappingErrorUtil::kConversionNote,
                                          FromUtf8(error.what()) + u"; the default settings apply", m_file);
            m_damaged = true;
        }
    }

    std::map<String, Values, LessNoCase> m_keys;
    String m_file;
    bool m_damaged = false;  // the file is then never overwritten
};

// The one registry, locked for as long as this object lives.
class LockedRegistry {
public:
    Registry* operator->() const { return &Instance(); }

private:
    static Registry& Instance() {
        static Registry registry;
        return registry;
    }

    // Taking the lock also builds the registry at first use, since the mutex is a member of it.
    const std::scoped_lock<std::mutex> m_lock{Instance().lock};
};

}  // namespace

std::optional<HKEY> RegOpenKeyExW(const HKEY& parent, TextView path) {
    const HKEY key{FullPath(parent, path)};
    // The temporary holds the lock until the end of the full expression, so the lookup is covered.
    return LockedRegistry()->Find(key.path) ? std::optional(key) : std::nullopt;
}

std::optional<HKEY> RegCreateKeyExW(const HKEY& parent, TextView path) {
    const LockedRegistry registry;
    const HKEY key{FullPath(parent, path)};
    registry->Make(key.path);
    return registry->Save() ? std::optional(key) : std::nullopt;
}

std::optional<String> RegEnumKeyExW(const HKEY& key, size_t index) {
    return LockedRegistry()->Subkey(key.path, index);
}

bool RegDeleteKeyW(const HKEY& parent, TextView path) {
    const LockedRegistry registry;
    const String full = FullPath(parent, path);
    // A key with subkeys is kept, so that no key is left without its parent.
    if (!registry->Find(full) || registry->Subkey(full, 0)) return false;
    registry->Remove(full);
    return registry->Save();
}

Variant RegQueryValueExW(const HKEY& key, TextView name) {
    const LockedRegistry registry;
    const Values* values = registry->Find(key.path);
    // Returns a copy, made while the lock is held; a missing key and a missing value look the
    // same.
    return values && values->contains(name) ? values->find(name)->second : Variant();
}

bool RegSetValueExW(const HKEY& key, TextView name, const Variant& value) {
    const LockedRegistry registry;
    Values* values = registry->Find(key.path);
    // The key must exist already. Other types are refused because Save writes only texts and
    // integers.
    if (!values || (value.vt != VT_BSTR && value.vt != VT_I4)) return false;
    (*values)[String(name)] = value;
    return registry->Save();
}

bool RegDeleteValueW(const HKEY& key, TextView name) {
    const LockedRegistry registry;
    Values* values = registry->Find(key.path);
    // When nothing was erased, the file is not written and the result is false.
    return values && values->erase(String(name)) > 0 && registry->Save();
}

HRESULT ProgIDFromCLSID(const CLSID& classID, String& progID) {
    const auto key = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\" + GuidText(classID) + u"\\ProgID");
    // The ProgID is the default value of its key. If it is missing or not a text, progID stays
    // unchanged.
    const auto text = key ? RegQueryValueExW(*key, u"").AsText() : std::nullopt;
    if (!text) return REGDB_E_CLASSNOTREG;
    progID = *text;
    return S_OK;
}
