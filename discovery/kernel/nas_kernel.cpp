/*
 * Keeps the client's NAS list in step with link events and answers queries on it. An event changes
 * list_ under listMutex_, releases that lock, copies the callback under callbackMutex_ and calls
 * the copy with neither lock held, so a routine may query the kernel or install another callback.
 * Records are matched by nasKey; change, removal, reachability and result events for a key that is
 * not listed are dropped without a call.
 */
#include "discovery/kernel/nas_kernel.h"

#include <cstring>

#include "discovery/kernel/nas_queries.h"

namespace tandrel {
namespace {

// The view points into the record and must not outlive it. strnlen stops at N, so a field without
// a NUL is still read within its bounds.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// The single-byte texts of a packet, one unit per byte.
std::u16string Widen(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    // Going through unsigned char prevents sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace

// link_ gets the member settings_, because the parameter has been moved from by then. This relies
// on settings_ being declared before link_.
CNasKernel::CNasKernel(LinkSettings settings)
    : settings_(std::move(settings)), link_(*this, settings_) {}

// Disconnects in the body, while the members and this class's overrides still exist for an event
// in progress. After an explicit Shutdown, Disconnect is called a second time.
CNasKernel::~CNasKernel() {
    Shutdown();
}

void CNasKernel::Initialize() {
    if (settings_.trace) settings_.trace("[CNasKernel] Initialize");
    link_.Connect();
}

void CNasKernel::Shutdown() {
    link_.Disconnect();
}

bool CNasKernel::SetNasCallback(NasCallback callback) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    nasCallback_ = std::move(callback);
    return true;
}

CNasKernel::NasCallback CNasKernel::nasCallback() const {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    return nasCallback_;
}

bool CNasKernel::SetResultCallback(ResultCallback callback) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    resultCallback_ = std::move(callback);
    return true;
}

bool CNasKernel::SetProgressCallback(ProgressCallback callback) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    progressCallback_ = std::move(callback);
    return true;
}

void CNasKernel::Search() {
    link_.Search();
}

// The caller holds listMutex_, and the index means nothing once that lock is released. The first
// record with the key wins.
int CNasKernel::FindLocked(std::string_view key) const {
    for (size_t i = 0; i < list_.size(); ++i) {
        if (FieldText(list_[i].nas.nasKey) == key) return static_cast<int>(i);
    }
    return -1;
}

int CNasKernel::FindNas(std::string_view key) const {
    std::lock_guard<std::mutex> lock(listMutex_);
    return FindLocked(key);
}

int CNasKernel::FindNas(std::u16string_view key) const {
    std::string narrow;
    for (char16_t unit : key) {
        // A unit above 0xFF has no single-byte form; cutting 0x0141 down to 0x41 would falsely
        // match "A".
        if (unit > 0xFF) return -1;
        narrow.push_back(static_cast<char>(unit));
    }
    return FindNas(std::string_view(narrow));
}

int CNasKernel::GetNasCount() const {
    std::lock_guard<std::mutex> lock(listMutex_);
    return static_cast<int>(list_.size());
}

bool CNasKernel::CopyNas(int index, ClientNasRecord* out) const {
    std::lock_guard<std::mutex> lock(listMutex_);
    if (index < 0 || static_cast<size_t>(index) >= list_.size()) return false;
    *out = list_[static_cast<size_t>(index)];
    return true;
}

// Each query copies the record under the lock and reads the copy afterwards; the local is read
// only when CopyNas filled it. Two queries with the same index may see different units if an event
// comes between them, so related properties are better read from one CopyNas.
std::string CNasKernel::GetNasText(int index, int property) const {
    ClientNasRecord record;
    return CopyNas(index, &record) ? NasText(record, property) : std::string();
}

int CNasKernel::GetNasValue(int index, int property) const {
    ClientNasRecord record;
    return CopyNas(index, &record) ? NasValue(record, property) : -1;
}

int CNasKernel::GetInterfaceCount(int index, int kind) const {
    ClientNasRecord record;
    return CopyNas(index, &record) ? InterfaceCount(record, kind) : 0;
}

std::string CNasKernel::GetInterfaceText(int index, int number, int property, int kind) const {
    ClientNasRecord record;
    return CopyNas(index, &record) ? InterfaceText(record, number, property, kind) : std::string();
}

int CNasKernel::GetInterfaceValue(int index, int number, int property, int kind) const {
    ClientNasRecord record;
    return CopyNas(index, &record) ? InterfaceValue(record, number, property, kind) : -1;
}

std::vector<NasListRow> CNasKernel::ListRows(std::string_view key) const {
    std::lock_guard<std::mutex> lock(listMutex_);
    // Lookup and row building share one lock, so the index cannot go stale between them.
    const int index = FindLocked(key);
    return index < 0 ? std::vector<NasListRow>() : NasListRows(list_[static_cast<size_t>(index)]);
}

// Overwrites the record in its place, so list order and indexes stay as they were. An unknown key
// is not added; false tells the caller to stay silent.
bool CNasKernel::ReplaceIfListed(const ClientNasRecord& record) {
    std::lock_guard<std::mutex> lock(listMutex_);
    const int index = FindLocked(FieldText(record.nas.nasKey));
    if (index < 0) return false;
    list_[static_cast<size_t>(index)] = record;
    return true;
}

// The key is read up to its NUL, without the bound FieldText has, so it must be a terminated field
// or literal.
void CNasKernel::TellNas(int event, const char* key) {
    NasCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex_);
        callback = nasCallback_;
    }
    if (callback) callback(event, Widen(key));
}

// Clears the list without an event to the window; until units are added again, every index is out
// of range.
void CNasKernel::OnSearchStarting() {
    std::lock_guard<std::mutex> lock(listMutex_);
    list_.clear();
}

void CNasKernel::OnNasChanged(const ClientNasRecord& record) {
    if (ReplaceIfListed(record)) TellNas(0, record.nas.nasKey);
}

void CNasKernel::OnNasAdded(const ClientNasRecord& record) {
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        list_.push_back(record);
    }
    TellNas(1, record.nas.nasKey);
}

void CNasKernel::OnNasRemoved(const ClientNasRecord& record) {
    bool listed = false;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        const int index = FindLocked(FieldText(record.nas.nasKey));
        if (index >= 0) {
            // Later records move down by one: after index 0 goes, the former index 1 is 0. Indexes
            // held from before the removal no longer fit.
            list_.erase(list_.begin() + index);
            listed = true;
        }
    }
    if (listed) TellNas(2, record.nas.nasKey);
}

void CNasKernel::OnNasReach(const ClientNasRecord& record) {
    if (ReplaceIfListed(record)) TellNas(3, record.nas.nasKey);
}

// Leaves the list alone and does not look the key up, so this event can name a unit that is not
// listed.
void CNasKernel::OnRequestFailed(const ClientNasRecord& record) {
    TellNas(4, record.nas.nasKey);
}

void CNasKernel::OnSearchDone() {
    TellNas(5, "");
}

// Only text7 is taken over into the stored record; its other fields keep their listed values. The
// callback's key and parameters come from the notice itself, not from the list.
void CNasKernel::OnRequestResult(int code, const ClientNasRecord& record) {
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        const int index = FindLocked(FieldText(record.nas.nasKey));
        if (index < 0) return;
        DiscoveredNas& stored = list_[static_cast<size_t>(index)].nas;
        std::memcpy(stored.text7, record.nas.text7, sizeof stored.text7);
    }
    ResultCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex_);
        callback = resultCallback_;
    }
    if (callback) {
        callback(code, Widen(FieldText(record.nas.nasKey)), Widen(FieldText(record.nas.param9)),
                 Widen(FieldText(record.nas.param10)));
    }
}

// The order of the tests decides when several flags are set: 0x4020 gives 2 because 0x20 is tested
// before 0x4000, and 0x108 gives 3. Codes other than 2 and 3 give 0 whatever the flags.
int CNasKernel::ProgressStep(int code, uint32_t requestFlags) {
    if (code != 2 && code != 3) return 0;
    if (requestFlags & 0x20) return 2;
    if (requestFlags & 0x4000) return 1;
    if (requestFlags & 0x100) return 3;
    if (requestFlags & 0x8) return 4;
    return 0;
}

// Neither reads nor changes the list, and calls the routine even when the step is 0.
void CNasKernel::OnProgress(int code, const ClientNasRecord& record) {
    const int step = ProgressStep(code, record.nas.requestFlags);
    if (settings_.trace) settings_.trace("[Init_Callback] idStep = " + std::to_string(step));
    ProgressCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex_);
        callback = progressCallback_;
    }
    if (callback) callback(code, step);
}

}  // namespace tandrel
