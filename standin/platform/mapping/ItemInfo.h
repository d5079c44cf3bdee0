#pragma once

#include "com/Text.h"

struct IItemInfo;
struct IPropertySet;

// The conversion value by which a host asks the converter manager for a document's metadata.
inline constexpr uint32_t kConversionWithMetadata = 2;

// The names of the properties of an item's metadata.
namespace ItemInfoConstants {

inline constexpr TextView c_iteminfo_title = u"Item/Title";
inline constexpr TextView c_iteminfo_desc = u"Item/Description";
inline constexpr TextView c_iteminfo_tags = u"Item/Tags/Tag";
inline constexpr TextView c_iteminfo_snip = u"Item/Summary";
inline constexpr TextView c_iteminfo_credits = u"Item/Credits";
inline constexpr TextView c_iteminfo_constrain = u"Item/UseConstraints";
inline constexpr TextView c_iteminfo_thumb = u"Item/Thumbnail";
inline constexpr TextView c_iteminfo_thumb_trans = u"Item/ThumbnailLink";
inline constexpr TextView c_iteminfo_type = u"Item/Type";
inline constexpr TextView c_iteminfo_type_iso = u"Item/StandardType";

}  // namespace ItemInfoConstants

namespace Mirel {

// The item's texts replace those of the metadata; an empty one leaves what is there.
void UpdateMetadataByItemInfo(IPropertySet* metadata, IItemInfo* item);

}  // namespace Mirel

namespace DataCoreUtil {

// The pieces, trimmed; empty ones are left out.
std::vector<String> StringToStringArray(TextView text, TextView separator);

}  // namespace DataCoreUtil
