#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "com/Variant.h"
#include "platform/net/Http.h"
#include "support/HttpServer.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(HttpTest, FollowsRedirectsAndReportsStatuses) {
    const HttpServer server(
        {{"/old", {"", 302, "Location: /new\r\n"}}, {"/new", {"content"}}, {"/same", {"", 304}}});
    Bytes body;
    EXPECT_EQ(net::Get(server.Url(u"/old"), body), S_OK);
    EXPECT_EQ(AsChars(body), "content");
    EXPECT_EQ(net::Get(server.Url(u"/same"), body), net::kNotModified);
    EXPECT_EQ(net::Get(server.Url(u"/missing"), body), net::StatusResult(404));
}

TEST(HttpTest, ReachesNoOtherSchemeAndLeavesRedirectLoops) {
    const Folder folder;
    const String file = u"file://" + folder.Write(u"secret.txt", "secret");
    const HttpServer server({{"/file", {"", 302, "Location: " + ToUtf8(file) + "\r\n"}},
                             {"/loop", {"", 302, "Location: /loop\r\n"}}});
    Bytes body;
    EXPECT_EQ(net::Get(file, body), E_INVALIDARG);
    EXPECT_EQ(net::Get(server.Url(u"/file"), body), E_FAIL);
    EXPECT_EQ(net::Get(server.Url(u"/loop"), body), E_FAIL);
    EXPECT_TRUE(body.empty());
}

TEST(HttpTest, DownloadsShareOneBudgetOfTime) {
    using std::chrono::seconds;
    const HttpServer server({{"/a", {"a"}}, {"/b", {"b"}}});
    Bytes body;
    {
        // Every reading of this clock is half a minute later, so each download takes that long.
        seconds now{0};
        const net::DownloadBudgetScope budget(
            std::make_shared<net::DownloadBudget>(seconds(50), [&] { return now += seconds(30); }));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::CurrentDownloadBudget()->Remaining(), seconds(20));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), net::kTimeSpent);
    }
    {
        const Setting none(u"Software\\OLVAN\\Mapweave", u"DownloadSeconds", Variant(0), false);
        const net::DownloadBudgetScope fromSettings(nullptr);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), net::kTimeSpent);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

// A few KB of gzip unpack to any size: what counts is what they unpack to, and a download stops there.
TEST(HttpTest, DownloadsShareOneBudgetOfBytesAsTheyUnpack) {
    constexpr uint64_t kUnpacked = 1 << 20;
    const HttpServer server(
        {{"/packed", {Gzip(std::string(kUnpacked, 'a')), 200, "Content-Encoding: gzip\r\n"}}});
    const auto budget = std::make_shared<net::DownloadBudget>(
        std::chrono::seconds(60), net::DownloadBudget::SteadyClock, kUnpacked + 4096);
    const net::DownloadBudgetScope scope(budget);
    Bytes body;
    {
        const net::SizeLimit limit(1000);
        EXPECT_EQ(net::Get(server.Url(u"/packed"), body), E_BOUNDS);
        EXPECT_GE(budget->BytesLeft(), kUnpacked + 3096);
    }
    const uint64_t left = budget->BytesLeft();
    EXPECT_EQ(net::Get(server.Url(u"/packed"), body), S_OK);
    EXPECT_EQ(body, Bytes(kUnpacked, 'a'));
    EXPECT_EQ(budget->BytesLeft(), left - kUnpacked);
    EXPECT_EQ(net::Get(server.Url(u"/packed"), body), E_BOUNDS);
    EXPECT_EQ(budget->Refusals(), 1u);
    EXPECT_EQ(server.Requests().size(), 3u);
}

// A port of the loopback interface that takes connections, since the system makes them for it, but never
// reads or answers one.
class SilentListener {
public:
    SilentListener() : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        listen(m_socket, 4);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        url = FromUtf8("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/silent");
    }
    SilentListener(const SilentListener&) = delete;
    ~SilentListener() { close(m_socket); }

    String url;

private:
    const int m_socket;
};

// The least pace of a download is measured from the first byte of the answer on: a server that thinks for
// longer than the pace's window before it answers, and then sends at once, is waited for; one that trickles
// is cut as too slow; one that takes the connection and says nothing did not answer.
TEST(HttpTest, MeasuresThePaceOfAnAnswerFromItsFirstByte) {
    using std::chrono::milliseconds;
    const Setting window(u"Software\\OLVAN\\Mapweave", u"SlowDownloadSeconds", Variant(1), false);
    const net::DownloadBudgetScope budget(std::make_shared<net::DownloadBudget>(std::chrono::seconds(60)));
    const HttpServer server({{"/thinks", {.body = "content", .think = milliseconds(2500)}},
                             {"/trickles", {.body = "content", .pause = milliseconds(300)}}});
    Bytes body;
    EXPECT_EQ(net::Get(server.Url(u"/thinks"), body), S_OK);
    EXPECT_EQ(AsChars(body), "content");

    Bytes none;
    EXPECT_EQ(net::Get(server.Url(u"/trickles"), none), net::kTooSlow);
    const SilentListener silent;
    const Setting answer(u"Software\\OLVAN\\Mapweave", u"AnswerSeconds", Variant(1), false);
    EXPECT_EQ(net::Get(silent.url, none), net::kNoAnswer);
    EXPECT_TRUE(none.empty());
}

// Each answer of a chain of redirects is waited for and paced from its own first byte, where the pace of the
// answer that redirected had gone on into the next, so that a redirect to a server that thought before it sent
// was cut as too slow, and one to a server that said nothing was said to be too slow rather than not to answer.
// The first byte is the first that comes, not the end of the first line of the head: a redirect to a server that
// trickled its head had been waited for as a silent one, and then said not to answer.
TEST(HttpTest, PacesEachAnswerOfARedirectFromItsOwnFirstByte) {
    using std::chrono::milliseconds;
    const Setting window(u"Software\\OLVAN\\Mapweave", u"SlowDownloadSeconds", Variant(1), false);
    const net::DownloadBudgetScope budget(std::make_shared<net::DownloadBudget>(std::chrono::seconds(60)));
    const SilentListener silent;
    const HttpServer server({{"/to-thinker", {"", 302, "Location: /thinks\r\n"}},
                             {"/thinks", {.body = "content", .think = milliseconds(2500)}},
                             {"/to-trickler", {"", 302, "Location: /trickles\r\n"}},
                             {"/trickles", {.body = "content", .pause = milliseconds(300)}},
                             {"/to-silent", {"", 302, "Location: " + ToUtf8(silent.url) + "\r\n"}}});
    Bytes body;
    EXPECT_EQ(net::Get(server.Url(u"/to-thinker"), body), S_OK);
    EXPECT_EQ(AsChars(body), "content");
    Bytes none;
    const Setting answer(u"Software\\OLVAN\\Mapweave", u"AnswerSeconds", Variant(1), false);
    EXPECT_EQ(net::Get(server.Url(u"/to-trickler"), none), net::kTooSlow);
    EXPECT_EQ(net::Get(server.Url(u"/to-silent"), none), net::kNoAnswer);
    EXPECT_TRUE(none.empty());
}

// A later answer of a chain that says nothing until the time of the downloads runs out did not answer, where
// the head of the answer that redirected had counted as its own, and it was said to be too slow; once that
// time is spent, a download is not tried, and says so.
TEST(HttpTest, ADownloadCutByTheTimeLeftSaysWhetherItsServerAnswered) {
    const net::DownloadBudgetScope budget(std::make_shared<net::DownloadBudget>(std::chrono::seconds(2)));
    const SilentListener silent;
    const HttpServer server({{"/to-silent", {"", 302, "Location: " + ToUtf8(silent.url) + "\r\n"}}});
    Bytes none;
    EXPECT_EQ(net::Get(server.Url(u"/to-silent"), none), net::kNoAnswer);
    EXPECT_EQ(net::Get(server.Url(u"/to-silent"), none), net::kTimeSpent);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace test
