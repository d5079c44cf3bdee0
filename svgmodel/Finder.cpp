/*
 * Builds an index from id to element, together with the styles that apply at that element, so that
 * a reference can be drawn without walking the tree again. Finder::build sends a CacheCreator
 * through the tree; its visits put each named kind's styles on a shared stack while defaultVisit
 * records the element. The entries point into the tree and do not own it.
 */
#include "svgmodel/Finder.h"

#include "svgmodel/ConstVisitor.h"

namespace svgmodel {
namespace {

// The kinds that it does not name are cached, and their children visited, without joining the style stack.
class CacheCreator : public ConstVisitor {
public:
    Finder::Cache TakeCache() { return std::move(m_cache); }

    void visit(const ClipPathElement& e) override { CacheWithChildren(e); }
    void visit(const DefsElement& e) override { CacheWithChildren(e); }
    void visit(const SymbolElement& e) override { CacheWithChildren(e); }
    void visit(const GElement& e) override { CacheWithChildren(e); }
    void visit(const RadialGradientElement& e) override { CacheWithChildren(e); }
    void visit(const LinearGradientElement& e) override { CacheWithChildren(e); }
    void visit(const SvgElement& e) override { CacheWithChildren(e); }
    void visit(const FilterElement& e) override { CacheWithChildren(e); }

    void visit(const PolygonElement& e) override { CacheAlone(e); }
    void visit(const PolylineElement& e) override { CacheAlone(e); }
    void visit(const LineElement& e) override { CacheAlone(e); }
    void visit(const EllipseElement& e) override { CacheAlone(e); }
    void visit(const CircleElement& e) override { CacheAlone(e); }
    void visit(const RectElement& e) override { CacheAlone(e); }
    void visit(const PathElement& e) override { CacheAlone(e); }
    void visit(const UseElement& e) override { CacheAlone(e); }
    void visit(const ImageElement& e) override { CacheAlone(e); }
    void visit(const StopElement& e) override { CacheAlone(e); }
    void visit(const FeGaussianBlurElement& e) override { CacheAlone(e); }
    void visit(const AElement& e) override { CacheAlone(e); }

    using ConstVisitor::defaultVisit;
    // Elements without an id are passed over, and try_emplace keeps the first of several with the
    // same id. The entry holds its own stack, since the shared one changes as the walk goes on.
    void defaultVisit(const Element& element) override {
        if (!element.id.empty()) m_cache.try_emplace(element.id, Finder::CacheEntry{&element, m_styleStack});
    }

private:
    void CacheAlone(const auto& element) {
        const StyleScope style(m_styleStack, element);
        defaultVisit(element);
    }

    void CacheWithChildren(const auto& element) {
        // Has to live until the descent is over, so that the children are recorded with this
        // element's styles beneath their own.
        const StyleScope style(m_styleStack, element);
        defaultVisit(element, element);
    }

    Finder::Cache m_cache;
    StyleStack m_styleStack;
};

}  // namespace

void Finder::build(const Element& root) {
    CacheCreator creator;
    root.accept(creator);
    // Replaces the old index only once the walk is complete, so an exception on the way leaves it
    // as it was.
    m_cache = creator.TakeCache();
}

const Finder::CacheEntry* Finder::findElementById(TextView id) const {
    const auto found = m_cache.find(id);
    return found == m_cache.end() ? nullptr : &found->second;
}

}  // namespace svgmodel
