/*
 * Looks up JSON members by dotted path and reads single conversion properties, with an empty
 * result where something on the way is missing.
 */
#include "webmap/JsonAccess.h"

#include "com/Numbers.h"
#include "model/older/geometry.h"

namespace mapweave {

Variant GetJSONValueByPath(IJSONObject* object, TextView path) {
    const size_t dot = path.find(u'.');
    if (dot == path.npos) return json::ValueOf(object, path);
    // For "a.b.c" this finds object a, then b inside it, then the value c. A missing object is
    // passed on as null until the last name gives an empty value, so no step needs a check of its
    // own. A member whose own name has a dot cannot be reached.
    return GetJSONValueByPath(json::ObjectOf(object, path.substr(0, dot)), path.substr(dot + 1));
}

String GetJSONStringByPath(IJSONObject* object, TextView path) {
    return GetJSONValueByPath(object, path).AsText().value_or(u"");
}

Ref<IJSONObject> GetJSONObjectByPath(IJSONObject* object, TextView path) {
    return Query<IJSONObject>(GetJSONValueByPath(object, path).AsObject());
}

Ref<IJSONArray> GetJSONArrayByPath(IJSONObject* object, TextView path) {
    return Query<IJSONArray>(GetJSONValueByPath(object, path).AsObject());
}

String TextOrAlternative(IJSONObject* object, TextView name, TextView alternative) {
    // Presence decides, not content: a first member that is there with an empty text still keeps
    // the alternative from being read.
    return json::TextOf(object, object && object->HasMember(name) ? name : alternative);
}

Variant PropertyOf(IPropertySet* properties, TextView name) {
    return properties ? properties->GetProperty(name) : Variant();
}

bool IsDesktopWebMap(IPropertySet* properties) {
    return EqualsNoCase(PropertyOf(properties, u"WebMapType").AsText().value_or(u""), u"Desktop");
}

DeviceRect GetDeviceFrame(IPropertySet* properties) {
    const auto frame = Query<IEnvelope>(PropertyOf(properties, u"DeviceFrame").AsObject());
    if (!frame) return {};
    const auto whole = [](double value) -> double { return Truncate(value); };
    return {whole(frame->XMin()), whole(frame->YMin()), whole(frame->XMax()), whole(frame->YMax())};
}

}  // namespace mapweave
