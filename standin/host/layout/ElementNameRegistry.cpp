#include <unordered_map>
#include <unordered_set>

#include "com/Format.h"
#include "model/cim/definitions.h"
#include "model/cim/graphics.h"
#include "model/cim/grids.h"
#include "model/cim/layout.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/MapGraphics.h"

namespace host {
namespace {

// The names in a list of elements. Callers ask once for each element that they append, so only what was
// appended since is read: thousands of graphics would otherwise take quadratic time.
class NamesInList {
public:
    // True when it had to start afresh.
    bool Follow(IArrayOfCIMElement* list) {
        const bool continues = list && m_read > 0 && IsSameObject(list->Item(m_read - 1), m_last);
        if (!continues) *this = {};
        for (; list && m_read < list->Count(); ++m_read) {
            m_last = list->Item(m_read);
            if (m_last) m_names.insert(m_last->Name());
        }
        return !continues;
    }

    bool Contains(const String& name) const { return m_names.contains(name); }

private:
    std::unordered_set<String> m_names;
    int32_t m_read = 0;
    Ref<ICIMElement> m_last;
};

// Until it is placed, an element is taken to be held in the middle of its graphic.
WKSPoint AnchorPointOf(ICIMElement* element) {
    WKSEnvelope box = geometry::BoundsOf(element->Geometry());
    if (const auto holder = Query<ICIMGraphicElement>(element); holder && geometry::IsEmpty(box)) {
        const auto shapes = GraphicUtil::GetGeometries(holder->Graphic());
        if (!shapes.empty()) box = geometry::BoundsOf(shapes.front());
    }
    return geometry::Center(box);
}

class Registry : public model::Stored<IUniqueNameGenerator> {
    HRESULT MakeUniqueName(TextView name, IArrayOfCIMElement* first, IArrayOfCIMElement* second,
                           BSTR* unique) override {
        if (m_first.Follow(first)) m_lastNumbers.clear();
        m_second.Follow(second);
        String candidate(name);
        while (m_first.Contains(candidate) || m_second.Contains(candidate)) {
            candidate = Format(u"%s %d", name, ++m_lastNumbers[String(name)]);
        }
        return HandOut(candidate, unique);
    }

    HRESULT GetPlacement(ICIMElement* element, ILinearUnit*, IElementPlacement** out) override {
        if (!element) return E_INVALIDARG;
        const auto placement = Create<ElementPlacement>();
        if (!placement) return E_OUTOFMEMORY;
        placement->SetAnchor(element->Anchor());
        placement->SetAnchorPoint(AnchorPointOf(element));
        return HandOut(placement, out);
    }

    HRESULT PutPlacement(ICIMElement* element, ILinearUnit*, IElementPlacement* placement) override {
        if (!element || !placement) return E_INVALIDARG;
        element->SetAnchor(placement->Anchor());
        return element->put_Geometry(geometry::MakePoint(placement->AnchorPoint()));
    }

    // Nothing is drawn here, so a grid needs no fitting to its frame.
    HRESULT PlaceGrid(ICIMRepository* target, ICIMMapFrame* frame, ICIMMapGrid* grid,
                      ICIMMapGrid** placed) override {
        const bool complete = target && frame && grid && target->GetDefinition(frame->MapURI());
        RETURN_IF_FAILED(HandOut(Ref(complete ? grid : nullptr), placed));
        return complete ? S_OK : E_INVALIDARG;
    }

    NamesInList m_first, m_second;
    std::unordered_map<String, int32_t> m_lastNumbers;
};

const model::Behaviour<Registry> kRegistry;

}  // namespace
}  // namespace host
