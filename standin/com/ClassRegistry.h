#pragma once

#include <functional>

#include "com/ComObject.h"
#include "com/Creation.h"

// Makes one object of a class; null when it cannot.
using ObjectMaker = std::function<Ref<IUnknown>()>;

// For the life of the process. Classes are registered by static initialisers, before any thread runs.
void RegisterClass(const CLSID& classID, ObjectMaker maker);

// The maker of a class that no registration names, or an empty one where the finder does not know the class.
// A finder stands for a library's many classes, so that a program's start does not register them one by one;
// registrations come first, and finders are asked in the order they were added. What a finder answered for a
// class is kept, and asked for again only once a class or a finder has been registered since: a finder gives
// the same answer for a class however often it is asked.
using ClassFinder = ObjectMaker (*)(const CLSID& classID);
void AddClassFinder(ClassFinder finder);

// At namespace scope, makes the hand-written ComObject T the implementation of a `coclass` of the model:
//     const ClassRegistration<XmlWriterObject, XMLWriter> kRegistration;
template <class T, class Class>
struct ClassRegistration {
    ClassRegistration() {
        RegisterClass(Class::kClassID, [] { return Query<IUnknown>(MakeObject<T>()); });
    }
};

// While it lives, objects of the class come from `maker`; without a maker their creation fails.
class ClassOverride {
public:
    explicit ClassOverride(const CLSID& classID, ObjectMaker maker = nullptr);
    ClassOverride(const ClassOverride&) = delete;
    ~ClassOverride();

    const CLSID classID;
    const ObjectMaker maker;
};

using ClassObjectGetter = HRESULT (*)(const CLSID& classID, const IID& iid, void** out);

// A server is known by its DllGetClassObject.
void AddServer(ClassObjectGetter server);
void RemoveServer(ClassObjectGetter server);
