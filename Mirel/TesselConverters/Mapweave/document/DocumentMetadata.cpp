/*
 * Carries a document's descriptive texts into the target in two forms: as one document information
 * object, and as property-set metadata kept for each map and layout. LoadDocumentMetadata builds
 * the metadata from a side file or from the document itself. The two Store functions then clone it
 * before they adjust it, so what is written for one definition does not show up in the next.
 */
#include "document/DocumentMetadata.h"

#include "com/Persistence.h"
#include "document/SourceDocument.h"
#include "model/cim/definitions.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/core/metadata.h"
#include "model/core/xml.h"
#include "model/library/classes.h"
#include "model/library/thumbnails.h"
#include "model/older/pictures.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/runtime/Files.h"

namespace mapweave {
namespace {

using namespace ItemInfoConstants;

// Both kinds of document information name their texts alike.
template <class Info>
void FillMetadataTexts(Info* info, IPropertySet* metadata) {
    metadata->SetProperty(c_iteminfo_title, Variant(info->Title()));
    metadata->SetProperty(c_iteminfo_desc, Variant(info->Description()));
    if (const auto typed = Query<ITypedProperties>(metadata)) {
        // The document holds its tags as one text, the metadata as repeated entries:
        // "roads,rivers" becomes two. AddAnother adds to what is there, so the old entries have to
        // go first or they would remain beside the new ones.
        metadata->RemoveProperty(c_iteminfo_tags);
        for (const String& tag : DataCoreUtil::StringToStringArray(info->Tags(), u",")) {
            typed->AddTypedProperty(c_iteminfo_tags, Variant(tag), MetadataType::Text,
                                    MetadataAction::AddAnother);
        }
    }
    metadata->SetProperty(c_iteminfo_snip, Variant(info->Summary()));
    metadata->SetProperty(c_iteminfo_credits, Variant(info->Credits()));
}

// The picture itself stands in when it cannot be encoded.
void SetMetadataThumbnail(IPropertySet* metadata, IUnknown* picture) {
    const auto typed = Query<ITypedProperties>(metadata);
    if (!typed || !picture) return;
    const auto helper = Create<IThumbnailHelper>(CLSID_ThumbnailHelper);
    const auto image = helper ? helper->CreateJPGImageFromPicture(Query<IPicture>(picture)) : nullptr;
    // The new entry may be of another type than the old one, an image in place of a picture or the
    // reverse, so the old one is removed before it is added.
    metadata->RemoveProperty(c_iteminfo_thumb);
    typed->AddTypedProperty(c_iteminfo_thumb, image ? Variant(image) : Variant(picture),
                            image ? MetadataType::Image : MetadataType::Picture, MetadataAction::Replace);
}

void FillMetadataFromDocument(IUnknown* document, IUnknown* thumbnail, IPropertySet* metadata) {
    // The host's information is tried first. A document with neither kind leaves the metadata as
    // it came, without even the sync property set at the end.
    if (const auto hostInfo = Query<IHostDocumentInfo>(document)) {
        FillMetadataTexts(hostInfo.Get(), metadata);
    } else if (const auto cimInfo = Query<ICIMDocumentInfo>(document)) {
        FillMetadataTexts(cimInfo.Get(), metadata);
    } else {
        return;
    }
    const auto item = Query<IHostDocumentItemInfo>(document);
    if (item) metadata->SetProperty(c_iteminfo_constrain, Variant(item->UseConstraints()));
    // An item's own thumbnail goes before the one passed in, which counts only for a document
    // without item information.
    SetMetadataThumbnail(metadata, item ? item->Thumbnail() : Ref(thumbnail));
    metadata->SetProperty(u"Olvan/MapLayerSync", Variant(u"TRUE"));
}

Ref<ICIMDocumentInfo> CreateDocumentInfoFromPld(IHostMapDocument* document) {
    const auto info = Create<CIMDocumentInfo>();
    if (!info) return nullptr;
    const auto source = Query<IHostDocumentInfo>(document);
    // Without a source the first flag is on; with one, the source decides.
    info->SetFirstFlag(!source || source->InfoFlag());
    info->SetSecondFlag(document->DocumentFlag());
    // The result then holds the flags alone, but it is not null, so the target still gets a
    // document information.
    if (!source) return info;

    info->SetTitle(source->Title());
    info->SetSummary(source->Summary());
    info->SetFirstText(source->FirstText());
    info->SetSecondText(source->SecondText());
    info->SetDescription(source->Description());
    info->SetTags(source->Tags());
    info->SetThirdText(source->ThirdText());
    if (!source->Credits().empty()) info->SetCredits(source->Credits());
    return info;
}

void DescribeMap(ICIMMapDefinition* map, IPropertySet* metadata) {
    // A map with neither text nor description adds nothing, so its metadata stays a plain copy of
    // the document's, title included.
    const auto item = map->MapText().empty() && map->Description().empty() ? nullptr : Create<ItemInfo>();
    if (!item) return;
    item->SetTitle(map->Name());
    item->SetDescription(map->Description());
    // The map's text has no entry of its own in the item and travels as its credits.
    if (const auto credits = Query<IItemCredits>(item)) credits->SetCredits(map->MapText());
    Mirel::UpdateMetadataByItemInfo(metadata, item);
}

}  // namespace

Ref<ICIMDocumentInfo> PutDocumentInfo(const SourceDocument& document, ICIMRepository* target) {
    if (!target) return nullptr;
    // A host document needs a new object filled from its values, whereas a CIM document already
    // holds one, which is handed to the target as it is.
    const auto info = document.host ? CreateDocumentInfoFromPld(document.host)
                                    : Query<ICIMDocumentInfo>(document.holder->GetObject());
    if (info) target->SetDocumentInfo(info);
    return info;
}

Ref<IPropertySet> LoadDocumentMetadata(IUnknown* document, TextView path) {
    const auto mapDocument = Query<IHostMapDocument>(document);
    if (!mapDocument && !Answers<ICIMDocumentInfo>(document)) return nullptr;
    // Both pointers lead to the same object: what is loaded or initialised through the persistence
    // interface is then read and filled through the property set.
    const auto persisted = Create<ItemMetadata, IPersistStreamInit>();
    const auto metadata = Query<IPropertySet>(persisted);
    if (!metadata) return nullptr;

    // Without a path the name would be ".xml" in whatever folder is the current one.
    const String file = String(path) + u".xml";
    // The ending is added, not exchanged: "city.pld" looks for "city.pld.xml". A side file that
    // exists is used instead of the document's own texts and is not merged with them.
    if (!path.empty() && FileExists(file)) {
        const auto blob = Create<MemoryBlobStream>();
        if (blob && SUCCEEDED(blob->LoadFromFile(file))) persisted->Load(Query<IStream>(blob));
    } else if (SUCCEEDED(persisted->InitNew())) {
        FillMetadataFromDocument(document, mapDocument ? mapDocument->Thumbnail() : nullptr, metadata);
    }
    return metadata;
}

void StoreMapMetadata(IPropertySet* documentMetadata, ICIMDefinition* map, IUnknown* target) {
    const auto store = Query<ICIMRepositoryMetadata>(target);
    const auto metadata = store ? CloneOf(documentMetadata) : nullptr;
    if (!metadata) return;
    // The map's texts have to go in before the metadata is stored under the map's URI. A
    // definition of another kind is stored with the document's texts unchanged.
    if (const auto described = Query<ICIMMapDefinition>(map)) DescribeMap(described, metadata);
    store->SetMetadata(map->URI(), metadata);
}

void StoreLayoutMetadata(IPropertySet* documentMetadata, ICIMDefinition* layout, IUnknown* target) {
    const auto store = Query<ICIMRepositoryMetadata>(target);
    const auto metadata = store ? CloneOf(documentMetadata) : nullptr;
    if (!metadata) return;
    // The type stands under two names, and both have to say the same.
    for (const TextView name : {c_iteminfo_type, c_iteminfo_type_iso})
        metadata->SetProperty(name, Variant(u"Layout"));
    store->SetMetadata(layout->URI(), metadata);
}

}  // namespace mapweave
