#include "host/documents/DocumentFile.h"
#include "model/older/globe_documents.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class GlobeInFile : public model::Stored<IGlobeDocument> {
    HRESULT Open(TextView path, int32_t) override {
        return Guarded([&] {
            return SetGlobe(Query<IGlobeDocument>(ReadDocumentFile(path, CLSID_GlobeDocument))->Globe());
        });
    }
};

const model::Behaviour<GlobeInFile> kGlobeInFile;

}  // namespace
}  // namespace host
