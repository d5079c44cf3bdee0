#include "framework/ClassFactory.h"

#include <algorithm>
#include <bit>

#include "framework/Module.h"

namespace mapweave {
namespace {

constexpr size_t kLongestScannedTable = 5;
constexpr size_t kFewestBuckets = 16;

class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(Constructor construct) : m_construct(construct) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer && iid != IUnknown::kIID) return CLASS_E_NOAGGREGATION;
        return Guarded([&] {
            olvan::Unknown* object = m_construct();
            const auto inner = Ref<IUnknown>::Adopt(object->Inner());
            if (outer) object->AggregateInto(outer);
            return inner->QueryInterface(iid, out);
        });
    }

    HRESULT LockServer(bool lock) override {
        lock ? LockModule() : UnlockModule();
        return S_OK;
    }

private:
    const Constructor m_construct;
};

}  // namespace

Ref<IClassFactory> CreateClassFactory(Constructor construct) {
    return MakeObject<ClassFactory>(construct);
}

ClassIndex::ClassIndex(std::span<const ClassRow> rows) : m_rows(rows) {
    if (rows.size() <= kLongestScannedTable) return;
    m_buckets.resize(std::max(kFewestBuckets, std::bit_ceil(2 * rows.size())));
    for (const ClassRow& row : rows) m_buckets[BucketOf(row.classID)] = &row;
}

// The bucket that holds the class, or the empty one where it would go. Half the buckets are always empty.
size_t ClassIndex::BucketOf(const CLSID& classID) const {
    const size_t mask = m_buckets.size() - 1;
    size_t bucket = classID.Data1 & mask;
    while (m_buckets[bucket] && m_buckets[bucket]->classID != classID) bucket = (bucket + 1) & mask;
    return bucket;
}

const ClassRow* ClassIndex::Find(const CLSID& classID) const {
    if (!m_buckets.empty()) return m_buckets[BucketOf(classID)];
    const auto row = std::ranges::find(m_rows, classID, &ClassRow::classID);
    return row == m_rows.end() ? nullptr : &*row;
}

}  // namespace mapweave
