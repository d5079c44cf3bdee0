#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct ICIMMap;
struct ICIMRepository;
struct IMELayer;

// The last touches that the document drivers give to what they have converted.
namespace mapweave {

inline constexpr TextView kDefaultRGBProfile = u"sRGB IEC61966-2-1 noBPC";
inline constexpr TextView kDefaultCMYKProfile = u"U.S. Web Coated (SWOP) v2";

// To every map and layout of the list that a driver has handed out. E_POINTER for a null out.
HRESULT ApplyDefaultColorProfiles(IUnknown** definitions);

// The same for only those profiles that have no name yet.
HRESULT FillMissingColorProfiles(IUnknown** definitions);

// Gives a feature layer without a renderer a default one.
void EnsureFeatureRenderer(IMELayer* layer, ICIMMap* map, ICIMRepository* repository);

// Brings every definition of the target from the version that wrote it to the present one.
void ApplyVersionUpgrade(ICIMRepository* target, TextView version, int32_t build);

}  // namespace mapweave
