#include "SVG2PraxConverterLib/SVGFunctions.h"

#include <algorithm>

#include "com/Limits.h"
#include "com/Nesting.h"
#include "com/ScopedValue.h"
#include "platform/graphics/Fonts.h"
#include "svgmodel/Exc.h"
#include "svgmodel/Parser.h"

namespace Prax {

using namespace svgmodel;

namespace {

constexpr Vollat::DPoint kDefaultSize = {300, 150};
const Styleable kNoRule = {.sameElement = true};

// Ems are those of the document's own font size. Zero for a side that is not given, not positive or a
// percentage, which has nothing to refer to.
double SideOf(LengthValue length, double fontSize) {
    if (length.IsPercent()) return 0;
    return std::max(0.0f, length.toPixels(kSvgDpi, fontSize));
}

}  // namespace

HRESULT SVGFunctions::Load(TextView path, IStream* stream, std::unique_ptr<SvgElement>& root) {
    if (path.empty() && !stream) return E_INVALIDARG;
    if (path.empty()) Rewind(stream);
    HRESULT result = S_OK;
    root = loadSvgDocument(path, stream, INT32_MAX, &result);
    if (root) return S_OK;
    return result == E_BOUNDS ? E_BOUNDS : E_FAIL;
}

// A side that the document does not give follows the other in the proportions of the view box; without
// either, the view box gives the size, and without one 300 by 150.
Vollat::DPoint SVGFunctions::GetSize(const SvgElement& root) {
    const double fontSize = fontSizeOf({{&root}});
    const double width = SideOf(root.width, fontSize), height = SideOf(root.height, fontSize);
    const ViewBox& box = root.viewBox;
    if (box.width > 0 && box.height > 0 && (width > 0) != (height > 0)) {
        return width > 0 ? Vollat::DPoint{width, width * box.height / box.width}
                         : Vollat::DPoint{height * box.width / box.height, height};
    }
    return {width > 0       ? width
            : box.width > 0 ? box.width
                            : kDefaultSize.X,
            height > 0       ? height
            : box.height > 0 ? box.height
                             : kDefaultSize.Y};
}

HRESULT SVGFunctions::SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect&) {
    m_canvas = &canvas;
    return S_OK;
}

HRESULT SVGFunctions::Play(SvgElement& root) {
    if (!m_canvas) return E_FAIL;
    return Guarded([&] {
        try {
            m_viewport = GetSize(root);
            m_lengthBasis = {.rootFontSize = fontSizeOf({{&root}}),
                             .viewportWidth = m_viewport.X,
                             .viewportHeight = m_viewport.Y};
            m_finder.build(root);
            RegisterStyles(root);
            Draw(root);
            return S_OK;
        } catch (const Exc&) {
            return E_BOUNDS;  // only limits throw it
        }
    });
}

void SVGFunctions::Draw(const Element& element) {
    const Nesting nesting(m_depth, limits::kSvgDrawingDepth);
    if (nesting.TooDeep()) throw Exc("references are nested too deeply");
    const ScopedValue underId(m_underId, m_underId || !element.id.empty());
    // Every look-up of a style passes the element's ancestors.
    SpendIfReferenced(limits::kSvgElementWork + m_depth);
    element.accept(*this);
}

// Play was given the tree to spend, so a child that is done with may go.
void SVGFunctions::DrawChildren(const Container& container) {
    for (const auto& child : container.children) {
        if (!child) continue;
        const bool spent = IsSpentWhenDrawn(*child);
        Draw(*child);
        if (spent) const_cast<std::unique_ptr<Element>&>(child).reset();
    }
}

// Only shapes go: they hold nothing that a reference, a cache or the style sheet could point into. A bounding
// box, a recording or a definition draws what is drawn again afterwards, or never.
bool SVGFunctions::IsSpentWhenDrawn(const Element& element) const {
    return !m_underId && element.id.empty() && m_followed.empty() && !IsRecording() && !m_measuringBox &&
           !m_inDefinitions && element.AsShape() && !element.AsContainer();
}

// The rules of the element's classes come after its own declarations, which they win over; the style
// attribute is merged into them, so that it wins over both.
void SVGFunctions::DrawStyled(const Styleable& style, const Content& content) {
    const StyleScope own(m_styles, style);
    const StyleSheet::Rule rule = m_styleSheet.RuleFor(style);
    const StyleScope ruled(m_styles, rule ? *rule : kNoRule);
    content();
}

// With the rules of their classes, which `rules` keeps. An element that no id finds is under the current one.
StyleStack SVGFunctions::AncestorStyles(const Element& element, std::vector<StyleSheet::Rule>& rules) const {
    const auto* found = element.id.empty() ? nullptr : m_finder.findElementById(element.id);
    if (!found || found->element != &element) return m_styles;
    StyleStack styles;
    const auto& path = found->styleStack.entries;
    for (auto ancestor = path.begin(); ancestor + 1 < path.end(); ++ancestor) {
        const StyleSheet::Rule& rule = rules.emplace_back(m_styleSheet.RuleFor(**ancestor));
        styles.entries.push_back(*ancestor);
        styles.entries.push_back(rule ? rule.get() : &kNoRule);
    }
    return styles;
}

// The whole sheet applies, wherever its style elements stand.
void SVGFunctions::RegisterStyles(const Element& element) {
    if (const auto* style = dynamic_cast<const StyleElement*>(&element)) RegisterStyle(*style);
    if (const auto* container = element.AsContainer()) {
        for (const auto& child : container->children) RegisterStyles(*child);
    }
}

// Returns false for one that was registered before.
bool SVGFunctions::RegisterStyle(const StyleElement& style) {
    if (!m_registeredStyles.insert(&style).second) return false;
    m_fonts.processEmbedFontData(style.textContent);
    for (const TextView kind : m_styleSheet.AddRules(style.textContent)) impReportUnsupported(kind);
    return true;
}

void SVGFunctions::DrawVisible(const Styleable& style, const TransformList& transforms,
                               const Content& content, bool childrenMayShow, bool appliesOpacity) {
    DrawStyled(style, [&] {
        const StyleValue* visibility = m_styles.get(StyleProperty::Visibility);
        // what is hidden still takes up its place in the bounding box of a group around it
        const bool hidden =
            visibility && visibility->As<Visibility>() != Visibility::Visible && !m_measuringBox;
        if (!IsDisplayed() || (hidden && !childrenMayShow)) return;

        // Opacity and effects do not change what a clip path covers.
        const StyleValue* opacity = Opacity();
        if (opacity && opacity->number == 0 && !m_clipRecorder) return;
        Bracket group(*this);
        if (opacity && opacity->number != 1 && !IsRecording() && !appliesOpacity) {
            impBracketOpenIsolatedGroup(opacity->number, olvanPraxGroupBlendingMode::Normal, group.handle);
        }
        if (const TextView lost = LostEffect(); !IsRecording() && !m_inDefinitions && !lost.empty())
            impReportUnsupported(lost);
        const ScopedCanvasState state(*m_canvas);
        applyTransformations(transforms, [&] { return ContentBox(content); });
        content();
    });
}

// The opacity that fades the element. It is looked up as one that is inherited, so that an element's own
// opacity of 1 would hide that of a group around it, which still fades the element.
const StyleValue* SVGFunctions::Opacity() const {
    const StyleValue* opacity = m_styles.get(StyleProperty::Opacity);
    if (opacity && opacity->number != 1) return opacity;
    // each element's own, the last of its attributes and rules that gives one
    const StyleValue* own = nullptr;
    for (auto entry = m_styles.entries.rbegin(); entry != m_styles.entries.rend(); ++entry) {
        if (!own) own = (*entry)->Find(StyleProperty::Opacity);
        if ((*entry)->sameElement) continue;
        if (own && own->kind == StyleValueKind::Normal && own->number < 1) return own;
        own = nullptr;
    }
    return opacity;
}

// What the innermost element, its rules and its style attribute say, and nothing that it inherits.
const StyleValue* SVGFunctions::OwnStyle(StyleProperty property) const {
    auto first = m_styles.entries.end();
    while (first != m_styles.entries.begin() && (*--first)->sameElement) {
    }
    const StyleStack own{{first, m_styles.entries.end()}};
    const StyleValue* value = own.get(property);
    return value == m_styles.get(property) ? value : nullptr;
}

// As OwnStyle, but where the element says `inherit` of a property that is not inherited, its parent's value.
const StyleValue* SVGFunctions::OwnOrInheritedStyle(StyleProperty property) const {
    if (const StyleValue* value = OwnStyle(property)) return value;
    for (auto entry = m_styles.entries.rbegin(); entry != m_styles.entries.rend(); ++entry) {
        if (const StyleValue* value = (*entry)->Find(property))
            return value->kind == StyleValueKind::Inherit ? m_styles.get(property) : nullptr;
        if (!(*entry)->sameElement) break;
    }
    return nullptr;
}

// A reference that leads back to what it is part of is skipped. Every reference passes here, also those
// that lead on without drawing an element, such as a clip path's own clip path, so the depth is counted here
// as well as where elements are drawn.
void SVGFunctions::Follow(const Element& target, const Content& content) {
    const Nesting nesting(m_depth, limits::kSvgDrawingDepth);
    if (nesting.TooDeep()) throw Exc("references are nested too deeply");
    if (std::ranges::count(m_followed, &target) > 0) {
        impReportUnsupported(u"reference back to an element being drawn");
        return;
    }
    m_followed.push_back(&target);
    content();
    m_followed.pop_back();
}

void SVGFunctions::Spend(size_t work) {
    m_work += work;
    if (m_work > limits::kSvgRepeatedWork) throw Exc("references multiply too far");
}

// What is drawn where it stands is drawn once, so the size of the document bounds it. The bounding box of a
// group draws its content once more, and each group inside it that is clipped or turned about its box once
// again.
void SVGFunctions::SpendIfReferenced(size_t work) {
    if (!m_followed.empty() || m_measuringBox) Spend(work);
}

const Element* SVGFunctions::FindReferenced(TextView reference) const {
    const auto* entry = reference.starts_with(u'#') ? m_finder.findElementById(reference.substr(1)) : nullptr;
    return entry ? entry->element : nullptr;
}

// Masks, filters and markers, which are not drawn, and a clip path of a shape or a transform given as a
// property, which are not read.
TextView SVGFunctions::LostEffect() const {
    using enum StyleProperty;
    constexpr std::pair<StyleProperty, TextView> kEffects[] = {
        {Mask, u"mask"},          {Filter, u"filter"},    {Marker, u"marker"},
        {MarkerStart, u"marker"}, {MarkerMid, u"marker"}, {MarkerEnd, u"marker"},
    };
    for (const auto& [effect, kind] : kEffects) {
        const StyleValue* value = m_styles.get(effect);
        if (value && (value->kind == StyleValueKind::Url || value->kind == StyleValueKind::Unsupported))
            return kind;
    }
    const StyleValue* clipPath = m_styles.get(ClipPath);
    if (clipPath && clipPath->kind == StyleValueKind::Unsupported) return u"clip-path of a shape or box";
    const StyleValue* transform = m_styles.get(Transform);
    if (transform && transform->kind == StyleValueKind::Normal) return u"transform given as a property";
    return Blends() ? u"element with a mix-blend-mode" : TextView();
}

// Any mode but "normal" mixes the element with what lies under it.
bool SVGFunctions::Blends() const {
    const StyleValue* mode = m_styles.get(StyleProperty::MixBlendMode);
    return mode && mode->keyword != 0;
}

bool SVGFunctions::IsDisplayed() const {
    const StyleValue* display = m_styles.get(StyleProperty::Display);
    return !display || display->As<Display>() != Display::None;
}

// Ems are those of the innermost element, whose style must be on the stack, and the viewport of the units
// that refer to one is the outermost.
double SVGFunctions::Pixels(LengthValue length, double reference) const {
    LengthBasis basis = m_lengthBasis;
    if (length.IsFontRelative()) basis.fontSize = fontSizeOf(m_styles);
    const bool measured =
        length.unit == LengthUnit::Cap || length.unit == LengthUnit::Ch || length.unit == LengthUnit::Ic;
    if (const auto typeface = measured ? m_fonts.setupFont(m_styles, m_viewport.X).Typeface() : nullptr) {
        basis.capHeight = Height(typeface->GlyphOf(U'H').outline.Bounds());
        basis.zeroAdvance = typeface->GlyphOf(U'0').advance;
        // the advance of the ideograph for water, or an em
        const fonts::Glyph& water = typeface->GlyphOf(U'\u6C34');
        basis.ideographAdvance = water.index != 0 ? water.advance : 1;
    }
    return lengthToPixels(length, reference, basis);
}

void SVGFunctions::applyTransformations(const TransformList& transforms, const BoxOf& box, size_t own) {
    SpendIfReferenced(transforms.size());
    own = std::min(own, transforms.size());
    const Vollat::DPoint origin = own == 0 ? Vollat::DPoint{0, 0} : TransformOrigin(transforms, box, own);
    if (origin.X == 0 && origin.Y == 0) {
        m_canvas->SetTransformation(transformListToMatrix(transforms, m_canvas->Transformation()));
        return;
    }
    TransformList around;
    around.reserve(transforms.size() + 2);
    around.push_back({TransformKind::Translate, 0, float(origin.X), float(origin.Y)});
    around.insert(around.end(), transforms.begin(), transforms.begin() + own);
    around.push_back({TransformKind::Translate, 0, float(-origin.X), float(-origin.Y)});
    around.insert(around.end(), transforms.begin() + own, transforms.end());
    m_canvas->SetTransformation(transformListToMatrix(around, m_canvas->Transformation()));
}

// The box that the element's transform-origin refers to, in the coordinates that its own transforms act on.
// The view box lies at the origin of the coordinates that it sets up, whatever its own x and y, and has its
// width and height. The box of what the element draws, with its stroke or without, is that of its content
// placed by the transforms after its own, such as a use's x and y; one that draws nothing has an empty box
// at the origin.
Vollat::DRect SVGFunctions::TransformBox(const TransformList& transforms, const BoxOf& box, size_t own) {
    const bool keep = std::exchange(m_keepsBox, false);
    const Vollat::DRect viewBox = {0, 0, m_viewport.X, m_viewport.Y};
    const StyleValue* given = OwnOrInheritedStyle(StyleProperty::TransformBox);
    if (!given || given->kind != StyleValueKind::Normal ||
        given->As<svgmodel::TransformBox>() == svgmodel::TransformBox::ViewBox)
        return viewBox;
    if (!box || m_inDefinitions) return viewBox;
    // The box is measured once where the same styles lead to the element: else each group of a nest, measured
    // as the one around it is measured and again as it is drawn, would double the work of those inside it.
    // Only the boxes of containers are kept, which stay as long as the document, unlike shapes; the rules of
    // the elements follow from the elements.
    const bool strokes = given->As<svgmodel::TransformBox>() == svgmodel::TransformBox::StrokeBox;
    std::vector<const Styleable*> path;
    for (const Styleable* entry : m_styles.entries) {
        if (!entry->sameElement) path.push_back(entry);
    }
    std::map<TransformBoxKey, std::optional<Vollat::DRect>> once;
    auto& boxes = keep ? m_transformBoxes : once;
    auto [known, isNew] =
        boxes.try_emplace({strokes, m_viewport.X, m_viewport.Y, std::move(path)}, std::nullopt);
    if (isNew) {
        const ScopedValue stroked(m_strokeBox, strokes);
        const ScopedValue depth(m_ownBoxDepth, m_styles.entries.size());
        const ScopedValue leftOut(m_ownBoxLeftOut, false);
        const Vollat::DRect measured = box();
        // the map may have grown while the box was measured, but its entries stay where they are
        if (!m_ownBoxLeftOut) known->second = measured;
    }
    if (!known->second) return viewBox;
    Vollat::DRect drawn = *known->second;
    if (geometry::IsEmpty(drawn)) return {0, 0, 0, 0};
    if (own < transforms.size()) {
        const TransformList after(transforms.begin() + own, transforms.end());
        const AffineMatrix placed = transformListToMatrix(after);
        Vollat::DRect moved = kEmptyEnvelope;
        for (const Vollat::DPoint corner :
             {Vollat::DPoint{drawn.XMin, drawn.YMin}, Vollat::DPoint{drawn.XMax, drawn.YMin},
              Vollat::DPoint{drawn.XMin, drawn.YMax}, Vollat::DPoint{drawn.XMax, drawn.YMax}})
            moved = geometry::Union(moved, EnvelopeOf(placed * corner, placed * corner));
        drawn = moved;
    }
    return drawn;
}

// The element's transform-origin, of one to three values: keywords, lengths and percentages of its reference
// box, from whose corner lengths are measured too; the third, along z, moves nothing here. Without one, or
// with one that cannot be read, it is the corner of that box.
Vollat::DPoint SVGFunctions::TransformOrigin(const TransformList& transforms, const BoxOf& box, size_t own) {
    const StyleValue* given = OwnOrInheritedStyle(StyleProperty::TransformOrigin);
    const StyleValue* boxGiven = OwnOrInheritedStyle(StyleProperty::TransformBox);
    const bool fromOrigin = !boxGiven || boxGiven->kind != StyleValueKind::Normal ||
                            boxGiven->As<svgmodel::TransformBox>() == svgmodel::TransformBox::ViewBox;
    if (fromOrigin && (!given || given->kind != StyleValueKind::Normal)) return {0, 0};
    const Vollat::DRect reference = TransformBox(transforms, box, own);
    const Vollat::DPoint corner = {reference.XMin, reference.YMin};
    const auto offset = OriginOffset(given);
    if (!offset) return corner;
    return {corner.X + Pixels(offset->first, Width(reference)),
            corner.Y + Pixels(offset->second, Height(reference))};
}

// Where transform-origin puts the origin in its reference box, or nothing where it is not given or cannot be
// read.
std::optional<std::pair<LengthValue, LengthValue>> SVGFunctions::OriginOffset(const StyleValue* given) {
    if (!given || given->kind != StyleValueKind::Normal) return std::nullopt;
    enum class Axis { Either, X, Y };
    struct Part {
        Axis axis;
        LengthValue length;
    };
    const auto part = [](TextView word) -> std::optional<Part> {
        constexpr struct {
            TextView name;
            Axis axis;
            float percent;
        } kKeywords[] = {{u"left", Axis::X, 0},
                         {u"right", Axis::X, 100},
                         {u"top", Axis::Y, 0},
                         {u"bottom", Axis::Y, 100},
                         {u"center", Axis::Either, 50}};
        for (const auto& keyword : kKeywords) {
            if (EqualsNoCase(word, keyword.name))
                return Part{keyword.axis, {keyword.percent, LengthUnit::Percent}};
        }
        const LengthValue length = parseLength(word);
        if (!length.IsGiven()) return std::nullopt;
        return Part{Axis::Either, length};
    };
    std::vector<Part> parts;
    TextView rest = given->text;
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(u" \t\r\n\f");
        if (start == TextView::npos) break;
        rest.remove_prefix(start);
        const size_t end = std::min(rest.find_first_of(u" \t\r\n\f"), rest.size());
        const auto read = part(rest.substr(0, end));
        if (!read || parts.size() == 3) return std::nullopt;
        parts.push_back(*read);
        rest.remove_prefix(end);
    }
    if (parts.empty()) return std::nullopt;
    const LengthValue centre = {50, LengthUnit::Percent};
    LengthValue x = centre, y = centre;
    if (parts.size() == 1) {
        (parts[0].axis == Axis::Y ? y : x) = parts[0].length;
    } else {
        // a keyword of the vertical first, or of the horizontal second, swaps them; lengths come as x, y
        const bool swapped = parts[0].axis == Axis::Y || parts[1].axis == Axis::X;
        if (swapped && (parts[0].axis == Axis::X || parts[1].axis == Axis::Y)) return std::nullopt;
        if (!swapped && (parts[0].axis == Axis::Y || parts[1].axis == Axis::X)) return std::nullopt;
        if (parts.size() == 3 && (parts[2].axis != Axis::Either || parts[2].length.IsPercent()))
            return std::nullopt;
        x = parts[swapped ? 1 : 0].length;
        y = parts[swapped ? 0 : 1].length;
    }
    return std::pair{x, y};
}

}  // namespace Prax
