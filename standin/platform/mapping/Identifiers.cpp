/*
 * Makes identifier texts in GUID form, either from an object's serialised content or from a new
 * GUID.
 */
#include "platform/mapping/Identifiers.h"

#include "model/core/xml.h"
#include "platform/runtime/Digests.h"

String Mirel::GenerateHashFromObject(IUnknown* object) {
    const auto serializer = Create<ObjectSerializer>();
    const std::string text = serializer ? ToUtf8(serializer->SaveToString(object)) : std::string();
    if (text.empty()) return {};
    // The GUID takes the first 16 of the digest's 32 bytes.
    return GuidText(ByteReader(digest::Sha256(AsBytes(text))).Read<GUID>());
}

String RepositoryUtil::CreateGUIDString(bool braces) {
    const String text = GuidText(NewGuid());
    return braces ? text : String(Trim(text, u"{}"));
}
