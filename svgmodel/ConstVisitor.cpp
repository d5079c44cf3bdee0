/*
 * Walks a tree of SVG elements in depth-first order and lets a visitor act on the concrete type of
 * each one. A container's children are sent through accept, which calls the visit overload for
 * their own type; a visit that ends in the two-argument defaultVisit goes one level deeper.
 */
#include "svgmodel/ConstVisitor.h"

#include <type_traits>

namespace svgmodel {

// The element is handled before its children, so parents come first in document order.
void ConstVisitor::defaultVisit(const Element& element, const Container& container) {
    defaultVisit(element);
    visitChildren(container);
}

void ConstVisitor::visitChildren(const Container& container) {
    for (const auto& child : container.children) {
        // Null entries in the child list are skipped.
        if (child) child->accept(*this);
    }
}

template <class Self, class Base>
void Visitable<Self, Base>::accept(ConstVisitor& visitor) const {
    // The cast to Self makes overload resolution pick the visit for the concrete type, not for a
    // base.
    visitor.visit(static_cast<const Self&>(*this));
}

template <class Self, class Base>
const Container* Visitable<Self, Base>::AsContainer() const {
    // Decided at compile time: a Self not derived from Container yields nullptr.
    if constexpr (std::is_base_of_v<Container, Self>) return static_cast<const Self*>(this);
    return nullptr;
}

template <class Self, class Base>
const Shape* Visitable<Self, Base>::AsShape() const {
    if constexpr (std::is_base_of_v<Shape, Self>) return static_cast<const Self*>(this);
    return nullptr;
}

// The member templates are defined only in this source file, so an element type without a line
// here fails to link. Base must match the one the type inherits with: Visitable<RectElement> and
// Visitable<RectElement, Shape> are unrelated classes.
template struct Visitable<AElement>;
template struct Visitable<PatternElement>;
template struct Visitable<StyleElement>;
template struct Visitable<ClipPathElement>;
template struct Visitable<TextPathElement>;
template struct Visitable<TextElement>;
template struct Visitable<MaskElement>;
template struct Visitable<ImageElement>;
template struct Visitable<FeCompositeElement, FilterPrimitive>;
template struct Visitable<FeBlendElement, FilterPrimitive>;
template struct Visitable<FeColorMatrixElement, FilterPrimitive>;
template struct Visitable<FeGaussianBlurElement, FilterPrimitive>;
template struct Visitable<FilterElement>;
template struct Visitable<RadialGradientElement, Gradient>;
template struct Visitable<LinearGradientElement, Gradient>;
template struct Visitable<StopElement>;
template struct Visitable<DefsElement>;
template struct Visitable<UseElement>;
template struct Visitable<SymbolElement>;
template struct Visitable<SvgElement>;
template struct Visitable<GElement>;
template struct Visitable<SwitchElement>;
template struct Visitable<PolygonElement, PolylineShape>;
template struct Visitable<PolylineElement, PolylineShape>;
template struct Visitable<LineElement, Shape>;
template struct Visitable<EllipseElement, Shape>;
template struct Visitable<CircleElement, Shape>;
template struct Visitable<RectElement, Shape>;
template struct Visitable<PathElement, Shape>;

}  // namespace svgmodel
