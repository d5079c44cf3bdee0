#pragma once

#include "com/Unknown.h"

// Objects that the host has running, and that others find by an interface instead of creating them.
namespace NubraCore {

// Offers the object for as long as it lives itself.
class ServiceOffer {
public:
    explicit ServiceOffer(IUnknown* service);
    ServiceOffer(const ServiceOffer&) = delete;
    ~ServiceOffer();

private:
    Ref<IUnknown> m_service;
};

// The latest offer that answers the interface; null when there is none.
Ref<IUnknown> FindService(const IID& iid);

template <class I>
Ref<I> FindService() {
    return Query<I>(FindService(I::kIID));
}

}  // namespace NubraCore
