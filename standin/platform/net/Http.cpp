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

thread_local size_t t_sizeLimit = SIZE_MAX;

struct Transfer {
    DownloadBudget& budget;
    const size_t most;
    Bytes body;
    bool tooLarge = false;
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

// Whether the transfer reached a server: libcurl times out a connection that is never made as it does an
// answer.
bool Connected(CURL* request) {
    curl_off_t connected = 0;
    return curl_easy_getinfo(request, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK && connected > 0;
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
    if (allowed <= 0) return E_FAIL;
    const auto within = [&](long seconds) { return std::min(seconds * 1000, allowed); };

    Transfer transfer{*budget, SizeLimit::Current()};
    const bool ready =
        set(CURLOPT_URL, ToUtf8(ReplaceAll(url, u" ", u"%20")).c_str()) &&
        set(CURLOPT_PROTOCOLS_STR, kSchemes) && set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes) &&
        set(CURLOPT_FOLLOWLOCATION, 1L) && set(CURLOPT_MAXREDIRS, limits::kDownloadRedirects) &&
        set(CURLOPT_CONNECTTIMEOUT_MS, within(limits::kConnectSeconds)) &&
        set(CURLOPT_TIMEOUT_MS, within(limits::kDownloadSeconds)) && set(CURLOPT_NOSIGNAL, 1L) &&
        set(CURLOPT_LOW_SPEED_LIMIT, Setting(u"SlowDownloadRate", limits::kSlowDownloadRate, 1)) &&
        set(CURLOPT_LOW_SPEED_TIME, Setting(u"SlowDownloadSeconds", limits::kSlowDownloadSeconds, 1)) &&
        set(CURLOPT_USERAGENT, "Mapweave") && set(CURLOPT_ACCEPT_ENCODING, "") &&
        set(CURLOPT_WRITEFUNCTION, Receive) && set(CURLOPT_WRITEDATA, &transfer);
    if (!ready) return E_FAIL;
    const Milliseconds start = budget->Now();
    const CURLcode performed = curl_easy_perform(request.get());
    budget->Spend(budget->Now() - start);
    if (transfer.tooLarge) return E_BOUNDS;
    if (performed == CURLE_OPERATION_TIMEDOUT) return Connected(request.get()) ? kTooSlow : kNoAnswer;
    if (performed != CURLE_OK) return E_FAIL;

    long status = 0;
    curl_easy_getinfo(request.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return StatusResult(static_cast<int>(status));
    body = std::move(transfer.body);
    return S_OK;
}

}  // namespace net
