/*
 * Checks who gets called when a signal is emitted, and what happens when connections, or the
 * signal itself, go away before or during an emission. Subscribers append to a string or vector,
 * so the order and number of calls can be compared at once. A subscription lasts as long as its
 * Connection object, which is why the tests keep the returned objects in variables.
 */
#include "common/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velko {
namespace {

TEST(Signal, CallsEverySubscriberInConnectionOrderWithTheArguments) {
  Signal<int, const std::string&> signal;
  std::vector<std::string> calls;
  Connection a = signal.connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  Connection b = signal.connect([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  Connection c = signal.connect([&](int n, const std::string& s) { calls.push_back("c" + std::to_string(n) + s); });
  signal.notify(7, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
  EXPECT_EQ(signal.subscriberCount(), 3u);
}

// Three subscribers a, b, c; during the first emission one of them changes
// the connections. Each case lists who was called in the first emission and
// in the second.
TEST(Signal, SubscribersChangingTheConnectionsDuringEmission) {
  struct Case {
    const char* name;
    char actor;        // the subscriber that acts, on its first call
    char target;       // whose connection it drops ('+' connects a new subscriber d)
    std::string first, second;
  } cases[] = {
      {"itself", 'b', 'b', "abc", "ac"},
      {"a later one", 'a', 'c', "ab", "ab"},
      {"an earlier one", 'c', 'a', "abc", "bc"},
      {"the first itself", 'a', 'a', "abc", "bc"},
      {"a new one joins", 'b', '+', "abc", "abcd"},
  };
  // A dropped subscriber that has not run yet is skipped at once: a drops c, giving "ab". One that
  // has already run is missing only from the next emission, and one that joins midway waits for
  // it.
  for (const Case& c : cases) {
    Signal<> signal;
    std::string called;
    std::optional<Connection> conn[4];
    bool acted = false;
    // The letter is captured by value because the parameter is gone once slot returns; the rest
    // outlives the calls and is taken by reference.
    auto slot = [&](char who) {
      return [&, who] {
        called += who;
        // Acting once keeps the second emission a plain look at the connections that remain.
        if (who != c.actor || acted) return;
        acted = true;
        if (c.target == '+') conn[3] = signal.connect([&] { called += 'd'; });
        else conn[c.target - 'a']->disconnect();
      };
    };
    for (char who : {'a', 'b', 'c'}) conn[who - 'a'] = signal.connect(slot(who));
    signal.notify();
    EXPECT_EQ(called, c.first) << c.name;
    called.clear();
    signal.notify();
    EXPECT_EQ(called, c.second) << c.name;
  }
}

TEST(Signal, ASubscriberGoneFirstIsNotCalled) {
  Signal<bool> signal;
  std::vector<bool> kept;
  Connection stays = signal.connect([&](bool on) { kept.push_back(on); });
  {
    // Declared before the connection, so it is destroyed after it; the raw pointer in the
    // subscriber never outlives the vector.
    auto owner = std::make_unique<std::vector<bool>>();
    Connection goes = signal.connect([p = owner.get()](bool on) { p->push_back(on); });
    signal.notify(true);
    EXPECT_EQ(*owner, std::vector<bool>{true});
  }  // owner and its connection end here
  signal.notify(false);
  EXPECT_EQ(kept, (std::vector<bool>{true, false}));
  EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(Signal, ASignalGoneFirstLeavesItsConnectionsHarmless) {
  Connection survivor;
  {
    Signal<> signal;
    survivor = signal.connect([] {});
    EXPECT_TRUE(survivor.connected());
  }
  EXPECT_FALSE(survivor.connected());
  survivor.disconnect();  // the signal is gone: nothing to do, nothing touched
}

TEST(Signal, ASubscriberDestroyingTheSignalStopsTheEmission) {
  auto signal = std::make_unique<Signal<>>();
  std::string called;
  Connection a = signal->connect([&] {
    called += 'a';
    // This destroys the signal while its notify is still running, so notify must not touch the
    // signal afterwards or go on to b.
    signal.reset();
  });
  Connection b = signal->connect([&] { called += 'b'; });
  signal->notify();
  EXPECT_EQ(called, "a");
  EXPECT_FALSE(b.connected());
}

TEST(Signal, AMovedConnectionKeepsTheSubscriptionAndReassigningDropsTheOldOne) {
  Signal<> signal;
  std::string called;
  Connection moved;
  {
    Connection first = signal.connect([&] { called += '1'; });
    moved = std::move(first);
  }
  signal.notify();
  // Assigning ends the subscription held until now. Had it stayed, the result would be "112"; had
  // the move lost it, only "2".
  moved = signal.connect([&] { called += '2'; });
  signal.notify();
  EXPECT_EQ(called, "12");
}

}  // namespace
}  // namespace velko
