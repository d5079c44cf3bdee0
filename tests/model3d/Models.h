#pragma once

#include <gmock/gmock.h>

#include "model/cim/markers3d.h"
#include "model/core/basics.h"
#include "model/core/json.h"
#include "model/core/xml.h"
#include "model/library/meshes.h"
#include "model/older/meshes.h"
#include "support/Test.h"

namespace test {

using std::string;

Ref<IMultiPatchConverter> NewConverter();

struct PartText {
    PatchKind kind;
    string points;  // x, y and z of each, separated by commas
    string members = {};
};

// A multipatch in its JSON form. Every part starts its texture points where it starts its points.
string MultiPatchText(const std::vector<PartText>& parts, const string& members = {});

// Members for MultiPatchText: a material for each text of members.
string Materials(const std::vector<string>& materials);

// A material's member: one raw pixel, three bytes in base64.
string PixelTexture(const string& pixel);

// A PNG of one colour.
Bytes Png(int32_t width, int32_t height, std::array<uint8_t, 4> rgba);

// The container around a JSON text and a binary chunk, whatever they hold.
string Glb(string json, ByteView binary);

template <class T>
Bytes Packed(std::initializer_list<T> values) {
    Bytes bytes;
    for (const T& value : values) AppendValue(bytes, value);
    return bytes;
}

struct GlbFile {
    explicit GlbFile(TextView path);

    Ref<IJSONObject> json;
    Bytes binary;
};

// The ExportModelsToGLB of those files.
HRESULT Export(const std::vector<String>& paths, TextView target, const Dictionary& options = {});

}  // namespace test
