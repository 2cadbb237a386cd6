#pragma once
// A change notification with any number of subscribers. A subscriber holds
// the Connection that connect() returns, usually as a member, so that it is
// disconnected when its owner goes: a window destroyed before the core object
// it listens to, or after it, never leaves a call into freed memory behind.
//
// Emission (notify(), since Qt takes "emit" for a macro) may reenter the
// signal: a slot may disconnect itself or another slot (that slot is not
// called again, even later in the same emission), connect a new slot (called
// from the next emission on), notify again, or destroy the object that owns
// the signal (the remaining slots are skipped).
//
// Single-threaded: connect, disconnect, emission and destruction all happen
// on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velko {

namespace signal_detail {
// What a connection needs of its signal, whatever the signal's arguments.
class Core {
 public:
  virtual ~Core() = default;
  virtual void disconnect(std::uint64_t id) = 0;
};
}  // namespace signal_detail

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<signal_detail::Core> core, std::uint64_t id) : m_core(std::move(core)), m_id(id) {}
  ~Connection() { disconnect(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : m_core(std::move(other.m_core)), m_id(std::exchange(other.m_id, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      m_core = std::move(other.m_core);
      m_id = std::exchange(other.m_id, 0);
    }
    return *this;
  }

  // Harmless when already disconnected or when the signal is gone.
  void disconnect() {
    if (auto core = m_core.lock()) core->disconnect(m_id);
    m_core.reset();
    m_id = 0;
  }
  bool connected() const { return m_id != 0 && !m_core.expired(); }

 private:
  std::weak_ptr<signal_detail::Core> m_core;
  std::uint64_t m_id = 0;
};

template <typename... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() : m_core(std::make_shared<Core>()) {}
  ~Signal() { m_core->closed = true; }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Slots are called in the order they were connected.
  [[nodiscard]] Connection connect(Slot slot) {
    const std::uint64_t id = ++m_core->lastId;
    m_core->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(slot)}));
    return Connection(m_core, id);
  }

  void notify(Args... args) const {
    // Held here, the list outlives a slot that destroys the signal's owner.
    std::shared_ptr<Core> core = m_core;
    ++core->depth;
    const std::size_t count = core->entries.size();  // slots connected now wait for the next emission
    for (std::size_t i = 0; i < count && !core->closed; ++i) {
      // Held here, a slot that disconnects itself is not destroyed while it runs.
      std::shared_ptr<Entry> entry = core->entries[i];
      if (entry->id != 0) entry->slot(args...);
    }
    if (--core->depth == 0) core->prune();
  }

  std::size_t subscriberCount() const {
    std::size_t n = 0;
    for (const auto& entry : m_core->entries) n += entry->id != 0 ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    std::uint64_t id;  // 0 once disconnected
    Slot slot;
  };

  struct Core : signal_detail::Core {
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t lastId = 0;
    int depth = 0;  // emissions running, the outermost prunes
    bool closed = false;

    void disconnect(std::uint64_t id) override {
      for (auto& entry : entries)
        if (entry->id == id) entry->id = 0;
      if (depth == 0) prune();
    }
    void prune() {
      std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return entry->id == 0; });
    }
  };

  std::shared_ptr<Core> m_core;
};

}  // namespace velko
