/*
 * Answers HTTP requests from a fixed table on a thread of its own. The thread takes one connection
 * at a time, notes the target under the mutex, wakes waiting tests and only then replies, so a
 * slow or held reply also delays the next connection.
 */
#include "support/HttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <stdexcept>

#include "com/Format.h"

namespace test {

std::string Gzip(std::string_view text) {
    // compressBound allows for the zlib wrapper; 18 more bytes cover gzip's 10-byte header and
    // 8-byte trailer, so a single deflate call can finish.
    std::string bytes(compressBound(text.size()) + 18, '\0');
    z_stream stream = {};
    // Adding 16 to the window bits makes zlib write a gzip wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = text.size();
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = bytes.size();
    deflate(&stream, Z_FINISH);
    bytes.resize(stream.total_out);
    deflateEnd(&stream);
    return bytes;
}

HttpServer::HttpServer(std::map<std::string, HttpReply> replies)
    : m_replies(std::move(replies)), m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Port 0 lets the system pick a free one, which getsockname then writes back into the address.
    sockaddr_in address = {AF_INET, 0, {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(m_socket, generic, size) || listen(m_socket, SOMAXCONN) ||
        getsockname(m_socket, generic, &size)) {
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    m_port = ntohs(address.sin_port);
    // A proxy that the environment names could not reach this server.
    setenv("no_proxy", "127.0.0.1", 1);

    m_thread = std::thread([this] {
        for (int connection; (connection = accept(m_socket, nullptr, nullptr)) >= 0; close(connection)) {
            Answer(connection);
        }
    });
}

HttpServer::~HttpServer() {
    // The shutdown makes the blocked accept fail, which ends the thread's loop. The socket is
    // closed only after the join, or its number could be reused while the thread still accepts on
    // it. A held connection delays the join until its client leaves.
    shutdown(m_socket, SHUT_RDWR);
    m_thread.join();
    close(m_socket);
}

String HttpServer::Url(TextView target) const {
    return Format(u"http://127.0.0.1:%d%s", m_port, target);
}

std::vector<std::string> HttpServer::Requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpServer::WaitForRequests(size_t count) const {
    std::unique_lock lock(m_mutex);
    // There is no timeout: with too few requests this waits forever.
    m_asked.wait(lock, [&] { return m_requests.size() >= count; });
}

void HttpServer::Answer(int connection) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        char buffer[4096];
        const ssize_t count = read(connection, buffer, sizeof buffer);
        if (count <= 0) return;
        request.append(buffer, count);
    }
    // For "GET /a.png HTTP/1.1" the start is 4, and the target runs to the next space: "/a.png".
    const size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(target);
    }
    m_asked.notify_all();

    const HttpReply reply = m_replies.contains(target) ? m_replies.at(target) : HttpReply{"", 404};
    if (reply.held) {
        // Reading ends once the client closes its side or the connection fails.
        for (char buffer[4096]; read(connection, buffer, sizeof buffer) > 0;) {
        }
        return;
    }
    const std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nConnection: close\r\n" +
                             reply.headers + "Content-Length: " + std::to_string(reply.body.size()) +
                             "\r\n\r\n" + reply.body;
    std::this_thread::sleep_for(reply.think);
    if (reply.pause == std::chrono::milliseconds(0)) {
        // MSG_NOSIGNAL turns a client that has already gone into an error, where SIGPIPE would end
        // the test program.
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
        return;
    }
    for (const char byte : text) {
        if (send(connection, &byte, 1, MSG_NOSIGNAL) != 1) return;
        std::this_thread::sleep_for(reply.pause);
    }
}

}  // namespace test
