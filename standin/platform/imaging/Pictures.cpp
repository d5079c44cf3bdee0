/*
 * Builds picture objects from the bytes of a file, for which a bitmap is encoded as BMP first, so
 * that both entry points share one path.
 */
#include "platform/imaging/Pictures.h"

#include "platform/imaging/Codecs.h"

namespace {

HRESULT CreatePicture(ByteView file, Ref<IPicture>& picture) {
    picture = nullptr;
    const auto created = Create<Picture>();
    if (!created) return E_FAIL;
    created->SetContent(file);
    int32_t handle = 0;
    // The handle is not used: a failure here returns before `picture` is set, which leaves it
    // null.
    RETURN_IF_FAILED(created->get_Handle(&handle));
    picture = created;
    return S_OK;
}

}  // namespace

HRESULT OleLoadPicture(IStream* stream, Ref<IPicture>& picture) {
    if (!stream) return E_POINTER;
    Bytes file;
    RETURN_IF_FAILED(ReadBytes(stream, RemainingSize(stream), file));
    return CreatePicture(file, picture);
}

HRESULT OleCreatePictureIndirect(const imaging::Image& bitmap, Ref<IPicture>& picture) {
    return CreatePicture(imaging::EncodeBmp(bitmap), picture);
}
