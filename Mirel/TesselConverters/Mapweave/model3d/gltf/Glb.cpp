/*
 * Reads and writes glTF documents in their binary container. Loading takes the header and the two
 * chunks from the stream in order, checks their sizes against the quotas, converts the JSON to a
 * Document and then fills each buffer from its data URI, from a file or from the binary chunk.
 * Writing goes through LayOut, which settles sizes and headers for both PackGlb and WriteGlb, so
 * that the two produce the same bytes.
 */
#include "model3d/gltf/Glb.h"

#include <fstream>

#include "com/Limits.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace gltf {
namespace {

// The numbers suit a little-endian machine: the bytes 67 6C 54 46 in the file spell this one.
constexpr uint32_t kMagic = 0x46546C67;        // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;    // "JSON"
constexpr uint32_t kBinaryChunk = 0x004E4942;  // "BIN"
constexpr uint32_t kVersion = 2;

constexpr const char* kInvalidHeader = "Invalid GLB header";
constexpr const char* kInvalidUri = "Invalid buffer.uri value";

struct ChunkHeader {
    uint32_t length;
    uint32_t type;
};

// Five 32-bit numbers without gaps, 20 bytes in all, copied from and to the file as they are. The
// JSON chunk comes first in a GLB file, so its header can be read along with the file's.
struct FileHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t length;
    ChunkHeader json;
};

struct LoadContext {
    std::optional<std::string> documentRootPath;
    ReadQuotas readQuotas;
    // Leads into a local variable of ReadContainer, so it must not be kept beyond that call.
    ByteView binaryChunk;
};

// good() is also false at the end of the file; ReadBytes relies on this to report a stream that is
// too short.
void CheckStream(const std::istream& stream) {
    if (!stream.good()) throw std::system_error(std::make_error_code(std::errc::io_error));
}

// Puts the stream back where it was, so the stream must allow seeking.
uint64_t RemainingBytes(std::istream& stream) {
    const auto position = stream.tellg();
    const auto end = stream.seekg(0, std::ios::end).tellg();
    stream.seekg(position);
    return end - position;
}

// Nothing is allocated for bytes that the stream does not have.
Bytes ReadBytes(std::istream& stream, size_t count) {
    if (count > RemainingBytes(stream)) stream.setstate(std::ios::eofbit);
    CheckStream(stream);
    Bytes bytes(count);
    stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    CheckStream(stream);
    return bytes;
}

template <class Header>
Header ReadHeader(std::istream& stream) {
    return ByteReader(ReadBytes(stream, sizeof(Header))).Read<Header>();
}

// Closed unless the path is a regular file; a device or a pipe might never answer.
std::ifstream OpenFile(const std::string& path) {
    const String file = FromUtf8(path);
    if (!FileExists(file)) return std::ifstream();
    NoteRead(file);
    return std::ifstream(NativePath(file), std::ios::binary);
}

std::string GetDocumentFolder(const std::string& path) {
    return ToUtf8(FolderOf(FromUtf8(path)));
}

// Joins a buffer's uri to the folder of the container: "models" and "a.bin" give "models/a.bin",
// and an empty folder leaves the uri alone. Reading and writing both use it, so a uri refused in
// one is refused in the other.
std::string MakeBufferFilePath(std::string folder, const std::string& uri) {
    if (uri.empty() || uri.find("..") != std::string::npos || uri.starts_with('/') || uri.starts_with('\\'))
        throw invalid_gltf_document(kInvalidUri, uri);
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    return folder + uri;
}

// Whole groups of four characters of the standard alphabet, the last of them perhaps padded.
bool IsStrictBase64(std::string_view text) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // All that follows the first character outside the alphabet must be padding: "QUI=" leaves "="
    // and passes, "QU=I" leaves "=I" and fails.
    const std::string_view padding = text.substr(std::min(text.find_first_not_of(kAlphabet), text.size()));
    return !text.empty() && text.size() % 4 == 0 && (padding.empty() || padding == "=" || padding == "==");
}

void DecodeDataUri(Buffer& buffer) {
    // The added 1 skips the comma, and min keeps substr from throwing when the uri ends with the
    // prefix.
    const auto payload =
        std::string_view(buffer.uri).substr(std::min(Buffer::kDataUriPrefix.size() + 1, buffer.uri.size()));
    // Groups of four characters, n in number, decode to at least 3n - 2 bytes, so a text that is
    // too long is refused before it is decoded. For a byteLength of 4, 8 characters pass (6 - 2 =
    // 4) and 12 fail (9 - 2 = 7). The strict check goes first, as it rejects an empty payload, for
    // which the subtraction would wrap.
    const bool fits = IsStrictBase64(payload) && payload.size() / 4 * 3 - 2 <= buffer.byteLength;
    buffer.data = fits ? DecodeBase64(payload).value_or(Bytes()) : Bytes();
    if (buffer.data.size() < buffer.byteLength) throw invalid_gltf_document(kInvalidUri, "malformed base64");
}

void LoadBufferFile(Buffer& buffer, const std::optional<std::string>& folder) {
    std::ifstream file = folder ? OpenFile(MakeBufferFilePath(*folder, buffer.uri)) : std::ifstream();
    // Checking the length here makes a short file an invalid document; ReadBytes alone would throw
    // a system_error. A longer file is accepted and read only up to byteLength.
    if (!file.is_open() || RemainingBytes(file) < buffer.byteLength)
        throw invalid_gltf_document(kInvalidUri, buffer.uri);
    buffer.data = ReadBytes(file, buffer.byteLength);
}

void LoadBuffer(Buffer& buffer, const LoadContext& context) {
    if (buffer.byteLength == 0) throw invalid_gltf_document("Invalid buffer.byteLength value : 0");
    // Stands before the three sources below, because byteLength governs how much each of them
    // reads or decodes.
    if (buffer.byteLength > context.readQuotas.MaxBufferByteLength)
        throw invalid_gltf_document("Quota exceeded : buffer.byteLength > MaxBufferByteLength");
    if (buffer.HasDataUri()) return DecodeDataUri(buffer);
    if (!buffer.uri.empty()) return LoadBufferFile(buffer, context.documentRootPath);
    // A buffer without a uri takes the start of the chunk, which may be longer because of its
    // padding.
    if (context.binaryChunk.size() < buffer.byteLength)
        throw invalid_gltf_document("Invalid GLB buffer data");
    buffer.data = CopyBytes(context.binaryChunk.first(buffer.byteLength));
}

// The JSON library parses any depth, but copies and prints by recursion.
void CheckDepth(const Json& json, int depth) {
    if (!json.is_structured()) return;
    // Ends the descent at the limit, so this function's own recursion is bounded as well.
    if (depth > limits::kJsonDepth) throw std::length_error("the JSON text is nested too deeply");
    for (const Json& item : json) CheckDepth(item, depth + 1);
}

Document BuildDocument(const Json& json, const LoadContext& context) {
    // Must come before the conversion, which copies extensions and extras with all their nesting.
    CheckDepth(json, 0);
    auto document = json.get<Document>();
    if (document.buffers.size() > context.readQuotas.MaxBufferCount)
        throw invalid_gltf_document("Quota exceeded : number of buffers > MaxBufferCount");
    for (Buffer& buffer : document.buffers) LoadBuffer(buffer, context);
    return document;
}

Document ReadContainer(std::istream& stream, LoadContext context) {
    const auto checkSize = [&](uint64_t size) {
        if (size > context.readQuotas.MaxFileSize)
            throw invalid_gltf_document("Quota exceeded : file size > MaxFileSize");
    };
    const auto header = ReadHeader<FileHeader>(stream);
    // Added in 64 bits so that it cannot wrap: a length of 4294967295 gives 4294967315, which is
    // then larger than any header.length.
    const uint64_t jsonEnd = uint64_t{header.json.length} + sizeof header;
    if (header.magic != kMagic || header.json.type != kJsonChunk || jsonEnd > header.length)
        throw invalid_gltf_document(kInvalidHeader);
    checkSize(jsonEnd);
    const Bytes text = ReadBytes(stream, header.json.length);

    const auto binaryHeader = ReadHeader<ChunkHeader>(stream);
    if (binaryHeader.type != kBinaryChunk) throw invalid_gltf_document(kInvalidHeader);
    // Repeats the quota check with the second chunk, before memory is taken for it.
    checkSize(jsonEnd + sizeof binaryHeader + binaryHeader.length);
    const Bytes binary = ReadBytes(stream, binaryHeader.length);
    // `binary` lives until BuildDocument has returned, and LoadBuffer copies what it needs.
    context.binaryChunk = binary;
    return BuildDocument(Json::parse(AsChars(text)), context);
}

// Cuts data that is longer than the JSON declares, and refuses data that is shorter.
ByteView ContentOf(const Buffer& buffer) {
    if (buffer.data.size() < buffer.byteLength) throw invalid_gltf_document("Invalid GLB buffer data");
    return ByteView(buffer.data).first(buffer.byteLength);
}

// Chunks in a GLB file end on multiples of 4: 5 becomes 8, and 8 stays 8.
size_t PaddedSize(size_t size) {
    return (size + 3) / 4 * 4;
}

template <class T>
ByteView BytesOf(const T& value) {
    return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}

// A GLB file in its order; zeros pad the binary chunk to its length.
struct Container {
    FileHeader header;
    std::string json;  // padded with spaces
    ChunkHeader binaryHeader;
    ByteView binary;
};

// Computes all lengths before anything is written. A JSON text of 61 bytes and a buffer of 5 give
// 20 + 64 + 8 + 8 = 100. The `binary` of the result leads into the document, which must outlive
// it.
Container LayOut(const Document& document, bool firstBufferInBinaryChunk) {
    std::string text = Json(document).dump();
    text.resize(PaddedSize(text.size()), ' ');
    // at() throws when the document has no buffer. Without the flag, the chunk is still written,
    // with length 0.
    const ByteView binary = firstBufferInBinaryChunk ? ContentOf(document.buffers.at(0)) : ByteView();
    const size_t length = sizeof(FileHeader) + text.size() + sizeof(ChunkHeader) + PaddedSize(binary.size());
    if (length > UINT32_MAX) throw std::length_error("the document is too large for a GLB file");
    const FileHeader header{kMagic, kVersion, uint32_t(length), {uint32_t(text.size()), kJsonChunk}};
    return {header, std::move(text), {uint32_t(PaddedSize(binary.size())), kBinaryChunk}, binary};
}

}  // namespace

Document LoadFromGlb(std::istream& stream, const std::optional<std::string>& documentRootPath,
                     const ReadQuotas& readQuotas) {
    try {
        return ReadContainer(stream, {documentRootPath, readQuotas});
    } catch (const invalid_gltf_document&) {
        throw;
    } catch (const std::system_error&) {
        throw;
    } catch (...) {
        // Wraps what is left, such as a parse error or the length_error of CheckDepth, and keeps
        // the original as the nested exception.
        std::throw_with_nested(
            invalid_gltf_document("Invalid glTF document. See nested exception for details."));
    }
}

Document LoadFromGlb(const std::string& path, const ReadQuotas& readQuotas) {
    std::ifstream file = OpenFile(path);
    if (!file.is_open()) throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory));
    return LoadFromGlb(file, GetDocumentFolder(path), readQuotas);
}

Bytes PackGlb(const Document& document, bool firstBufferInBinaryChunk) {
    const Container glb = LayOut(document, firstBufferInBinaryChunk);
    Bytes bytes;
    bytes.reserve(glb.header.length);
    AppendValue(bytes, glb.header);
    AppendBytes(bytes, AsBytes(glb.json));
    AppendValue(bytes, glb.binaryHeader);
    AppendBytes(bytes, glb.binary);
    // Adds the zeros that pad the binary chunk.
    bytes.resize(glb.header.length);
    return bytes;
}

HRESULT WriteGlb(const Document& document, TextView path, bool firstBufferInBinaryChunk) {
    // Done before ReplaceFile is called, so a document that cannot be written throws before the
    // file is touched.
    const Container glb = LayOut(document, firstBufferInBinaryChunk);
    return ReplaceFile(path, [&](std::ostream& file) {
        const auto write = [&](ByteView bytes) { file.write(AsChars(bytes).data(), std::ssize(bytes)); };
        write(BytesOf(glb.header));
        write(AsBytes(glb.json));
        write(BytesOf(glb.binaryHeader));
        write(glb.binary);
        constexpr uint8_t kPadding[3] = {};
        // The chunk's length is the content rounded up to a multiple of 4, so 0 to 3 bytes are
        // left.
        write(ByteView(kPadding).first(glb.binaryHeader.length - glb.binary.size()));
    });
}

bool SaveAsGlb(const Document& document, const std::string& path, bool firstBufferInBinaryChunk) noexcept {
    return SUCCEEDED(Guarded([&] {
        RETURN_IF_FAILED(WriteGlb(document, FromUtf8(path), firstBufferInBinaryChunk));
        // Skipping one buffer is valid: with the flag set, LayOut has already thrown if there was
        // none.
        for (const Buffer& buffer : std::span(document.buffers).subspan(firstBufferInBinaryChunk ? 1 : 0)) {
            // The content of such a buffer is in the JSON already, within its uri.
            if (buffer.HasDataUri()) continue;
            const std::string file = MakeBufferFilePath(GetDocumentFolder(path), buffer.uri);
            RETURN_IF_FAILED(ReplaceFile(FromUtf8(file), ContentOf(buffer)));
        }
        return S_OK;
    }));
}

}  // namespace gltf
