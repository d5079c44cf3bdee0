#pragma once

#include "svgmodel/Elements.h"

namespace svgmodel {

// The elements of a tree by id. It must not outlive the tree.
class Finder : public svgbase::Unique {
public:
    struct CacheEntry {
        const Element* element;
        StyleStack styleStack;  // from the root down to the element
    };
    using Cache = std::map<String, CacheEntry, std::less<>>;

    void build(const Element& root);

    // The first element with the id, which is given without "#"; or null.
    const CacheEntry* findElementById(TextView id) const;

    void swap(Finder& other) noexcept { m_cache.swap(other.m_cache); }

private:
    Cache m_cache;
};

}  // namespace svgmodel
