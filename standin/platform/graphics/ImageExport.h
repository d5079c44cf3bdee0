#pragma once

#include "com/Stream.h"
#include "platform/imaging/Image.h"

struct IPraxImageEncoderProperties;

inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeResult(0x80030050);

namespace Prax {

enum class FileMode { Read, CreateNew };

// The stream goes on working when its file is deleted. A new file never replaces anything.
HRESULT CreatePraxFileStream(TextView path, FileMode mode, Ref<IStream>& stream);

// E_INVALIDARG unless the exporter is that of the format.
HRESULT EncodeImage(imaging::Image image, const GUID& format, IPraxImageEncoderProperties* exporter,
                    Bytes& file);

// These two leave the output at its start, and answer E_FAIL for what is no bitmap image. An image keeps its
// proportions and never grows.
HRESULT ResampleAndExportImage(IStream* source, IStream* output, int32_t width, int32_t height,
                               const GUID& format, IPraxImageEncoderProperties* exporter);
HRESULT SaveHBitmapToImage(int32_t bitmap, IStream* output, const GUID& format,
                           IPraxImageEncoderProperties* exporter);

}  // namespace Prax
