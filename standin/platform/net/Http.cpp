#include "platform/net/Http.h"

#include <curl/curl.h>

#include <memory>

#include "com/Limits.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/OutsideLibrary.h"

namespace net {
namespace {

// Only downloads need libcurl, and with it a TLS stack and the clients of many protocols.
const platform::OutsideLibrary kCurl{MAPWEAVE_CURL_LIBRARY};
OUTSIDE_FUNCTION(kCurl, curl_easy_cleanup);
OUTSIDE_FUNCTION(kCurl, curl_easy_getinfo);
OUTSIDE_FUNCTION(kCurl, curl_easy_init);
OUTSIDE_FUNCTION(kCurl, curl_easy_perform);
OUTSIDE_FUNCTION(kCurl, curl_easy_setopt);

constexpr const char* kSchemes = "http,https";

// A server that takes the connection and then says nothing is given up after this many seconds, unless the
// user's setting `AnswerSeconds` gives another number. The least pace of a download only counts from the
// first byte of the answer, so without this a silent server would hold a download for all of its time.
constexpr long kAnswerSeconds = 20;

thread_local size_t t_sizeLimit = SIZE_MAX;

struct Transfer {
    DownloadBudget& budget;
    const size_t most;
    Bytes body;
    bool tooLarge = false;

    // The least pace of an answer once its first byte has come: `rate` bytes a second over each `window`
    // from then on; and how long a server may think, once connected, before that byte. In microseconds, as
    // libcurl gives its times.
    CURL* request = nullptr;
    curl_off_t rate = 0;
    curl_off_t window = 0;
    curl_off_t answer = 0;
    // Each answer of a chain of redirects is watched on its own: the redirects followed when it was last
    // watched, and the bytes of its own head.
    long hops = 0;
    long headHops = 0;
    curl_off_t hopHeaderBytes = 0;
    curl_off_t windowStart = -1;
    curl_off_t windowBytes = 0;
    bool tooSlow = false;
    bool silent = false;
};

// libcurl hands over the bytes as they unpack. Anything but the count that came in makes it give up.
size_t Receive(char* data, size_t, size_t count, void* target) {
    Transfer& transfer = *static_cast<Transfer*>(target);
    if (count > transfer.most - transfer.body.size() || !transfer.budget.SpendBytes(count)) {
        transfer.tooLarge = true;
        return 0;
    }
    const HRESULT result = Guarded([&] {
        AppendBytes(transfer.body, AsBytes({data, count}));
        return S_OK;
    });
    return SUCCEEDED(result) ? count : 0;
}

// The lines of the answer's head count as bytes that came, so that a server that trickles them is cut too.
long Redirects(CURL* request) {
    long redirects = 0;
    return curl_easy_getinfo(request, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK ? redirects : 0;
}

size_t ReceiveHead(char*, size_t, size_t count, void* target) {
    Transfer& transfer = *static_cast<Transfer*>(target);
    if (const long hops = Redirects(transfer.request); hops != transfer.headHops) {
        transfer.headHops = hops;
        transfer.hopHeaderBytes = 0;
    }
    transfer.hopHeaderBytes += static_cast<curl_off_t>(count);
    return count;
}

curl_off_t Microseconds(CURL* request, CURLINFO info) {
    curl_off_t time = 0;
    return curl_easy_getinfo(request, info, &time) == CURLE_OK ? time : 0;
}

// Whether the answer to the last request of a chain has begun, with its first byte and not only once the first
// line of its head is whole: libcurl times the first byte of an answer from the start of the whole chain, so
// that of a later answer comes after the last redirect, and that of the answer which redirected before it.
bool AnswerBegun(CURL* request, long hops) {
    const curl_off_t first = Microseconds(request, CURLINFO_STARTTRANSFER_TIME_T);
    return hops > 0 ? first > Microseconds(request, CURLINFO_REDIRECT_TIME_T) : first > 0;
}

// libcurl asks this at least once a second while the transfer lasts; anything but zero makes it give up. The
// clock of the least pace starts at the answer's first byte, so that a server that thinks before it sends is
// not taken for one that trickles.
int Watch(void* target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
    Transfer& transfer = *static_cast<Transfer*>(target);
    const curl_off_t now = Microseconds(transfer.request, CURLINFO_TOTAL_TIME_T);
    // After a redirect, the next answer is waited for from the redirect on, and paced afresh.
    if (const long hops = Redirects(transfer.request); hops != transfer.hops) {
        transfer.hops = hops;
        transfer.windowStart = -1;
    }
    if (!AnswerBegun(transfer.request, transfer.hops)) {
        const curl_off_t asked = Microseconds(
            transfer.request, transfer.hops > 0 ? CURLINFO_REDIRECT_TIME_T : CURLINFO_CONNECT_TIME_T);
        transfer.silent = asked > 0 && now - asked >= transfer.answer;
        return transfer.silent ? 1 : 0;
    }
    const curl_off_t head = transfer.headHops == transfer.hops ? transfer.hopHeaderBytes : 0;
    const curl_off_t received = head + downloaded;
    if (transfer.windowStart < 0) {
        transfer.windowStart = now;
        transfer.windowBytes = received;
    } else if (now - transfer.windowStart >= transfer.window) {
        const curl_off_t seconds = transfer.window / 1'000'000;
        transfer.tooSlow = received - transfer.windowBytes < transfer.rate * seconds;
        transfer.windowStart = now;
        transfer.windowBytes = received;
    }
    return transfer.tooSlow ? 1 : 0;
}

// The whole number `name` of the program's settings where it is at least `least`, else `fallback`.
long Setting(TextView name, long fallback, long least) {
    if (const auto key = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OLVAN\\Mapweave")) {
        const auto setting = RegQueryValueExW(*key, name).AsLong();
        if (setting && *setting >= least) return *setting;
    }
    return fallback;
}

std::shared_ptr<DownloadBudget> BudgetFromSettings() {
    const long seconds = Setting(u"DownloadSeconds", limits::kDownloadBudgetSeconds, 0);
    return std::make_shared<DownloadBudget>(std::chrono::seconds(seconds));
}

// Whether anything came from the server of the last request: libcurl times out a connection that is never
// made, and an answer that never begins, as it does one that is too slow.
bool Answered(CURL* request) {
    return AnswerBegun(request, Redirects(request));
}

}  // namespace

DownloadBudget::DownloadBudget(Milliseconds allowance, Clock clock, uint64_t bytes)
    : m_clock(std::move(clock)), m_left(std::max(allowance, Milliseconds(0))), m_bytes({bytes}) {}

Milliseconds DownloadBudget::Remaining() const {
    const std::lock_guard lock(m_mutex);
    return m_left;
}

void DownloadBudget::Spend(Milliseconds time) {
    const std::lock_guard lock(m_mutex);
    m_left = std::max(m_left - std::max(time, Milliseconds(0)), Milliseconds(0));
}

bool DownloadBudget::SpendBytes(uint64_t bytes) {
    return m_bytes.Take(bytes, {Unit::Bytes});
}

uint64_t DownloadBudget::BytesLeft() const {
    return m_bytes.Left(Unit::Bytes);
}

uint64_t DownloadBudget::Refusals() const {
    return m_bytes.Refusals();
}

void DownloadBudget::NoteLeftOut() {
    m_bytes.CountRefusal();
}

Milliseconds DownloadBudget::SteadyClock() {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

platform::CurrentBudget<DownloadBudget>& DownloadBudgets() {
    static platform::CurrentBudget<DownloadBudget> budgets(BudgetFromSettings);
    return budgets;
}

std::shared_ptr<DownloadBudget> CurrentDownloadBudget() {
    return DownloadBudgets().Get();
}

std::shared_ptr<DownloadBudget> SetDownloadBudget(std::shared_ptr<DownloadBudget> budget) {
    return DownloadBudgets().Set(std::move(budget));
}

SizeLimit::SizeLimit(size_t bytes) : m_earlier(std::exchange(t_sizeLimit, std::min(bytes, t_sizeLimit))) {}

SizeLimit::~SizeLimit() {
    t_sizeLimit = m_earlier;
}

size_t SizeLimit::Current() {
    return t_sizeLimit;
}

HRESULT Get(TextView url, Bytes& body) {
    // Without a scheme libcurl would guess one, and it would stop reading at a zero.
    if (!StartsWithNoCase(url, u"http://") && !StartsWithNoCase(url, u"https://")) return E_INVALIDARG;
    if (url.find(u'\0') != TextView::npos) return E_INVALIDARG;

    const std::unique_ptr<CURL, platform::FreedBy<curl_easy_cleanup>> request(curl_easy_init());
    if (!request) return E_FAIL;
    const auto set = [&](CURLoption option, auto value) {
        return curl_easy_setopt(request.get(), option, value) == CURLE_OK;
    };

    const auto budget = CurrentDownloadBudget();
    const long allowed = static_cast<long>(budget->Remaining().count());
    if (allowed <= 0) return kTimeSpent;
    const auto within = [&](long seconds) { return std::min(seconds * 1000, allowed); };

    Transfer transfer{*budget, SizeLimit::Current()};
    transfer.request = request.get();
    transfer.rate = Setting(u"SlowDownloadRate", limits::kSlowDownloadRate, 1);
    transfer.window = Setting(u"SlowDownloadSeconds", limits::kSlowDownloadSeconds, 1) * 1'000'000;
    transfer.answer = Setting(u"AnswerSeconds", kAnswerSeconds, 1) * 1'000'000;
    const bool ready = set(CURLOPT_URL, ToUtf8(ReplaceAll(url, u" ", u"%20")).c_str()) &&
                       set(CURLOPT_PROTOCOLS_STR, kSchemes) && set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes) &&
                       set(CURLOPT_FOLLOWLOCATION, 1L) &&
                       set(CURLOPT_MAXREDIRS, limits::kDownloadRedirects) &&
                       set(CURLOPT_CONNECTTIMEOUT_MS, within(limits::kConnectSeconds)) &&
                       set(CURLOPT_TIMEOUT_MS, within(limits::kDownloadSeconds)) &&
                       set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_USERAGENT, "Mapweave") &&
                       set(CURLOPT_ACCEPT_ENCODING, "") && set(CURLOPT_WRITEFUNCTION, Receive) &&
                       set(CURLOPT_WRITEDATA, &transfer) && set(CURLOPT_HEADERFUNCTION, ReceiveHead) &&
                       set(CURLOPT_HEADERDATA, &transfer) && set(CURLOPT_XFERINFOFUNCTION, Watch) &&
                       set(CURLOPT_XFERINFODATA, &transfer) && set(CURLOPT_NOPROGRESS, 0L);
    if (!ready) return E_FAIL;
    const Milliseconds start = budget->Now();
    const CURLcode performed = curl_easy_perform(request.get());
    budget->Spend(budget->Now() - start);
    if (transfer.tooLarge) return E_BOUNDS;
    if (transfer.tooSlow) return kTooSlow;
    if (transfer.silent) return kNoAnswer;
    if (performed == CURLE_OPERATION_TIMEDOUT) return Answered(request.get()) ? kTooSlow : kNoAnswer;
    if (performed != CURLE_OK) return E_FAIL;

    long status = 0;
    curl_easy_getinfo(request.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return StatusResult(static_cast<int>(status));
    body = std::move(transfer.body);
    return S_OK;
}

}  // namespace net
