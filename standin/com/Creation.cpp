#include "com/Creation.h"

#include <array>
#include <atomic>
#include <bit>
#include <unordered_map>
#include <vector>

#include "com/ClassRegistry.h"

namespace {

// Every object made looks its class up here; GUID's own comparison goes field by field, this one by two
// words.
struct SameClassID {
    bool operator()(const CLSID& a, const CLSID& b) const {
        const auto first = std::bit_cast<std::array<uint64_t, 2>>(a);
        const auto second = std::bit_cast<std::array<uint64_t, 2>>(b);
        return ((first[0] ^ second[0]) | (first[1] ^ second[1])) == 0;
    }
};

// What the finders answered lately on this thread, with the registrations as they were then: the objects of a
// library's classes are made by the hundred thousand, of few classes, and looking past the registrations and
// asking a finder took longer than making one.
struct FoundMaker {
    CLSID classID{};
    uint64_t registrations = 0;  // 0 in an empty place
    ObjectMaker maker;
};

FoundMaker& FoundPlace(const CLSID& classID) {
    static thread_local std::array<FoundMaker, 32> found;
    const auto halves = std::bit_cast<std::array<uint64_t, 2>>(classID);
    return found[((halves[0] ^ halves[1]) * 0x9E3779B97F4A7C15u >> 32) % found.size()];
}

struct Classes {
    std::vector<const ClassOverride*> overrides;
    std::unordered_map<CLSID, ObjectMaker, GuidHash, SameClassID> registered;
    std::vector<ClassFinder> finders;
    std::vector<ClassObjectGetter> servers;
    // Counts every registration and finder added, from 1, so that an answer of a finder found before one of
    // them is asked again.
    std::atomic<uint64_t> registrations = 1;

    // The registrations of a place whose maker runs: it is neither found nor taken until it is given back.
    static constexpr uint64_t kRunning = UINT64_MAX;

    // `now` is what registrations held as the lookup began, and `found` holds what a finder gives. A maker
    // kept on this thread runs where it is kept, its place marked as running, as the maker may make objects of
    // other classes, or of its own, that would take the place; those take their makers from the finders each
    // time, and `lent` is the place, which Return marks as kept again. Lent out of its place instead, each
    // object made cost two swaps of the maker more; copied, two calls.
    const ObjectMaker* FindMaker(const CLSID& classID, uint64_t now, ObjectMaker& found, FoundMaker*& lent) const {
        for (auto latest = overrides.rbegin(); latest != overrides.rend(); ++latest) {
            if (SameClassID()((*latest)->classID, classID)) return &(*latest)->maker;
        }
        FoundMaker& place = FoundPlace(classID);
        if (place.registrations == now && SameClassID()(place.classID, classID)) {
            place.registrations = kRunning;
            lent = &place;
            return &place.maker;
        }
        if (const auto registration = registered.find(classID); registration != registered.end())
            return &registration->second;
        for (const ClassFinder finder : finders) {
            if ((found = finder(classID))) {
                if (place.registrations != kRunning) place = {classID, now, found};
                return &found;
            }
        }
        return nullptr;
    }

    static void Return(FoundMaker& place, uint64_t now) { place.registrations = now; }
};

// Inline, as every object made looks its class up here.
[[gnu::always_inline]] inline Classes& KnownClasses() {
    static Classes classes;
    return classes;
}

}  // namespace

void RegisterClass(const CLSID& classID, ObjectMaker maker) {
    KnownClasses().registered[classID] = std::move(maker);
    ++KnownClasses().registrations;
}

void AddClassFinder(ClassFinder finder) {
    KnownClasses().finders.push_back(finder);
    ++KnownClasses().registrations;
}

ClassOverride::ClassOverride(const CLSID& classID, ObjectMaker maker)
    : classID(classID), maker(std::move(maker)) {
    KnownClasses().overrides.push_back(this);
}

ClassOverride::~ClassOverride() {
    std::erase(KnownClasses().overrides, this);
}

void AddServer(ClassObjectGetter server) {
    KnownClasses().servers.push_back(server);
}

void RemoveServer(ClassObjectGetter server) {
    std::erase(KnownClasses().servers, server);
}

HRESULT QoCreateInstance(const CLSID& classID, IUnknown* outer, uint32_t, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;

    Classes& classes = KnownClasses();
    const uint64_t now = classes.registrations.load(std::memory_order_acquire);
    ObjectMaker found;
    FoundMaker* lent = nullptr;
    if (const ObjectMaker* maker = classes.FindMaker(classID, now, found, lent)) {
        const HRESULT result = outer ? CLASS_E_NOAGGREGATION : Guarded([&] {
            const Ref<IUnknown> object = *maker ? (*maker)() : nullptr;
            return object ? object->QueryInterface(iid, out) : CLASS_E_CLASSNOTAVAILABLE;
        });
        if (lent) Classes::Return(*lent, now);
        return result;
    }
    for (const ClassObjectGetter server : classes.servers) {
        Ref<IClassFactory> factory;
        if (SUCCEEDED(server(classID, IClassFactory::kIID, factory.PutVoid()))) {
            return factory->CreateInstance(outer, iid, out);
        }
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT OleRun(IUnknown* object) {
    return object ? S_OK : E_INVALIDARG;
}

Ref<IUnknown> CreateRunning(const CLSID& classID) {
    Ref<IUnknown> object;
    if (FAILED(QoCreateInstance(classID, nullptr, CLSCTX_ALL, IUnknown::kIID, object.PutVoid())))
        return nullptr;
    return SUCCEEDED(OleRun(object)) ? object : nullptr;
}
