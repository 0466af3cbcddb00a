/*
 * Keeps pictures under generated names in one table for the whole process, with a mutex held
 * around each access so that threads may share it.
 */
#include "engine/ui/runtime_sprites.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace crane::ui {

namespace {

struct SpriteTable {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> pictures;
    std::uint64_t next = 1;
};

SpriteTable& table() {
    static SpriteTable t;
    return t;
}

}  // namespace

std::string RuntimeSprites::add(std::shared_ptr<const Picture> picture) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // The counter only goes up, so a removed name is not handed to a later picture.
    std::string name = std::string(prefix) + std::to_string(t.next++);
    t.pictures.emplace(name, std::move(picture));
    return name;
}

void RuntimeSprites::remove(std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.pictures.find(name); it != t.pictures.end()) t.pictures.erase(it);
}

std::shared_ptr<const Picture> RuntimeSprites::find(std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.pictures.find(name);
    // The shared pointer is copied under the lock, so the caller's picture outlives a remove()
    // that follows.
    return it == t.pictures.end() ? nullptr : it->second;
}

std::size_t RuntimeSprites::count() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.pictures.size();
}

}  // namespace crane::ui
