#pragma once
// The hand-off buffer: a queue of items that second starts pass to the running instance.

#include <atomic>
#include <string>
#include <string_view>

#include "core/handoff/handoff_item.h"
#include "platform/registry/registry_store.h"

namespace tandrel {

enum class ShareBufferState {
    kNotOpened = 0,
    kCreated = 1,  // Open made the buffer
    kExisted = 2,  // Open found it
    kFailed = 3,   // Open could not make it
};

class CShareBuffer {
  public:
    virtual ~CShareBuffer() = default;

    // Makes sure the buffer exists.
    virtual bool Open() = 0;
    // The first queued text (kind tag and item), removed from the queue; empty when there is
    // none, or when the first entry cannot be read (it then stays).
    virtual std::u16string Pop() = 0;
    // Queues one item. False when the buffer does not exist (a push never creates it) or the
    // store failed.
    virtual bool Push(const HandOffItem& item) = 0;
    // Removes the buffer with everything in it.
    virtual void Clear() = 0;
    // True when nothing is queued, also when the buffer does not exist.
    virtual bool IsEmpty() const = 0;

    ShareBufferState state() const { return state_.load(); }

  protected:
    std::atomic<ShareBufferState> state_{ShareBufferState::kNotOpened};
};

// The buffer as the key "Software\VELMORA\Tandrel\VELMORA_ShareBuffer" of the registry store:
// one subkey per item, named after it, the queued text its default value. Any number of
// processes may push at once; each push makes its own subkey.
class CRegShareBuf : public CShareBuffer {
  public:
    static constexpr std::u16string_view kBufferKey =
        u"Software\\VELMORA\\Tandrel\\VELMORA_ShareBuffer";

    // `store` must outlive the buffer.
    explicit CRegShareBuf(platform::RegistryStore& store);

    bool Open() override;
    std::u16string Pop() override;
    bool Push(const HandOffItem& item) override;
    void Clear() override;
    bool IsEmpty() const override;

    // The n-th name tried for `base`: base, base0, base01, base012, ... (digits 0-9 repeating),
    // with the base cut so that the name stays a valid key name.
    static std::u16string CandidateName(std::u16string_view base, int attempt);
    // How many names a push tries before it gives up.
    static constexpr int kMaxAttempts = 200;

  private:
    platform::RegistryStore& store_;
};

}  // namespace tandrel
