#pragma once

#include <iosfwd>

#include "com/Text.h"
#include "model3d/gltf/Document.h"

// GLB files: a JSON chunk and a binary chunk, both of which must be there.
namespace gltf {

// These throw std::system_error for a file that is missing or cut short, and else invalid_gltf_document, in
// its nested form for an error of the JSON library. Without a root folder no buffer may name a file.
Document LoadFromGlb(std::istream& stream, const std::optional<std::string>& documentRootPath,
                     const ReadQuotas& readQuotas);
Document LoadFromGlb(const std::string& path, const ReadQuotas& readQuotas);

// The container alone. Throws when the document cannot be written.
Bytes PackGlb(const Document& document, bool firstBufferInBinaryChunk);

// Writes the container alone, and throws when the document cannot be written; as ReplaceFile when the file
// cannot be.
HRESULT WriteGlb(const Document& document, TextView path, bool firstBufferInBinaryChunk);

// Also writes the other buffers, beside the file. What was written before a failure stays.
bool SaveAsGlb(const Document& document, const std::string& path, bool firstBufferInBinaryChunk) noexcept;

}  // namespace gltf
