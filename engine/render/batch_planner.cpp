/*
 * Turns the world's live mesh renderers into batches for instanced drawing. Each plan() refreshes
 * the cached matrices that went stale, groups instances by BatchKey, sorts transparent groups by
 * depth, then compares every group with the last plan's batch of the same key to set its changed
 * flag. The cache and the previous batches carry over between calls, with plan_count_ as the clock
 * that dates their entries.
 */
#include "engine/render/batch_planner.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/model_builder.h"

namespace crane::render {

std::size_t BatchPlanner::instance_count() const {
    std::size_t n = 0;
    for (const auto& b : batches_) n += b.instances.size();
    return n;
}

void BatchPlanner::plan(const World& world, const TextureLookup& textures, const Vec3& camera_position) {
    ++plan_count_;
    recomputed_ = 0;
    std::map<BatchKey, std::vector<InstanceData>> groups;
    std::map<BatchKey, std::vector<float>> depths;  // transparent batches only

    for (MeshRenderer* r : world.find_components<MeshRenderer>()) {
        if (!r->is_live() || r->mesh == MeshShape::none) continue;
        const Transform& t = r->transform();
        const uint64_t stamp = t.change_stamp();
        Cached& c = cache_[r->track_index()];
        // The generation tells a renderer that took over a track index from the one cached there
        // before.
        const bool fresh = c.generation != r->track_generation();
        if (fresh || c.stamp != stamp || c.shape != r->mesh || c.size != r->mesh_size || c.offset != r->mesh_offset) {
            // Only a new renderer or a moved transform restarts settling; a new shape, size or
            // offset recomputes the matrix but leaves a resting renderer resting.
            if (fresh || c.stamp != stamp) c.changed_at = plan_count_;
            c.generation = r->track_generation();
            c.stamp = stamp;
            c.shape = r->mesh;
            c.size = r->mesh_size;
            c.offset = r->mesh_offset;
            c.model = t.world_matrix() * mesh_fit_matrix(*r);
            // The sign flips once per negative axis: scale (-1, 1, 1) is mirrored, (-1, -1, 1) is
            // not.
            c.mirrored = glm::determinant(Mat4(c.model)) < 0;
            ++recomputed_;
        }
        c.seen_at = plan_count_;

        // A renderer with no texture of its own shows its material's, by the same name rules.
        const TextureSlot tex = textures(r->main_texture.empty() ? r->material.name : r->main_texture.name);
        const Vec4 colour = r->colour * tex.tint;
        BatchKey key;
        key.shape = r->mesh;
        // Rounded to an integer so equal ratios share a key: 1.5 gives 30. Other shapes keep 20,
        // so their size never splits a batch.
        key.capsule_ratio_x20 = r->mesh == MeshShape::capsule
                                    ? static_cast<int>(capsule_ratio_step(r->mesh_size) * 20.0f + 0.5f)
                                    : 20;
        if (is_model(r->mesh)) key.model = model_shape_of(*r).packed();
        key.texture = tex.slot;
        key.water = tex.water;
        key.highlight = tex.highlight;
        key.transparent = colour.a < 0.999f;
        key.casts_shadows = r->casts_shadows && !key.transparent;
        key.mirrored = c.mirrored;
        // With a change at plan 10, plans 10 to 39 count as moving and plan 40 is the first at
        // rest.
        key.moving = plan_count_ - c.changed_at < settle_frames;
        groups[key].push_back({c.model, colour, Vec4(r->texture_offset, r->texture_scale)});
        // Pushed in step with the instance above, so index i means the same renderer in both lists
        // when they are sorted.
        if (key.transparent) depths[key].push_back(glm::length(Vec3(c.model[3]) - camera_position));
    }

    // Forget renderers that are gone.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.seen_at == plan_count_ ? std::next(it) : cache_.erase(it);

    std::vector<Batch> next;
    next.reserve(groups.size());
    for (auto& group : groups) {
        const BatchKey& key = group.first;
        auto& list = group.second;
        if (key.transparent) {
            const auto& d = depths[key];
            // Sorts indices, since depths and instances are separate lists: depths 2, 9, 5 give
            // the order 1, 2, 0.
            std::vector<std::size_t> order(list.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return d[a] > d[b]; });
            std::vector<InstanceData> sorted;
            sorted.reserve(list.size());
            for (std::size_t i : order) sorted.push_back(list[i]);
            list.swap(sorted);
        }
        Batch b;
        b.key = key;
        b.instances = std::move(list);
        // The comparison is by bytes and in order, so a transparent batch re-sorted by a camera
        // move counts as changed though no object moved.
        auto old = std::find_if(batches_.begin(), batches_.end(), [&](const Batch& o) { return o.key == key; });
        b.changed = old == batches_.end() || old->instances.size() != b.instances.size() ||
                    std::memcmp(old->instances.data(), b.instances.data(), b.instances.size() * sizeof(InstanceData)) != 0;
        next.push_back(std::move(b));
    }
    // Solid first, then transparent (farthest batch first by its first instance).
    std::stable_partition(next.begin(), next.end(), [](const Batch& b) { return !b.key.transparent; });
    batches_ = std::move(next);
}

}  // namespace crane::render
