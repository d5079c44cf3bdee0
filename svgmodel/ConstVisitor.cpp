#include "svgmodel/ConstVisitor.h"

namespace svgmodel {

void ConstVisitor::defaultVisit(const Element& element, const Container& container) {
    defaultVisit(element);
    visitChildren(container);
}

void ConstVisitor::visitChildren(const Container& container) {
    for (const auto& child : container.children) {
        if (child) child->accept(*this);
    }
}

template <class Self, class Base>
void Visitable<Self, Base>::accept(ConstVisitor& visitor) const {
    visitor.visit(static_cast<const Self&>(*this));
}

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
