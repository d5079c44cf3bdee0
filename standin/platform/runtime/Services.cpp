/*
 * Keeps one process-wide list of offered objects behind a mutex: a ServiceOffer puts its object in
 * front for as long as it lives, and FindService takes the first that answers.
 */
#include "platform/runtime/Services.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace NubraCore {
namespace {

std::mutex offersMutex;
std::vector<IUnknown*> offers;  // the latest first; each is held by its ServiceOffer

}  // namespace

ServiceOffer::ServiceOffer(IUnknown* service) : m_service(service) {
    const std::lock_guard lock(offersMutex);
    offers.insert(offers.begin(), service);
}

ServiceOffer::~ServiceOffer() {
    const std::lock_guard lock(offersMutex);
    // The reference in m_service is released after this body, outside the lock.
    offers.erase(std::ranges::find(offers, m_service.Get()));
}

Ref<IUnknown> FindService(const IID& iid) {
    const std::lock_guard lock(offersMutex);
    Ref<IUnknown> found;
    for (IUnknown* service : offers) {
        if (service && service->QueryInterface(iid, found.PutVoid()) == S_OK) break;
    }
    return found;
}

}  // namespace NubraCore
