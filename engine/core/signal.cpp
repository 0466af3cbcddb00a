#include "engine/core/signal.h"

#include <algorithm>
#include <utility>

namespace crane {

namespace {
// Ids are unique across all signals, so a token given to the wrong signal matches nothing.
std::uint64_t next_connection_id() {
    static std::uint64_t next = 1;
    return next++;
}

template <class Entries>
auto find_entry(Entries& entries, std::uint64_t id) {
    return std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
}
}  // namespace

Signal::Signal() : state_(std::make_shared<State>()) {}

Signal::~Signal() = default;

Signal::Connection Signal::add(Callback callback) {
    if (!callback) return {};
    const std::uint64_t id = next_connection_id();
    state_->entries.push_back(std::make_shared<const Entry>(Entry{id, std::move(callback)}));
    return Connection(id);
}

bool Signal::remove(Connection connection) {
    if (!connection.is_set()) return false;
    auto& entries = state_->entries;
    auto it = find_entry(entries, connection.id_);
    if (it == entries.end()) return false;
    // The callback goes only after the list is whole again: its captures may own
    // connections that reach back into this list when they are destroyed.
    auto entry = std::move(*it);
    entries.erase(it);
    return true;
}

ScopedConnection Signal::add_scoped(Callback callback) {
    const Connection c = add(std::move(callback));
    return ScopedConnection(c.is_set() ? std::weak_ptr<State>(state_) : std::weak_ptr<State>(), c);
}

void Signal::raise() const {
    if (state_->entries.empty()) return;
    // The snapshot keeps every callback alive even if a subscriber removes it, or
    // clears the list, while this raise is still running.
    const auto snapshot = state_->entries;
    for (const auto& e : snapshot) e->callback();
}

bool Signal::contains(Connection connection) const {
    return connection.is_set() && find_entry(state_->entries, connection.id_) != state_->entries.end();
}

std::size_t Signal::size() const { return state_->entries.size(); }

void Signal::clear() {
    auto gone = std::move(state_->entries);
    state_->entries.clear();
}

ScopedConnection::ScopedConnection(ScopedConnection&& other) noexcept
    : state_(std::move(other.state_)), connection_(std::exchange(other.connection_, {})) {
    other.state_.reset();
}

ScopedConnection& ScopedConnection::operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
        disconnect();
        state_ = std::move(other.state_);
        other.state_.reset();
        connection_ = std::exchange(other.connection_, {});
    }
    return *this;
}

bool ScopedConnection::connected() const {
    auto state = state_.lock();
    return state && connection_.is_set() && find_entry(state->entries, connection_.id_) != state->entries.end();
}

void ScopedConnection::disconnect() {
    if (auto state = state_.lock(); state && connection_.is_set()) {
        auto it = find_entry(state->entries, connection_.id_);
        // As in Signal::remove: the callback goes after the list is whole again.
        if (it != state->entries.end()) {
            auto entry = std::move(*it);
            state->entries.erase(it);
        }
    }
    state_.reset();
    connection_ = {};
}

Signal::Connection ScopedConnection::release() {
    state_.reset();
    return std::exchange(connection_, {});
}

}  // namespace crane
