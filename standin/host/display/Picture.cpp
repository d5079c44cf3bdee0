/*
 * Gives the kind, the graphics handle and the file form of a picture, each from its stored bytes.
 * Kind and file form are worked out from the bytes at each call, while the handle comes from a
 * decoded metafile or bitmap that is kept between calls.
 */
#include "com/Stream.h"
#include "model/older/pictures.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/graphics/Metafile.h"
#include "platform/imaging/Bitmaps.h"
#include "platform/imaging/Codecs.h"

namespace host {
namespace {

class PictureFile : public model::Stored<IPicture> {
    HRESULT get_Type(PictureKind* out) override {
        const Bytes content = Content();
        if (content.empty()) return HandOut(PictureKind::None, out);
        return HandOut(IsEnhMetaFile(content) ? PictureKind::EnhancedMetafile : PictureKind::Bitmap, out);
    }

    HRESULT get_Handle(int32_t* out) override {
        // Comparing the bytes makes changed content be decoded again, while unchanged content
        // gives the same handle. Empty content equals the initial state, so nothing is decoded and
        // the call ends in E_FAIL.
        if (Bytes content = Content(); content != m_opened) Open(std::move(content));
        if (m_metafile) return HandOut(m_metafile->Handle(), out);
        return m_bitmap ? HandOut(m_bitmap->Handle(), out) : E_FAIL;
    }

    HRESULT SaveAsFile(IStream* stream) override {
        return stream ? WriteBytes(stream, Content()) : E_POINTER;
    }

    void Open(Bytes content) {
        m_metafile.reset();
        m_bitmap.reset();
        if (IsEnhMetaFile(content)) {
            m_metafile.emplace(content);
        } else if (auto image = imaging::Decode(content)) {
            m_bitmap.emplace(std::move(*image));
        }
        // Set even when nothing could be decoded, so that the same bad bytes are not tried again
        // at each call.
        m_opened = std::move(content);
    }

    Bytes m_opened;
    std::optional<Metafile> m_metafile;
    std::optional<imaging::Bitmap> m_bitmap;
};

const model::Behaviour<PictureFile> kPictureFile;

}  // namespace
}  // namespace host
