#pragma once

#include "framework/Persisted.h"
#include "framework/Setters.h"
#include "framework/VersionSupport.h"
#include "model/library/classes.h"
#include "model/library/options.h"

// The caller's converter options, and holders of single values.
namespace mapweave {

using PersistedOption = olvan::SupportsVersionsFrom<IDocumentVersionSupport, 3>;

class ConverterOption : public olvan::Extends<olvan::Persisted, IConverterOption, PersistedOption> {
public:
    static constexpr CLSID kClassID = CLSID_ConverterOption;
    static constexpr TextView kClassName = u"ConverterOption";

    HRESULT PutKind(OptionKind kind) override;
    HRESULT GetKind(OptionKind* kind) override { return HandOut(m_kind, kind); }
    HRESULT PutObject(IUnknown* value) override { return Keep(m_value, value); }
    HRESULT GetObject(IUnknown** value) override { return HandOut(m_value, value); }
    HRESULT PutFlag(FlagValue flag) override { return KeepStrictFlag(m_flag, flag); }
    HRESULT GetFlag(VARIANT_BOOL* flag) override { return HandOut(m_flag, flag); }

private:
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream, bool clearDirty) override;

    OptionKind m_kind = OptionKind::None;
    Ref<IUnknown> m_value;
    bool m_flag = false;  // not persisted
};

class ObjectAndConverterOptions : public olvan::Implements<IObjectAndConverterOptions> {
public:
    static constexpr CLSID kClassID = CLSID_ObjectAndConverterOptions;
    static constexpr TextView kClassName = u"ObjectAndConverterOptions";

    HRESULT PutObject(IUnknown* object) override { return Keep(m_object, object); }
    HRESULT GetObject(IUnknown** object) override { return HandOut(m_object, object); }
    HRESULT PutOptions(IArrayOfIConverterOption* options) override { return Keep(m_options, options); }
    HRESULT GetOptions(IArrayOfIConverterOption** options) override { return HandOut(m_options, options); }

private:
    Ref<IUnknown> m_object;
    Ref<IArrayOfIConverterOption> m_options;
};

class ParamContainer : public olvan::Extends<olvan::Persisted, IParamContainer, PersistedOption> {
public:
    static constexpr CLSID kClassID = CLSID_ParamContainer;
    static constexpr TextView kClassName = u"ParamContainer";

    HRESULT PutValue(const VARIANT& value) override { return Keep(m_value, value); }
    HRESULT GetValue(VARIANT* value) override { return HandOut(m_value, value); }

    HRESULT Load(IStream* stream) override { return stream ? Extends::Load(stream) : E_INVALIDARG; }
    HRESULT Save(IStream* stream, bool clearDirty) override {
        return stream ? Extends::Save(stream, clearDirty) : E_INVALIDARG;
    }

private:
    IUnknown* FindInterface(const IID& iid) override {
        return iid == IPersist::kIID ? nullptr : Extends::FindInterface(iid);
    }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream, bool clearDirty) override;

    Variant m_value;
};

// Holds a number or a text.
class CVariantWrapper : public olvan::Extends<olvan::Persisted, IVariantWrapper,
                                              olvan::SupportsVersionsFrom<IDocumentVersionSupportGEN, 5>> {
public:
    static constexpr CLSID kClassID = CLSID_VariantWrapper;
    static constexpr TextView kClassName = u"CVariantWrapper";

    HRESULT GetValue(VARIANT* value) override { return value ? HandOut(m_value, value) : E_INVALIDARG; }
    HRESULT PutValue(const VARIANT& value) override;

    HRESULT Save(IStream* stream, bool) override { return Extends::Save(stream, true); }

private:
    HRESULT LoadState(IStream* stream) override { return m_value.Read(stream); }
    HRESULT SaveState(IStream* stream, bool) override { return m_value.Write(stream); }

    Variant m_value;
};

}  // namespace mapweave
