/*
 * Reads the geoprocessing history from its own stream in a document's compound storage and hands
 * out the converted items in a property set. ReadHistory opens the storage and takes out one
 * block; ReadHistoryBlock and SkipPreamble then read that block field by field. Values that are
 * not needed must still be read in their stored order, since only reading them moves the stream on
 * to the items. If any read fails, no item is converted.
 */
#include "model/older/history.h"

#include "com/Format.h"
#include "document/Mapweave.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/documents.h"
#include "platform/storage/Storage.h"

namespace mapweave {
namespace {

constexpr TextView kHistoryStream = u"OLVAN Kelvo";
constexpr int16_t kFirstReadableVersion = 4;

// The forms of the part that stands before the items: up to here one object, then bytes and objects, then
// bytes.
constexpr uint16_t kLastFormWithObject = 2;
constexpr uint16_t kFormWithBytesAndObjects = 3;

using Objects = std::vector<Ref<IUnknown>>;

// Every entry takes bytes from the stream, so a false count ends in a read failure.
template <class ReadEntry>
HRESULT ReadCounted(IStream* stream, ReadEntry readEntry) {
    // A count of zero or less reads no entries and succeeds.
    int32_t count = 0;
    RETURN_IF_FAILED(ReadValue(stream, count));
    for (int32_t i = 0; i < count; ++i) RETURN_IF_FAILED(readEntry());
    return S_OK;
}

HRESULT ReadObjects(IStream* stream, const IID& iid, Objects& objects) {
    // The new slot is filled in place, so after a failed load the list ends in an entry that must
    // not be used; callers give up on the failure.
    return ReadCounted(stream, [&] { return LoadObject(stream, iid, objects.emplace_back().PutVoid()); });
}

HRESULT SkipPreamble(IStream* block) {
    String text;
    Objects dropped;
    uint16_t form = 0;
    RETURN_IF_FAILED(ReadCounted(block, [&] { return ReadText(block, text); }));
    RETURN_IF_FAILED(ReadObjects(block, IName::kIID, dropped));
    RETURN_IF_FAILED(ReadValue(block, form));
    if (form <= kLastFormWithObject) {
        // The object is loaded only because it alone knows where its data ends; it is dropped
        // afterwards.
        const auto preamble = Create<HistoryPreamble, IPersistStream>();
        return preamble ? preamble->Load(block) : E_FAIL;
    }
    Bytes skipped;
    RETURN_IF_FAILED(ReadBlock(block, skipped));
    // Form 3 has objects after its bytes; with a higher form the preamble ends here.
    return form == kFormWithBytesAndObjects ? ReadObjects(block, IPersistStream::kIID, dropped) : S_OK;
}

HRESULT ReadHistoryBlock(IStream* block, Objects& items) {
    int16_t version = 0;
    int32_t unused = 0;
    RETURN_IF_FAILED(ReadValue(block, version));
    if (version < kFirstReadableVersion) return E_FAIL;
    RETURN_IF_FAILED(SkipPreamble(block));
    // Read only to reach the count of the items that follows it.
    RETURN_IF_FAILED(ReadValue(block, unused));
    return ReadObjects(block, IUnknown::kIID, items);
}

HRESULT ReadHistory(TextView path, int32_t documentVersion, Objects& items) {
    Ref<IStorage> storage;
    Ref<IStream> stored;
    RETURN_IF_FAILED(StgOpenStorage(path, storage.Put()));
    RETURN_IF_FAILED(storage->OpenStream(kHistoryStream, stored.Put()));

    const auto stream = CreateObjectStream(stored, documentVersion);
    int16_t header = 0;
    Bytes block;
    RETURN_IF_FAILED(ReadValue(stream, header));
    RETURN_IF_FAILED(ReadBlock(stream, block));
    // An empty block is a valid history without items, not a failure.
    return block.empty() ? S_OK : ReadHistoryBlock(CreateMemoryStream(std::move(block)), items);
}

Ref<IConvertedHistoryItem> ConvertHistoryItem(IHistoryItem* item) {
    const auto converter = Create<ApplicationDefaults, IHistoryConverter>();
    return converter ? Query<IConvertedHistoryItem>(converter->ConvertItem(item)) : nullptr;
}

}  // namespace

HRESULT Mapweave::ConvertGeoprocessingHistory(TextView path, IUnknown** history) {
    // A history that is missing or unreadable never fails the document.
    Objects items;
    const auto converted = Create<ObjectSet>();
    if (!history || !converted || FAILED(ReadHistory(path, m_conversionCode, items))) return S_OK;

    for (const auto& object : items) {
        const auto item = Query<IHistoryItem>(object);
        if (!item) continue;
        // An item without content cannot be converted. The name of its source is kept as the error
        // text, where a later one replaces an earlier.
        if (!item->Content()) {
            m_errorText = Format(u" (%s)", item->Source() ? item->Source()->Name() : String());
        } else if (const auto result = ConvertHistoryItem(item)) {
            converted->Add(result);
        }
    }
    // With nothing converted, no property set is made and the out value stays as the caller set
    // it.
    if (const auto properties = converted->Count() > 0 ? Create<PropertySet>() : nullptr) {
        properties->SetProperty(u"GPHISTORY", Variant(Identity(converted)));
        HandOut(properties, history);
    }
    // Once the history has been read, only a conversion that is not to go on makes this fail.
    return ShouldContinueConversion(*this) ? S_OK : E_ABORT;
}

}  // namespace mapweave
