#pragma once
// A list of parameterless callbacks: the game's static events. Game thread only.
//
//   Signal closed;
//   Signal::Connection c = closed.add([] { ... });
//   closed.raise();
//   closed.remove(c);
//   ScopedConnection keep = closed.add_scoped([] { ... });   // removed when `keep` goes
//
// A raise calls the subscribers present when it starts, in the order they were added.
// Adding or removing from inside a callback (even a raise of the same signal) is safe:
// an added callback is first called by the next raise, and a callback removed during a
// raise it was already part of still gets that call.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace crane {

class ScopedConnection;

class Signal {
public:
    using Callback = std::function<void()>;

    // A token for remove(); a default-made one stands for no subscription.
    class Connection {
    public:
        Connection() = default;
        bool is_set() const { return id_ != 0; }
        bool operator==(const Connection&) const = default;

    private:
        friend class Signal;
        friend class ScopedConnection;
        explicit Connection(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    Signal();
    ~Signal();
    // A copy would share or lose subscribers without anyone noticing; keep one of each.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // An empty callback is not added; the token it returns is unset.
    Connection add(Callback callback);
    // Returns whether it was subscribed. Unset or foreign tokens are ignored.
    bool remove(Connection connection);
    // A connection that removes itself when destroyed, safe to outlive the signal.
    [[nodiscard]] ScopedConnection add_scoped(Callback callback);

    void raise() const;
    void operator()() const { raise(); }

    bool contains(Connection connection) const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    void clear();

private:
    friend class ScopedConnection;
    struct Entry {
        std::uint64_t id;
        Callback callback;
    };
    struct State {
        // Shared pointers so a raise can hold on to the callbacks while the list changes.
        std::vector<std::shared_ptr<const Entry>> entries;
    };
    std::shared_ptr<State> state_;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    ~ScopedConnection() { disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept;
    ScopedConnection& operator=(ScopedConnection&& other) noexcept;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    // True while the signal lives and the callback is still subscribed.
    bool connected() const;
    void disconnect();
    // Gives up ownership: the subscription stays after this object goes.
    Signal::Connection release();

private:
    friend class Signal;
    ScopedConnection(std::weak_ptr<Signal::State> state, Signal::Connection connection)
        : state_(std::move(state)), connection_(connection) {}

    std::weak_ptr<Signal::State> state_;
    Signal::Connection connection_;
};

}  // namespace crane
