#pragma once
// Working memory for one rendering thread: a bump allocator whose chunks are kept from tile to
// tile, so that after the first tile a render allocates nothing. A Mark gives back everything
// allocated after it when it goes out of scope.
#include "platform/filters/Tile.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace filters {

class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Room for `count` floats, aligned to 64 bytes, valid until the enclosing Mark ends.
    float* allocate(std::size_t count);
    // A tile of width x height pixels in fresh scratch memory.
    Tile tile(int width, int height);

    class Mark {
    public:
        [[nodiscard]] explicit Mark(Scratch& scratch)
            : scratch_(scratch), chunk_(scratch.chunk_), used_(scratch.used_) {}
        ~Mark() { scratch_.chunk_ = chunk_, scratch_.used_ = used_; }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;

    private:
        Scratch& scratch_;
        std::size_t chunk_, used_;
    };

private:
    struct Chunk {
        std::unique_ptr<float[]> memory;
        std::size_t capacity = 0; // floats, after alignment
        float* start = nullptr;
    };
    std::vector<Chunk> chunks_;
    std::size_t chunk_ = 0; // the chunk being filled
    std::size_t used_ = 0;  // floats used in it
};

} // namespace filters
