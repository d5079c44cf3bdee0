/*
 * Builds one object with the settings of an annotation class from its property set.
 * ConvertProperties starts from an AnnotationSettings full of defaults and overwrites what the set
 * can supply: plain values first, then symbols, label classes and placement. A missing or
 * unreadable property leaves its default and does not stop the conversion; the required ones are
 * also reported under kAnnotationPropertyNote. The filled settings are then moved into a
 * MEAnnoExtensionProps, which only hands them out. Symbols go through the manager made in the
 * constructor, colors through a converter made when first needed.
 */
#include "layers/AnnoExtensionPropConverter.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "com/Stream.h"
#include "document/PlacementProperties.h"
#include "framework/ConverterBase.h"
#include "layers/ClassExtensions.h"
#include "layers/LabelClasses.h"
#include "layers/SymbolIdentifiers.h"
#include "model/cim/colors.h"
#include "model/cim/labels.h"
#include "model/older/colors.h"
#include "model/older/elements.h"
#include "model/older/symbols.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/mapping/Symbols.h"
#include "platform/mapping/Units.h"
#include "strings/class_extensions.h"

namespace mapweave {
namespace {

constexpr HRESULT kAnnotationPropertyNote = MakeResult(0x00043105);
constexpr int32_t kNoID = -1;

// The initial values are what the caller sees for every property that could not be read. Only the
// units have no default and stay null until a reference scale supplies them.
struct AnnotationSettings {
    double referenceScale = 0;
    Ref<IUnit> units;
    Ref<ICIMSymbolIdentifierArray> symbols = Create<CIMSymbolIdentifierArray>();
    VARIANT_BOOL requireSymbolID = VARIANT_FALSE;
    VARIANT_BOOL allowSymbolOverrides = VARIANT_TRUE;
    VARIANT_BOOL autoCreate = VARIANT_TRUE;
    VARIANT_BOOL updateOnShapeChange = VARIANT_TRUE;
    Ref<ICIMLabelClassArray> labelClasses = Create<CIMLabelClassArray>();
    Ref<ICIMGeneralPlacementProperties> placement = Create<CIMGeneralPlacementProperties>();
    int16_t version = 0;
    // Both last IDs stay at kNoID when the collection offers no source of IDs.
    int32_t lastSymbolID = kNoID;
    int32_t lastClassID = kNoID;
};

// Made by ConvertProperties through olvan::Make and not by class ID, hence the null GUID. It owns
// its settings and has no setters.
class MEAnnoExtensionProps : public olvan::Implements<IMEAnnotationExtensionProps> {
public:
    static constexpr CLSID kClassID = GUID_NULL;
    static constexpr TextView kClassName = u"MEAnnoExtensionProps";

    explicit MEAnnoExtensionProps(AnnotationSettings settings) : m_settings(std::move(settings)) {}

    HRESULT GetReferenceScale(double* out) override { return HandOut(m_settings.referenceScale, out); }
    HRESULT GetReferenceScaleUnits(IUnit** out) override { return HandOut(m_settings.units, out); }
    HRESULT GetSymbols(ICIMSymbolIdentifierArray** out) override { return HandOut(m_settings.symbols, out); }
    HRESULT GetRequireSymbolID(VARIANT_BOOL* out) override {
        return HandOut(m_settings.requireSymbolID, out);
    }
    HRESULT GetAllowSymbolOverrides(VARIANT_BOOL* out) override {
        return HandOut(m_settings.allowSymbolOverrides, out);
    }
    HRESULT GetAutoCreate(VARIANT_BOOL* out) override { return HandOut(m_settings.autoCreate, out); }
    HRESULT GetUpdateOnShapeChange(VARIANT_BOOL* out) override {
        return HandOut(m_settings.updateOnShapeChange, out);
    }
    HRESULT GetLabelClasses(ICIMLabelClassArray** out) override {
        return HandOut(m_settings.labelClasses, out);
    }
    HRESULT GetGeneralPlacementProperties(ICIMGeneralPlacementProperties** out) override {
        return HandOut(m_settings.placement, out);
    }
    HRESULT GetVersion(int16_t* out) override { return HandOut(m_settings.version, out); }
    HRESULT GetLastSymbolID(int32_t* out) override { return HandOut(m_settings.lastSymbolID, out); }
    HRESULT GetLastClassID(int32_t* out) override { return HandOut(m_settings.lastClassID, out); }

private:
    AnnotationSettings m_settings;
};

// Version, the two symbol settings and the reference scale are required, so their absence is
// reported. AutoCreate and UpdateOnShapeChange go through Find: when they are absent nothing is
// said and they stay VARIANT_TRUE.
void ReadPlainSettings(const ExtensionProperties& properties, AnnotationSettings& settings) {
    // VARIANT_BOOL is a 16-bit integer, so the same lambda fills the version and the flags.
    // Without a value the field is not touched and keeps its default.
    const auto take = [](const std::optional<Variant>& value, int16_t& field) {
        if (value) field = static_cast<int16_t>(value->integer);
    };
    take(properties.Require(u"Version", VT_I2, strings::AnnoNoVersion), settings.version);
    take(properties.Require(u"RequireSymbolID", VT_I2, strings::AnnoNoRequireSymbolID),
         settings.requireSymbolID);
    take(properties.Require(u"AllowSymbolOverrides", VT_I2, strings::AnnoNoAllowSymbolOverrides),
         settings.allowSymbolOverrides);
    take(properties.Find(u"AutoCreate", VT_I2), settings.autoCreate);
    take(properties.Find(u"UpdateOnShapeChange", VT_I2), settings.updateOnShapeChange);

    // Scale and units come from one object. If the property is there but the object does not
    // answer IReferenceScale, the scale stays 0 and the units null, and nothing is reported, since
    // Require reports only absence.
    const auto value = properties.Require(u"ReferenceScale", VT_UNKNOWN, strings::AnnoNoReferenceScale);
    if (const auto scale = Query<IReferenceScale>(value ? value->AsObject() : nullptr)) {
        settings.referenceScale = scale->ReferenceScale();
        settings.units = UnitUtil::CreateUnit(scale->ScaleUnits());
    }
}

// The object of a property, whatever it is. `empty` is reported when it does not answer I.
template <class I>
Ref<IUnknown> RequireCollection(const ExtensionProperties& properties, TextView name, StringID absence,
                                StringID empty) {
    // A missing property gives null and the first message. An object of the wrong kind gives the
    // second message but is still returned, so callers must query it again before they use it as
    // I.
    const auto value = properties.Require(name, VT_UNKNOWN, absence);
    if (!value) return nullptr;
    if (!Answers<I>(value->AsObject())) properties.Report(empty);
    return value->AsObject();
}

// The sources keep the next ID to give out, the result wants the last one given. A next ID of 5
// becomes 4, and 1 becomes 0; 0 or a negative number means that none was given and becomes kNoID.
int32_t IDBefore(int32_t next) {
    return next > 0 ? next - 1 : kNoID;
}

}  // namespace

// One manager serves all symbols of this converter. If it cannot be created,
// ConvertSymbolThroughManager returns null for each symbol, and each is reported as not converted.
AnnoExtensionPropConverter::AnnoExtensionPropConverter() : m_manager(Create<IMapweaveImpl>(CLSID_Mapweave)) {}

HRESULT AnnoExtensionPropConverter::Convert(IPropertySet* properties, IMEAnnotationExtensionProps** result) {
    // Both pointers are tested before the result is cleared. Clearing it ahead of the work means
    // that a failure on the way leaves the caller with null and not with an old pointer.
    if (!properties || !result) return E_POINTER;
    *result = nullptr;
    return Guarded([&] { return HandOut(ConvertProperties(properties), result); });
}

// Gives an object even for an empty property set: scale 0, no units, version 0 and both last IDs
// -1, with a report for each required property. It is not const because the placement step may
// create the color converter.
Ref<IMEAnnotationExtensionProps> AnnoExtensionPropConverter::ConvertProperties(IPropertySet* source) {
    const ExtensionProperties properties(source, kAnnotationPropertyNote);
    AnnotationSettings settings;
    ReadPlainSettings(properties, settings);

    const auto symbols = RequireCollection<ISymbolCollection>(
        properties, u"SymbolCollection", strings::AnnoNoSymbolCollection, strings::AnnoEmptySymbolCollection);
    if (const auto collection = Query<ISymbolCollection>(symbols)) {
        settings.symbols = ConvertSymbolCollection(collection, [&](ISymbolIdentifier* entry) {
            // An empty optional stands for a symbol that did not convert. ConvertSymbol has
            // reported it by then, with the ID passed here.
            const auto symbol = ConvertSymbol(entry->Symbol(), entry->ID());
            return symbol ? std::optional(symbol) : std::nullopt;
        });
    }
    // Asked of the object itself and outside the test above, so the last symbol ID is read even
    // from an object that is no ISymbolCollection. The last class ID below, in contrast, is read
    // only from a real label class collection.
    if (const auto ids = Query<ISymbolIDSource>(symbols))
        settings.lastSymbolID = IDBefore(ids->NextSymbolID());

    const auto labels = RequireCollection<ILabelClassCollection>(
        properties, u"AnnoProperties", strings::AnnoNoLabelClasses, strings::AnnoEmptyLabelClasses);
    if (const auto collection = Query<ILabelClassCollection>(labels)) {
        settings.labelClasses = ConvertLabelClasses(collection);
        if (const auto ids = Query<ILabelClassIDSource>(labels))
            settings.lastClassID = IDBefore(ids->NextClassID());
    }

    // Placement is optional: without the property, or when it cannot be converted, the default
    // placement stays and nothing is reported here.
    const auto engine = properties.Find(u"OverposterProperties", VT_UNKNOWN);
    const auto overposter = Query<IOverposterProperties>(engine ? engine->AsObject() : nullptr);
    if (const auto placement = overposter ? ConvertGeneralPlacementProperties(overposter) : nullptr) {
        settings.placement = placement;
    }
    return olvan::Make<MEAnnoExtensionProps>(std::move(settings));
}

Ref<ICIMLabelClassArray> AnnoExtensionPropConverter::ConvertLabelClasses(
    ILabelClassCollection* source) const {
    // Sets what annotation adds to a label class: its class ID and its text symbol. Each is taken
    // from its own interface, so a class that answers only one of them still gets that part.
    const auto convertOwnParts = [&](ILabelClass* labelClass, ICIMLabelClass* target) {
        if (const auto placed = Query<ILabelClassPlacement>(labelClass)) {
            target->SetAnnotationClassID(placed->AnnotationClassID());
        }
        const auto engine = Query<ILabelEngineProperties>(labelClass);
        const auto symbol = engine ? ConvertSymbol(engine->TextSymbol(), engine->SymbolID()) : nullptr;
        const auto reference = symbol ? Mirel::WrapSymbol(symbol) : nullptr;
        // Without an engine there is no symbol and so no reference, which is why the engine needs
        // no further test below. The label class then simply has no text symbol set.
        if (!reference) return;
        // The reference is named by the symbol ID as text, so ID 7 gives "7".
        reference->SetName(Format(u"%d", engine->SymbolID()));
        target->SetTextSymbol(reference);
    };
    const auto dropped = [](ILabelClass* labelClass, int32_t) {
        MappingErrorUtil::SetErrorMsg(kAnnotationPropertyNote,
                                      Format(LoadText(strings::AnnoLabelClassDropped), labelClass->Name()));
    };
    const auto list = Create<CIMLabelClassArray>();
    AppendLabelClasses(source, list, {convertOwnParts, {}, dropped});
    return list;
}

Ref<ICIMGeneralPlacementProperties> AnnoExtensionPropConverter::ConvertGeneralPlacementProperties(
    IOverposterProperties* source) {
    // The target class follows the source: one that answers IVardoGeneralProperties gets the Vardo
    // variant. Both are filled through the same interface.
    const auto placement = Create<ICIMGeneralPlacementProperties>(
        Answers<IVardoGeneralProperties>(source) ? CLSID_CIMVardoGeneralPlacementProperties
                                                 : CLSID_CIMGeneralPlacementProperties);
    if (!placement) return nullptr;
    // Kept for later calls. If it cannot be created, the other placement properties are still
    // copied, with a null color, and the next call tries again.
    if (!m_colorConverter) m_colorConverter = CreateObjectConverter(CLSID_ColorConverter);
    const auto common = Query<IOverposterBaseProperties>(source);
    const auto color =
        common && m_colorConverter
            ? m_colorConverter->Convert(nullptr, common->Color(), nullptr, {}, kCurrentDocumentVersion)
            : nullptr;
    CopyGeneralPlacementProperties(source, Query<ICIMColor>(color), placement);
    return placement;
}

// A null symbol also counts as not converted and is reported, so a label engine without a text
// symbol leaves a message too. Callers only have to handle the null.
Ref<ICIMSymbol> AnnoExtensionPropConverter::ConvertSymbol(IUnknown* symbol, int32_t symbolID) const {
    const auto converted = ConvertSymbolThroughManager(m_manager, symbol);
    if (!converted) {
        MappingErrorUtil::SetErrorMsg(kExtensionSymbolNote,
                                      Format(LoadText(strings::AnnoSymbolNotConverted), symbolID));
    }
    return converted;
}

}  // namespace mapweave
