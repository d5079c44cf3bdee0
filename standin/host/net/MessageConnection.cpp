/*
 * Fetches the content of a URL over HTTP and hands it out as a stream in memory. A URL request has
 * no transport of its own and passes its URL to the connection it is given.
 */
#include "com/Stream.h"
#include "model/core/basics.h"
#include "model/core/net.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/net/Http.h"

namespace host {
namespace {

class HttpConnection : public model::Stored<IMessageConnection> {
    HRESULT SendRequest(TextView url, IStream** response) override {
        return Guarded([&] {
            Bytes body;
            // An empty URL stands for the connection's own. A failed request returns here, before
            // a stream is made.
            RETURN_IF_FAILED(net::Get(url.empty() ? TextView(OwnUrl()) : url, body));
            return HandOut(CreateMemoryStream(std::move(body)), response);
        });
    }

    String OwnUrl() {
        // Missing properties, or a value that is not text, give an empty string.
        const Ref<IPropertySet> properties = ConnectionProperties();
        return properties ? properties->GetProperty(u"URL").AsText().value_or(u"") : u"";
    }
};

class RequestOverConnection : public model::Stored<IUrlRequest> {
    HRESULT GetContent(IMessageConnection* connection, TextView url, IStream** content) override {
        return connection ? connection->SendRequest(url, content) : E_INVALIDARG;
    }
};

const model::Behaviour<HttpConnection> kHttpConnection;
const model::Behaviour<RequestOverConnection> kRequestOverConnection;

}  // namespace
}  // namespace host
