#pragma once
// Keeps a drawing context's state (transform, clip, colours, blend mode, alpha) for the length of
// a block: saved when the scope is made, restored when it ends, on every way out of the block.
//
//   const gfx::GraphicsStateScope state(context);
//   context.concat(placement);       // undone at the end of the block
//   context.drawBitmap(...);
//
// A context saves with saveGState()/restoreGState() (gfx::BitmapContext) or save()/restore()
// (ui::DrawingContext); another kind says how by specialising GraphicsStateOf (Cairo's context:
// platform/graphics/CairoBridge.h).
namespace gfx {

template <class Context>
struct GraphicsStateOf {
    static void save(Context& context) {
        if constexpr (requires { context.saveGState(); })
            context.saveGState();
        else
            context.save();
    }
    static void restore(Context& context) {
        if constexpr (requires { context.restoreGState(); })
            context.restoreGState();
        else
            context.restore();
    }
};

template <class Context>
class GraphicsStateScope {
public:
    [[nodiscard]] explicit GraphicsStateScope(Context& context) : context_(context) {
        GraphicsStateOf<Context>::save(context_);
    }
    ~GraphicsStateScope() { GraphicsStateOf<Context>::restore(context_); }
    GraphicsStateScope(const GraphicsStateScope&) = delete;
    GraphicsStateScope& operator=(const GraphicsStateScope&) = delete;

private:
    Context& context_;
};

} // namespace gfx
