#include "platform/mapping/Identifiers.h"

#include <openssl/sha.h>

#include "model/core/xml.h"

String Mirel::GenerateHashFromObject(IUnknown* object) {
    const auto serializer = Create<ObjectSerializer>();
    const std::string text = serializer ? ToUtf8(serializer->SaveToString(object)) : std::string();
    if (text.empty()) return {};
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(AsBytes(text).data(), text.size(), digest);
    return GuidText(ByteReader(digest).Read<GUID>());
}

String RepositoryUtil::CreateGUIDString(bool braces) {
    const String text = GuidText(NewGuid());
    return braces ? text : String(Trim(text, u"{}"));
}
