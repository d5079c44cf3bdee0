#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "com/Text.h"
#include "platform/net/Http.h"

namespace test {

// The text packed as a gzip file or a transfer with that encoding holds it.
std::string Gzip(std::string_view text);

struct HttpReply {
    std::string body;
    int status = 200;
    std::string headers;  // each ending in CR LF
    // Sent a byte at a time this far apart, until the client gives up, where it is not zero.
    std::chrono::milliseconds pause{0};
    // How long the server thinks before it sends the first byte.
    std::chrono::milliseconds think{0};
    // Nothing is sent, and the connection is held until the client gives up, so that a test can do what it
    // must while the client waits.
    bool held = false;
};

// Serves fixed replies on a free port of the loopback interface while it lives. An unknown target is a 404.
class HttpServer {
public:
    // By target, as in "/pictures/a.png?size=2".
    explicit HttpServer(std::map<std::string, HttpReply> replies);
    ~HttpServer();

    String Url(TextView target) const;

    // The targets that were asked for, in order.
    std::vector<std::string> Requests() const;

    // Returns once that many targets have been asked for.
    void WaitForRequests(size_t count) const;

private:
    void Answer(int connection);

    const std::map<std::string, HttpReply> m_replies;
    const int m_socket;
    int m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_asked;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace test
