/*
 * Keeps the queue as subkeys of one registry key, each holding an encoded item as its default
 * value. Open creates the key, Push adds a subkey under the first free candidate name, and Pop
 * reads and deletes the first one the store enumerates. Push and Pop each run as one store
 * transaction, so their lookup and change belong together.
 */
#include "core/handoff/share_buffer.h"

#include "platform/registry/key_names.h"

namespace tandrel {

using platform::RegStatus;

namespace {

std::u16string SubKey(std::u16string_view name) {
    std::u16string path(CRegShareBuf::kBufferKey);
    return path.append(u"\\").append(name);
}

}  // namespace

CRegShareBuf::CRegShareBuf(platform::RegistryStore& store) : store_(store) {}

bool CRegShareBuf::Open() {
    bool created = false;
    RegStatus status = store_.CreateKey(kBufferKey, &created);
    if (status != RegStatus::kOk) {
        state_ = ShareBufferState::kFailed;
        return false;
    }
    state_ = created ? ShareBufferState::kCreated : ShareBufferState::kExisted;
    return true;
}

std::u16string CRegShareBuf::CandidateName(std::u16string_view base, int attempt) {
    std::u16string suffix;
    for (int i = 0; i < attempt; ++i)
        suffix.push_back(static_cast<char16_t>(u'0' + i % 10));
    // Makes room for the suffix by shortening the base, not the suffix, so long names still differ
    // between attempts. Attempt 3 appends "012"; attempt 12 appends "012345678901".
    size_t room =
        platform::kMaxKeyNameUnits > suffix.size() ? platform::kMaxKeyNameUnits - suffix.size() : 0;
    std::u16string name(base.substr(0, room));
    return name.append(suffix);
}

bool CRegShareBuf::Push(const HandOffItem& item) {
    if (item.value.empty()) return false;
    const std::u16string base = HandOffBaseName(item);
    const std::u16string text = EncodeHandOffItem(item);
    // Finding a free name and taking it is one transaction, so two processes pushing the same
    // name at once get two subkeys.
    RegStatus status = store_.Transact([&]() -> RegStatus {
        // Checked first so that a push into a missing buffer fails instead of creating a subkey
        // there.
        if (RegStatus open = store_.OpenKey(kBufferKey); open != RegStatus::kOk) return open;
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            std::u16string key = SubKey(CandidateName(base, attempt));
            bool created = false;
            if (RegStatus made = store_.CreateKey(key, &created); made != RegStatus::kOk) {
                return made;
            }
            // `created` is false when the name is already in use; that entry is left alone and the
            // next candidate is tried. After kMaxAttempts names the push fails.
            if (created) return store_.SetString(key, u"", text);
        }
        return RegStatus::kNoMoreItems;
    });
    return status == RegStatus::kOk;
}

std::u16string CRegShareBuf::Pop() {
    std::u16string text;
    RegStatus status = store_.Transact([&]() -> RegStatus {
        std::u16string name;
        // Index 0 is the first entry in the store's own enumeration order, which need not be the
        // order of the pushes.
        if (RegStatus found = store_.EnumSubKey(kBufferKey, 0, name); found != RegStatus::kOk) {
            return found;
        }
        std::u16string key = SubKey(name);
        platform::RegValue value;
        if (RegStatus read = store_.GetValue(key, u"", value); read != RegStatus::kOk) return read;
        if (value.type != platform::RegType::kSz && value.type != platform::RegType::kExpandSz) {
            return RegStatus::kWrongType;
        }
        if (!platform::BytesToText(value.data, text)) return RegStatus::kWrongType;
        // A string value ends at its first terminator, as the registry's readers see it.
        if (size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
        return store_.DeleteTree(key);
    });
    // `text` may already be filled when the delete fails. Returning nothing then means an item is
    // handed out only once its subkey has been removed.
    if (status != RegStatus::kOk) return {};
    return text;
}

void CRegShareBuf::Clear() {
    store_.DeleteTree(kBufferKey);
}

bool CRegShareBuf::IsEmpty() const {
    std::u16string name;
    // Any enumeration failure counts as empty, not just a missing entry.
    return store_.EnumSubKey(kBufferKey, 0, name) != RegStatus::kOk;
}

}  // namespace tandrel
