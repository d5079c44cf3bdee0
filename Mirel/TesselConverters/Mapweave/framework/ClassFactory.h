#pragma once

#include <span>

#include "com/Creation.h"
#include "framework/Unknown.h"

namespace mapweave {

using Constructor = olvan::Unknown* (*)();

Ref<IClassFactory> CreateClassFactory(Constructor construct);

struct ClassRow {
    CLSID classID;
    TextView name;  // the second part of the ProgID
    Ref<IClassFactory> factory;
};

template <class T>
ClassRow RowFor(TextView name = T::kClassName) {
    return {T::kClassID, name, CreateClassFactory([]() -> olvan::Unknown* { return new olvan::Class<T>(); })};
}

// Finds rows by class ID: an open-addressing hash on the ID's first 32 bits, or a scan of a short table.
class ClassIndex {
public:
    explicit ClassIndex(std::span<const ClassRow> rows);

    const ClassRow* Find(const CLSID& classID) const;

private:
    size_t BucketOf(const CLSID& classID) const;

    std::span<const ClassRow> m_rows;
    std::vector<const ClassRow*> m_buckets;
};

}  // namespace mapweave
