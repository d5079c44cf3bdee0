/*
 * Holds the publishing state of a map document behind simple getters and setters and tracks
 * whether it has to be saved. Setters go through Change or ChangeObject, which mark the object
 * dirty only when a value really differs. The results part comes from a privately inherited
 * container, so callers reach it through the overrides here. The initial field values also serve
 * as the answer for streams too old to contain those fields.
 */
#pragma once

#include "framework/Persisted.h"
#include "framework/Setters.h"
#include "framework/VersionSupport.h"
#include "model/core/server.h"
#include "model/core/server_objects.h"
#include "model/library/classes.h"
#include "model/library/publishing.h"
#include "platform/mapping/PrepareResults.h"

namespace mapweave {

// What the host keeps with a map document about publishing it: its prepare results and its server object.
class CMapOptimizationLayoutExtension
    : CPrepareResultsContainer,
      public olvan::Extends<olvan::Persisted, IMapOptimizationLayoutExtension, IPrepareResultsContainer,
                            olvan::SupportsVersionsFrom<IDocumentVersionSupportGEN, 4>> {
public:
    static constexpr CLSID kClassID = CLSID_MapOptimizationLayoutExtension;
    static constexpr TextView kClassName = u"CMapOptimizationLayoutExtension";

    HRESULT SyncResults(IArrayOfIPrepareResult* results) override;
    HRESULT AddPersistedPrepareResult(IPrepareResult* result) override;
    HRESULT RemovePersistedPrepareResult(IPrepareResult* result) override;
    HRESULT GetPersistedPrepareResults(IArrayOfIPrepareResult** results) override;

    HRESULT ClearResults() override { return Clear(); }
    HRESULT CreateServerObject(FlagValue fromCurrent, IServerConnectionName* connection, int32_t serverType,
                               int32_t serverValue) override;
    // Having no server object is an ordinary answer, S_FALSE, whereas GetServerConnection treats a
    // missing connection as a failure.
    HRESULT GetServerObject(IServerObject** value) override {
        return HandOutOr(S_FALSE, m_serverObject, value);
    }
    HRESULT PutServerObject(IServerObject* value) override { return ChangeObject(m_serverObject, value); }
    HRESULT PutServerConnection(IServerConnectionName* value) override {
        return ChangeObject(m_connection, value);
    }
    HRESULT GetServerConnection(IServerConnectionName** value) override {
        return HandOutOr(E_FAIL, m_connection, value);
    }
    HRESULT PutServerType(int32_t value) override { return Change(m_serverType, value); }
    HRESULT GetServerType(int32_t* value) override { return HandOut(m_serverType, value); }
    HRESULT PutServerValue(int32_t value) override { return Change(m_serverValue, value); }
    HRESULT GetServerValue(int32_t* value) override { return HandOut(m_serverValue, value); }
    // Only a flag equal to VARIANT_TRUE turns it on; whatever else arrives counts as off.
    HRESULT PutFlag1(FlagValue value) override { return Change(m_flag1, value == VARIANT_TRUE); }
    HRESULT GetFlag1(VARIANT_BOOL* value) override { return HandOut(m_flag1, value); }
    HRESULT PutFlag2(FlagValue value) override { return Change(m_flag2, value == VARIANT_TRUE); }
    HRESULT GetFlag2(VARIANT_BOOL* value) override { return HandOut(m_flag2, value); }
    HRESULT PutValue1(int32_t value) override { return Change(m_value1, value); }
    HRESULT GetValue1(int32_t* value) override { return HandOut(m_value1, value); }
    HRESULT PutValue2(int32_t value) override { return Change(m_value2, value); }
    HRESULT GetValue2(int32_t* value) override { return HandOut(m_value2, value); }
    HRESULT PutText(TextView value) override {
        // Letter case is ignored: with "New" stored, putting "new" keeps "New" and does not mark
        // the object dirty.
        return EqualsNoCase(m_text, value) ? S_OK : Change(m_text, value);
    }
    HRESULT GetText(BSTR* value) override { return HandOut(m_text, value); }

private:
    template <class Field, class Value>
    HRESULT Change(Field& field, const Value& value) {
        // The comparison has to come before Keep, which overwrites the old value.
        if (field != value) MarkDirty();
        return Keep(field, value);
    }

    template <class I>
    HRESULT ChangeObject(Ref<I>& field, I* object) {
        // Putting back the object already held does nothing, so changes made inside that object do
        // not mark this one dirty.
        return IsSameObject(field, object) ? S_OK : Change(field, object);
    }

    // Overrides a virtual of a base class, so code there can mark the object dirty as well as the
    // setters here.
    void MarkDirty() override { m_dirty = true; }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream, bool clearDirty) override;

    Ref<IServerObject> m_serverObject;
    Ref<IServerConnectionName> m_connection;
    // This default and the null connection form a pair that CreateServerObject accepts: a generic
    // type with no connection.
    int32_t m_serverType = SVCUtil::kGenericServerType;
    int32_t m_serverValue = 0;
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    // On a new object these defaults survive loading an older stream: version 3 has no flags,
    // values or text, so m_flag1 stays true and m_text stays "New".
    bool m_flag1 = true;
    bool m_flag2 = false;
    String m_text = u"New";
};

}  // namespace mapweave
