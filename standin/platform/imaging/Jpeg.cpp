#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>

#include "com/Limits.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/runtime/OutsideLibrary.h"

namespace imaging {
namespace {

// Only JPEG pictures need libjpeg; its macros for creating a codec call the two functions of that name.
const platform::OutsideLibrary kJpeg{MAPWEAVE_JPEG_LIBRARY};
OUTSIDE_FUNCTION(kJpeg, jpeg_calc_output_dimensions);
OUTSIDE_FUNCTION(kJpeg, jpeg_CreateCompress);
OUTSIDE_FUNCTION(kJpeg, jpeg_CreateDecompress);
OUTSIDE_FUNCTION(kJpeg, jpeg_destroy_compress);
OUTSIDE_FUNCTION(kJpeg, jpeg_destroy_decompress);
OUTSIDE_FUNCTION(kJpeg, jpeg_finish_compress);
OUTSIDE_FUNCTION(kJpeg, jpeg_mem_dest);
OUTSIDE_FUNCTION(kJpeg, jpeg_mem_src);
OUTSIDE_FUNCTION(kJpeg, jpeg_read_header);
OUTSIDE_FUNCTION(kJpeg, jpeg_read_scanlines);
OUTSIDE_FUNCTION(kJpeg, jpeg_set_defaults);
OUTSIDE_FUNCTION(kJpeg, jpeg_set_quality);
OUTSIDE_FUNCTION(kJpeg, jpeg_start_compress);
OUTSIDE_FUNCTION(kJpeg, jpeg_start_decompress);
OUTSIDE_FUNCTION(kJpeg, jpeg_std_error);
OUTSIDE_FUNCTION(kJpeg, jpeg_write_scanlines);

// The library reports errors by a long jump. Everything that needs destroying therefore lives in a session
// object outside the function that sets the jump's target. Of its warnings, the end of the file in the
// middle of the picture is an error here: the library would make up the rest.
struct Errors : jpeg_error_mgr {
    Errors() {
        jpeg_std_error(this);
        error_exit = [](j_common_ptr codec) { std::longjmp(static_cast<Errors*>(codec->err)->target, 1); };
        emit_message = [](j_common_ptr codec, int level) {
            if (level < 0 && codec->err->msg_code == JWRN_JPEG_EOF) codec->err->error_exit(codec);
        };
        output_message = [](j_common_ptr) {};
    }

    std::jmp_buf target;
};

// Each scan is paid for from the pictures' budget, by its samples, as it begins.
struct Progress : jpeg_progress_mgr {
    int paidScans = 0;
};

uint64_t SamplesInScan(const jpeg_decompress_struct& codec) {
    uint64_t samples = 0;
    for (int i = 0; i < codec.comps_in_scan; ++i) {
        const jpeg_component_info& component = *codec.cur_comp_info[i];
        samples += uint64_t{component.width_in_blocks} * component.height_in_blocks * DCTSIZE2;
    }
    return samples;
}

void LimitScans(j_common_ptr common) {
    const auto& codec = *reinterpret_cast<j_decompress_ptr>(common);
    auto& progress = static_cast<Progress&>(*codec.progress);
    if (codec.input_scan_number > limits::kJpegScans) common->err->error_exit(common);
    if (codec.input_scan_number <= progress.paidScans) return;
    progress.paidScans = codec.input_scan_number;
    if (!SpendPictureWork(SamplesInScan(codec))) common->err->error_exit(common);
}

// Files hold CMYK inverted, 255 standing for no ink.
Pixel FromInks(Pixel inks) {
    const auto level = [&](uint8_t ink) { return uint8_t(ink * inks.alpha / 255); };
    return {level(inks.red), level(inks.green), level(inks.blue), 255};
}

struct Decoding {
    ~Decoding() { jpeg_destroy_decompress(&codec); }

    // Of a picture that would pass what is left of the budget, the largest of a half, a quarter or an eighth
    // that fits in it and still covers `cover`.
    void ScaleToFit(Size cover) {
        const uint64_t left = CurrentPictureBudget()->PixelsLeft();
        if (uint64_t{codec.image_width} * codec.image_height <= left) return;
        for (const unsigned denominator : {2u, 4u, 8u}) {
            codec.scale_num = 1;
            codec.scale_denom = denominator;
            jpeg_calc_output_dimensions(&codec);
            if (int64_t{codec.output_width} < cover.width || int64_t{codec.output_height} < cover.height)
                break;
            if (uint64_t{codec.output_width} * codec.output_height <= left) return;
        }
        codec.scale_denom = 1;
    }

    bool Run(ByteView file, Size cover) {
        codec.err = &errors;
        if (setjmp(errors.target)) return false;
        jpeg_create_decompress(&codec);
        codec.mem->max_memory_to_use = limits::kJpegDecoderMemory;
        codec.progress = &progress;
        jpeg_mem_src(&codec, file.data(), file.size());
        jpeg_read_header(&codec, TRUE);
        if (uint64_t{codec.image_width} * codec.image_height > limits::kImagePixels) return false;
        if (cover.width > 0) ScaleToFit(cover);
        if (codec.out_color_space != JCS_CMYK) codec.out_color_space = JCS_EXT_RGBA;
        jpeg_calc_output_dimensions(&codec);
        if (!SpendPicturePixels(uint64_t{codec.output_width} * codec.output_height)) return false;
        // A progressive file is read whole here, so a file cut short ends before the pixels take any room.
        jpeg_start_decompress(&codec);
        image = Image::New(codec.output_width, codec.output_height);
        if (!image) return false;
        image->storedBitsPerPixel = 8 * codec.num_components;
        while (codec.output_scanline < codec.output_height) {
            auto* row = reinterpret_cast<JSAMPROW>(&image->At(0, codec.output_scanline));
            jpeg_read_scanlines(&codec, &row, 1);
        }
        if (codec.out_color_space == JCS_CMYK)
            for (Pixel& pixel : image->pixels) pixel = FromInks(pixel);
        return true;
    }

    Errors errors;
    Progress progress{{LimitScans}};
    jpeg_decompress_struct codec{};
    std::optional<Image> image;
};

struct Encoding {
    ~Encoding() {
        jpeg_destroy_compress(&codec);
        std::free(file);
    }

    bool Run(const Image& image, int32_t quality) {
        if (!SpendPictureWork(image.pixels.size() * limits::kEncodedPixelWork)) return false;
        row.resize(image.width);
        codec.err = &errors;
        if (setjmp(errors.target)) return false;
        jpeg_create_compress(&codec);
        jpeg_mem_dest(&codec, &file, &size);
        codec.image_width = image.width;
        codec.image_height = image.height;
        codec.input_components = sizeof(Pixel);
        codec.in_color_space = JCS_EXT_RGBX;
        jpeg_set_defaults(&codec);
        jpeg_set_quality(&codec, quality, TRUE);
        jpeg_start_compress(&codec, TRUE);
        while (codec.next_scanline < codec.image_height) {
            for (int32_t x = 0; x < image.width; ++x) row[x] = OnWhite(image.At(x, codec.next_scanline));
            auto* samples = reinterpret_cast<JSAMPROW>(row.data());
            jpeg_write_scanlines(&codec, &samples, 1);
        }
        jpeg_finish_compress(&codec);
        return true;
    }

    Errors errors;
    jpeg_compress_struct codec{};
    std::vector<Pixel> row;
    unsigned char* file = nullptr;
    unsigned long size = 0;
};

}  // namespace

std::optional<Image> DecodeJpeg(ByteView file, Size cover) {
    Decoding decoding;
    return decoding.Run(file, cover) ? std::move(decoding.image) : std::nullopt;
}

Bytes EncodeJpeg(const Image& image, int32_t quality) {
    Encoding encoding;
    return encoding.Run(image, quality) ? CopyBytes({encoding.file, encoding.size}) : Bytes();
}

}  // namespace imaging
