/*
 * Makes the legend the one source of a renderer's symbols, labels and values. Renderers without
 * stored groups can act as their own legend group, and the simplest also as the single class in
 * it. Class-breaks and unique-value renderers reach their entries through the legend by group and
 * class index. For unique values, FindValue turns a value into such a pair of indexes and
 * remembers the place for the next search.
 */
#include "com/Creation.h"
#include "com/Stream.h"
#include "model/core/basics.h"
#include "model/core/versions.stored.h"
#include "model/older/renderers.stored.h"
#include "model/older/symbols.h"
#include "model/runtime/Behaviour.h"

// A renderer keeps its symbols, labels and values in its legend, so the two cannot disagree.
namespace host {
namespace {

Ref<IRendererLegendClass> ClassAt(IRendererLegend* legend, int32_t groupIndex, int32_t classIndex) {
    const auto group = legend->LegendGroup(groupIndex);
    return group ? group->Class(classIndex) : nullptr;
}

class OwnLegendGroup : public model::Stored<IRendererLegend> {
    HRESULT get_LegendGroupCount(int32_t* out) override {
        // Without stored groups the renderer counts as one group, which get_LegendGroup answers
        // with the renderer itself. The two methods must test the same condition, or the count
        // would not match the groups.
        return IsSet(kLegendGroups) ? Stored::get_LegendGroupCount(out) : HandOut(1, out);
    }
    HRESULT get_LegendGroup(int32_t index, IRendererLegendGroup** out) override {
        // Any index but 0 goes to the stored list, which then decides how to answer it.
        if (IsSet(kLegendGroups) || index != 0) return Stored::get_LegendGroup(index, out);
        return HandOut(Ref(As<IRendererLegendGroup>()), out);
    }
};

class OwnLegendClass : public model::Stored<IRendererLegendGroup> {
    HRESULT get_ClassCount(int32_t* out) override { return HandOut(1, out); }
    HRESULT get_Class(int32_t index, IRendererLegendClass** out) override {
        // The renderer is its own only class, so its symbol and label serve as those of the legend
        // entry.
        return index == 0 ? HandOut(Ref(As<IRendererLegendClass>()), out) : E_INVALIDARG;
    }
};

class BreaksInLegend : public model::Stored<IClassBreaksRenderer> {
    HRESULT GetBreakSymbol(int32_t index, ISymbol** out) override {
        const auto entry = ClassOf(index);
        return entry ? entry->get_Symbol(out) : E_INVALIDARG;
    }
    HRESULT GetBreakLabel(int32_t index, BSTR* out) override {
        const auto entry = ClassOf(index);
        return entry ? entry->get_Label(out) : E_INVALIDARG;
    }
    HRESULT GetBreakDescription(int32_t index, BSTR* out) override {
        const auto entry = ClassOf(index);
        return entry ? entry->get_Description(out) : E_INVALIDARG;
    }

    // Breaks live in the first group, and the index of a break is also the index of its class
    // there.
    Ref<IRendererLegendClass> ClassOf(int32_t index) { return ClassAt(As<IRendererLegend>(), 0, index); }
};

std::vector<String> ValuesOf(IRendererLegendClass* entry) {
    // A legend class that carries no values gives an empty list, so GetValues passes over it.
    const auto valued = Query<IUniqueValueLegendClass>(entry);
    return valued ? valued->Values() : std::vector<String>();
}

class ValuesInLegend : public model::Stored<IUniqueValueRenderer> {
    HRESULT GetValues(IStringArray** out) override {
        const auto values = Create<CIMStringList>();
        if (!values) return E_FAIL;
        for (const auto& group : As<IRendererLegend>()->LegendGroups()) {
            // The test of the group is part of the loop condition, so a null group is skipped.
            // Values come out in the order of groups, classes and values within a class.
            for (int32_t i = 0; group && i < group->ClassCount(); ++i) {
                for (const String& value : ValuesOf(group->Class(i))) values->Add(value);
            }
        }
        return HandOut(values, out);
    }

    HRESULT GetClassOfValue(TextView value, IRendererLegendClass** out) override {
        // Preset to -1, so a lookup that returns early still leaves indexes that mean "not found".
        int32_t groupIndex = -1, classIndex = -1;
        As<IUniqueValueLookup>()->FindValue(value, &groupIndex, &classIndex);
        // The symbol lookup for features takes a null class as "no match" and turns to the default
        // symbol.
        return HandOut(ClassAt(As<IRendererLegend>(), groupIndex, classIndex), out);
    }

    HRESULT AddValue(TextView value, TextView heading, ISymbol* symbol) override {
        const auto entry = Create<UniqueValueLegendClass>();
        // Finds the group with this heading or adds a new one, so values added under the same
        // heading end up together.
        const auto group = GroupWithHeading(heading);
        if (!entry || !group) return E_FAIL;
        entry->AddValue(value);
        // The value doubles as the label until someone sets another.
        entry->SetLabel(value);
        entry->SetSymbol(symbol);
        return group->AddClass(entry);
    }

    Ref<IRendererLegendGroup> GroupWithHeading(TextView heading) {
        for (const auto& group : As<IRendererLegend>()->LegendGroups()) {
            // The first group with the heading is used, should several share it.
            if (group && group->Heading() == heading) return group;
        }
        const auto group = Create<RendererLegendGroup>();
        if (!group) return nullptr;
        group->SetHeading(heading);
        // The group joins the legend while still empty; AddValue puts the new class in it
        // afterwards.
        As<IRendererLegend>()->AddLegendGroup(group);
        return group;
    }
};

// Values are mostly asked for in their order, so a search begins where the last one ended.
class ValueLookup : public model::Stored<IUniqueValueLookup> {
    HRESULT FindValue(TextView value, int32_t* groupIndex, int32_t* classIndex) override {
        if (!groupIndex || !classIndex) return E_POINTER;
        // The second search, from the very start, runs only if the first reaches the end without a
        // match. It finds values that lie before the last hit; a value that is nowhere costs both
        // searches.
        const bool found = SeekFrom(m_last, value) || SeekFrom({}, value);
        *groupIndex = found ? m_last.group : -1;
        *classIndex = found ? m_last.entry : -1;
        return found ? S_OK : S_FALSE;
    }

    struct Place {
        int32_t group = 0, entry = 0, value = 0;
    };

    // Starts at the given place itself, so asking for the same value again matches at the first
    // comparison. From group 0, class 2, value 1 it goes on to class 3, value 0, and after the
    // last class to group 1, class 0, value 0. The bounds are read from the legend on each step,
    // so a remembered place that has fallen off the end simply ends the inner loops and the search
    // moves on.
    bool SeekFrom(Place place, TextView value) {
        IRendererLegend* legend = As<IRendererLegend>();
        for (; place.group < legend->LegendGroupCount(); place = {place.group + 1, 0, 0}) {
            const auto group = legend->LegendGroup(place.group);
            for (; group && place.entry < group->ClassCount(); ++place.entry, place.value = 0) {
                const auto entry = Query<IUniqueValueLegendClass>(group->Class(place.entry));
                for (; entry && place.value < entry->ValueCount(); ++place.value) {
                    if (entry->Value(place.value) != value) continue;
                    // Set only on a match, so a failed search keeps the old starting point.
                    m_last = place;
                    return true;
                }
            }
        }
        return false;
    }

    // Shared by successive calls: it is both the result of the last successful search and the
    // start of the next.
    Place m_last;
};

class SimpleSubstitute : public model::Stored<IDocumentVersionSupport> {
    HRESULT SupportsDocumentVersion(int32_t version, VARIANT_BOOL* out) override {
        // Versions up to and including kCurrentDocumentVersion are declined; for those,
        // ObjectForDocumentVersion offers a simple renderer with the same symbol, label and
        // description.
        return HandOut(version > kCurrentDocumentVersion, out);
    }

    HRESULT ObjectForDocumentVersion(int32_t, IUnknown** out) override {
        const auto substitute = Create<SimpleRenderer>();
        if (!substitute) return E_FAIL;
        ISimpleRenderer* own = As<ISimpleRenderer>();
        substitute->SetSymbol(own->Symbol());
        substitute->SetLabel(own->Label());
        substitute->SetDescription(own->Description());
        return HandOut(substitute, out);
    }
};

const model::Behaviour<OwnLegendGroup, SimpleRenderer, SequenceNumberRenderer, ClassBreaksRenderer,
                       ProportionalSymbolRenderer, RepresentationRenderer, DotDensityRenderer, ChartRenderer>
    kOwnLegendGroup;
// Fewer classes than above: the other renderers act as their own group but do not pose as its
// single class.
const model::Behaviour<OwnLegendClass, SimpleRenderer, SequenceNumberRenderer> kOwnLegendClass;
const model::Behaviour<BreaksInLegend> kBreaksInLegend;
const model::Behaviour<ValuesInLegend> kValuesInLegend;
const model::Behaviour<ValueLookup> kValueLookup;
const model::Behaviour<SimpleSubstitute, SequenceNumberRenderer> kSimpleSubstitute;

}  // namespace
}  // namespace host
