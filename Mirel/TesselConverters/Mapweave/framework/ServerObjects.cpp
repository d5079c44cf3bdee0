/*
 * Builds the two objects that describe a map server: a server object with fresh GUID texts, and a
 * configuration filled with web information, instance settings and extensions.
 * BuildServerConfiguration reads the web information from a locally created type catalogue, may
 * then switch to the catalogue that a connection opens, and takes the extensions from the one
 * chosen last. When defaults or a type are missing, that part of the configuration stays unset and
 * the rest is still returned.
 */
#include "framework/ServerObjects.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "model/core/basics.h"
#include "model/core/server.h"
#include "model/older/data.h"
#include "platform/mapping/Identifiers.h"

namespace mapweave {
namespace {

constexpr TextView kMapServer = u"MapServer";

Ref<IPropertySet> MakeProperties(const Dictionary& entries) {
    const auto properties = Create<PropertySet>();
    if (properties) properties->SetProperties(entries);
    return properties;
}

TextView FlagText(bool value) {
    return value ? u"true" : u"false";
}

TextView IsolationText(ServerIsolation isolation) {
    if (isolation == ServerIsolation::High) return u"high";
    return isolation == ServerIsolation::Low ? u"low" : u"any";
}

// A type without a property set gives an empty Variant, so callers need only one test for a
// missing value.
Variant InfoValue(IServerObjectType* type, TextView name) {
    const auto info = type->Info();
    return info ? info->GetProperty(name) : Variant();
}

Ref<IServerObjectType> MapServerTypeOf(IUnknown* catalogue) {
    const auto types = Query<IServerObjectTypes>(catalogue);
    return types ? types->FindType(kMapServer) : nullptr;
}

Ref<IPropertySet> WebInformation(IServerObjectType* type) {
    Dictionary entries = {{u"WebEnabled", u"true"}};
    const Variant capabilities = InfoValue(type, u"DefaultWebCapabilities");
    // A type without default capabilities gets no WebCapabilities entry at all, rather than an
    // empty one.
    if (!capabilities.IsEmpty()) entries.emplace_back(u"WebCapabilities", capabilities);
    return MakeProperties(entries);
}

Ref<IPropertySet> InstanceSettings(IServerObjectDefaults* defaults) {
    const auto number = [](int32_t value) { return Format(u"%d", value); };
    // Numbers and flags are stored as text, so a timeout of 600 is written as the string 600.
    // IsRunning alone does not come from the defaults: it is fixed at false.
    return MakeProperties({
        {u"IsPooled", FlagText(defaults->IsPooled())},
        {u"IsRunning", FlagText(false)},
        {u"MinInstances", number(defaults->MinInstances())},
        {u"MaxInstances", number(defaults->MaxInstances())},
        {u"InstancesPerContainer", number(defaults->InstancesPerContainer())},
        {u"WaitTimeout", number(defaults->WaitTimeout())},
        {u"IdleTimeout", number(defaults->IdleTimeout())},
        {u"UsageTimeout", number(defaults->UsageTimeout())},
        {u"CleanupTimeout", number(defaults->CleanupTimeout())},
        {u"keepAliveInterval", number(defaults->KeepAliveInterval())},
        {u"StartupTimeout", number(defaults->StartupTimeout())},
        {u"Isolation", IsolationText(defaults->Isolation())},
        {u"StartupType", defaults->StartupType() == ServerStartup::Automatic ? u"automatic" : u"manual"},
    });
}

void AddExtension(IServerObjectConfiguration* configuration, IServerObjectType* type) {
    const auto extension = type ? Create<ServerExtensionConfiguration>() : nullptr;
    if (!extension) return;
    const String standard(FlagText(EqualsNoCase(type->Name(), u"KmlServer")));
    // The type's own WebEnabled comes first. Only when it gives no text does the standard apply:
    // true for KmlServer, in any letter case, and false for other types.
    const String enabled = InfoValue(type, u"WebEnabled").AsText().value_or(standard);
    extension->SetTypeName(type->Name());
    // The flag ignores letter case while the property set keeps the text as found: TRUE enables
    // the extension and is still written below as TRUE.
    extension->SetEnabled(EqualsNoCase(enabled, FlagText(true)));
    extension->SetInfo(MakeProperties({{u"WebEnabled", enabled}, {u"WebCapabilities", u"Query"}}));
    configuration->AddExtension(extension);
}

}  // namespace

Ref<IServerObject> NewServerObject() {
    const auto object = Create<ServerObject>();
    if (!object) return nullptr;
    object->SetFirstText(RepositoryUtil::CreateGUIDString(false));
    object->SetSecondText({});
    object->SetTypeName(kMapServer);
    object->SetFourthText(RepositoryUtil::CreateGUIDString(false));
    return object;
}

Ref<IServerObjectConfiguration> BuildServerConfiguration(IServerConnectionName* connection) {
    const auto configuration = Create<ServerObjectConfiguration>();
    if (!configuration) return nullptr;
    configuration->SetProperties(MakeProperties({{u"FilePath", u""}}));

    auto type = MapServerTypeOf(Create<ServerObjectTypes>());
    if (type) configuration->SetInfo(WebInformation(type));
    if (const auto defaults = Create<ServerObjectDefaults>())
        configuration->SetInstanceSettings(InstanceSettings(defaults));

    if (connection) {
        const auto name = Query<IName>(connection);
        // The local type is replaced even when the connection cannot be opened. The type is then
        // null, and the host's own extensions are not passed off as those of the server.
        type = MapServerTypeOf(name ? name->Open() : nullptr);
    }
    // Without a type the configuration is still a valid result, only without extensions; null is
    // kept for a failed creation.
    if (!type) return configuration;
    for (const auto& extension : type->Extensions()) AddExtension(configuration, extension);
    return configuration;
}

}  // namespace mapweave
