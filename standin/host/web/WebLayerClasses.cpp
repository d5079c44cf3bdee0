#include "com/ClassRegistry.h"
#include "model/older/aging.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"
#include "model/older/service_access.h"

// Layers that a web map asks for under one class ID, and that documents know under another.
namespace host {
namespace {

template <class Asked, class Made>
struct Alias {
    Alias() {
        RegisterClass(Asked::kClassID, [] { return CreateRunning(Made::kClassID); });
    }
};

const Alias<TrackingFeatureLayer, TrackingLayer> kTrackingLayer;
const Alias<WebImageServiceLayer, ImageServiceLayer> kImageServiceLayer;

}  // namespace
}  // namespace host
