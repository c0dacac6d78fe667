#pragma once
// The evaluation side of the filter graph. An image is a tree of nodes; nothing is computed when
// the tree is built. A render pulls a region through the tree, libvips style: every node is
// asked for the pixels of one region and asks its inputs for the regions it needs (the same
// region for per-pixel operations, a larger one for a blur). Per-pixel operations work in place
// in the tile their caller handed in, so a chain of them is one pass over a tile that stays in
// cache, with no full-size image between two filters.
//
// Pixels are premultiplied RGBA floats, not clamped between operations. A node gives transparent
// black outside its extent, so any region may be asked of any node.
#include "platform/filters/Region.h"
#include "platform/filters/Scratch.h"
#include "platform/filters/Tile.h"
#include "platform/graphics/Geometry.h"

#include <memory>

namespace filters {

class Node {
public:
    explicit Node(gfx::Rect extent) : extent_(extent) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Where the node has pixels; may be unbounded (see isInfinite).
    const gfx::Rect& extent() const { return extent_; }

    // Writes the node's pixels for `region` into `out` (region.width x region.height).
    // `scratch` is the calling thread's working memory. Safe to call from several threads.
    virtual void render(const Region& region, const Tile& out, Scratch& scratch) const = 0;

private:
    gfx::Rect extent_;
};

using NodePtr = std::shared_ptr<const Node>;

// The extent of an image without bounds, and the test for one.
gfx::Rect infiniteRect();
bool isInfinite(const gfx::Rect& rect);
// The smallest rectangle holding both; an empty rectangle adds nothing.
gfx::Rect unionOf(const gfx::Rect& a, const gfx::Rect& b);

} // namespace filters
