/*
 * Lets an operation over the element tree be written as one class that handles just the kinds it
 * cares about. Element::accept leads to the visit overload for the concrete class, which by
 * default passes the element on to defaultVisit: the two-argument form for kinds that hold
 * children, the one-argument form for the rest. Overriding defaultVisit therefore reaches the
 * kinds whose visit is left alone.
 */
#pragma once

#include "svgmodel/Elements.h"

namespace svgmodel {

// Walks a tree without changing it. A visitor that overrides nothing passes every element in document order.
class ConstVisitor {
public:
    // The element goes in twice because Element and Container are unrelated bases: the same object
    // is seen once as itself and once as the holder of its children.
    virtual void visit(const AElement& e) { defaultVisit(e, e); }
    virtual void visit(const PatternElement& e) { defaultVisit(e, e); }
    virtual void visit(const StyleElement& e) { defaultVisit(e); }
    virtual void visit(const ClipPathElement& e) { defaultVisit(e, e); }
    virtual void visit(const TextPathElement& e) { defaultVisit(e, e); }
    virtual void visit(const TextElement& e) { defaultVisit(e, e); }
    virtual void visit(const MaskElement& e) { defaultVisit(e, e); }
    virtual void visit(const ImageElement& e) { defaultVisit(e); }
    virtual void visit(const FeCompositeElement& e) { defaultVisit(e); }
    virtual void visit(const FeBlendElement& e) { defaultVisit(e); }
    virtual void visit(const FeColorMatrixElement& e) { defaultVisit(e); }
    virtual void visit(const FeGaussianBlurElement& e) { defaultVisit(e); }
    virtual void visit(const FilterElement& e) { defaultVisit(e, e); }
    virtual void visit(const RadialGradientElement& e) { defaultVisit(e, e); }
    virtual void visit(const LinearGradientElement& e) { defaultVisit(e, e); }
    virtual void visit(const StopElement& e) { defaultVisit(e); }
    virtual void visit(const DefsElement& e) { defaultVisit(e, e); }
    virtual void visit(const UseElement& e) { defaultVisit(e); }
    virtual void visit(const SymbolElement& e) { defaultVisit(e, e); }
    virtual void visit(const SvgElement& e) { defaultVisit(e, e); }
    virtual void visit(const GElement& e) { defaultVisit(e, e); }
    // SwitchElement is no Container, so there is nothing to descend into and the one-argument form
    // is used.
    virtual void visit(const SwitchElement& e) { defaultVisit(e); }
    virtual void visit(const PolygonElement& e) { defaultVisit(e); }
    virtual void visit(const PolylineElement& e) { defaultVisit(e); }
    virtual void visit(const LineElement& e) { defaultVisit(e); }
    virtual void visit(const EllipseElement& e) { defaultVisit(e); }
    virtual void visit(const CircleElement& e) { defaultVisit(e); }
    virtual void visit(const RectElement& e) { defaultVisit(e); }
    virtual void visit(const PathElement& e) { defaultVisit(e); }

    // The only place that descends: an overriding visit that wants the children must ask for them.
    virtual void defaultVisit(const Element& element, const Container& container);
    // Empty, so a visitor interested in a few kinds need not override anything for the others.
    virtual void defaultVisit(const Element&) {}

    // Virtual, so that a visitor can be destroyed through a pointer to this base.
    virtual ~ConstVisitor() = default;

    void visitChildren(const Container& container);
};

}  // namespace svgmodel
