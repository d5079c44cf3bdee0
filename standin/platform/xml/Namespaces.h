#pragma once

#include "com/Format.h"

inline constexpr TextView c_xml_ns_olvan = u"urn:olvan:schemas";

namespace XmlNamespaceUtil {

// The namespace of the types that came with a document version.
inline String MapVersionToNamespace(int32_t documentVersion) {
    return Format(u"%s:%d", c_xml_ns_olvan, documentVersion);
}

}  // namespace XmlNamespaceUtil
