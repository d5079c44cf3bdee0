#pragma once

#include "model/core/basics.h"
#include "model/older/display.h"
#include "platform/json/Members.h"

// How the web-map reader reaches into JSON and into its conversion properties. Null is allowed for every
// object, and what is missing or of another kind comes back empty.
namespace mapweave {

// A path is member names joined by dots, as in "layerDefinition.drawingInfo.renderer".
Variant GetJSONValueByPath(IJSONObject* object, TextView path);
String GetJSONStringByPath(IJSONObject* object, TextView path);
Ref<IJSONObject> GetJSONObjectByPath(IJSONObject* object, TextView path);
Ref<IJSONArray> GetJSONArrayByPath(IJSONObject* object, TextView path);

// The first member's text; the second's only when the first is absent.
String TextOrAlternative(IJSONObject* object, TextView name, TextView alternative);

Variant PropertyOf(IPropertySet* properties, TextView name);
bool IsDesktopWebMap(IPropertySet* properties);
DeviceRect GetDeviceFrame(IPropertySet* properties);

}  // namespace mapweave
