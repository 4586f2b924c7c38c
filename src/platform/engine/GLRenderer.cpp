// OpenGL ES 2 backend: one streamed vertex buffer a frame, a static index buffer, one draw
// call per quad command. Quads arrive as four corners in order around the perimeter.
//
// Stencil: each clipping level owns one stencil bit. The mask pass sets that bit where the
// mask quads draw; content then needs, for every open level, its bit set (or clear when that
// level is inverted). So nested and inverted clips combine without counting tricks.
#include <SDL.h>
#include <SDL_opengles2.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/internal/ProgramCache.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {

namespace {

const char* kVertexShader = R"(#version 100
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_pos, 0.0, 1.0);
}
)";

// Both fragment shaders open alike: high precision where the GPU has it, for texture
// coordinates on large atlases.
#define FRAGMENT_SHADER_HEAD              \
    "#version 100\n"                      \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"                            \
    "uniform sampler2D u_tex;\n"          \
    "varying vec2 v_uv;\n"                \
    "varying vec4 v_color;\n"

// The vertex colour tints the texel; with the white texture bound, the result is the vertex colour
// alone.
const char* kFragmentShader = FRAGMENT_SHADER_HEAD R"(
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// Mask pass with an alpha threshold: texels at or below it leave the stencil alone.
const char* kMaskFragmentShader = FRAGMENT_SHADER_HEAD R"(
uniform float u_threshold;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

#undef FRAGMENT_SHADER_HEAD

// Both programs are linked with these fixed attribute slots, so one vertex set-up serves either of
// them.
constexpr GLuint kPos = 0, kUV = 1, kColor = 2;
// 16384 quads use vertices 0 to 65535, the whole range a 16-bit index can address.
constexpr uint32_t kMaxQuadsPerDraw = 65536 / 4;  // 16-bit indices
constexpr int kMaxStencilLevels = 8;

// Returns 0 after logging when the source does not compile; otherwise the caller owns the shader
// and must delete it.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        ENGINE_LOG_ERROR("GL shader does not compile: %s", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A location of -1 means the program lacks that uniform, as with threshold in the normal program.
// GL ignores writes to -1.
struct Program {
    GLuint id = 0;
    GLint mvp = -1, tex = -1, threshold = -1;
};

// The uniforms of a linked program.
Program describe(GLuint id) {
    Program p;
    p.id = id;
    p.mvp = glGetUniformLocation(id, "u_mvp");
    p.tex = glGetUniformLocation(id, "u_tex");
    p.threshold = glGetUniformLocation(id, "u_threshold");
    return p;
}

// GL ES 3's program binaries, looked up at run time: the headers are ES 2's.
using ProgramBinaryFn = void (*)(GLuint, GLenum, const void*, GLsizei);
using GetProgramBinaryFn = void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*);
using ProgramParameteriFn = void (*)(GLuint, GLenum, GLint);
constexpr GLenum kProgramBinaryRetrievableHint = 0x8257, kProgramBinaryLength = 0x8741,
                 kNumProgramBinaryFormats = 0x87FE;

// Forgets errors a probe may leave (a query a driver does not know, a binary it refuses).
// Bounded: a lost context may keep reporting itself.
void clearErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// 0 when the program does not link (logged). `keepBinary` asks the driver to keep what it
// made for glGetProgramBinary.
GLuint linkSources(const char* vs, const char* fs, ProgramParameteriFn keepBinary) {
    // Both shaders are compiled before either is checked, so one run logs the errors of both.
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    // Attribute locations and the retrievable hint take effect at link time, so they must be set
    // before glLinkProgram.
    glBindAttribLocation(id, kPos, "a_pos");
    glBindAttribLocation(id, kUV, "a_uv");
    glBindAttribLocation(id, kColor, "a_color");
    if (keepBinary) keepBinary(id, kProgramBinaryRetrievableHint, GL_TRUE);
    glLinkProgram(id);
    // The shaders are only marked for deletion while attached, and go away together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
        ENGINE_LOG_ERROR("GL program does not link: %s", buf);
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

class GLRenderer : public RenderBackend {
public:
    bool init(const std::string& programCache);
    ~GLRenderer() override;
    uint32_t createTexture(int width, int height, const uint8_t* pixels) override;
    void destroyTexture(uint32_t id) override;
    void render(const RenderQueue& queue, const AffineTransform& designToPixels,
                const FrameTarget& target) override;
    void renderRegions(const RenderQueue& queue, const AffineTransform& designToPixels,
                       const FrameTarget& target, const std::vector<FrameTarget::Box>& regions) override;
    void finish() override;
    bool readPixels(std::vector<uint8_t>& out, int& width, int& height) override;

private:
    struct Level {
        bool inverted = false;
    };
    void use(const Program& p);
    // From the cache when it holds this program for this driver, else compiled (and kept).
    Program linkProgram(const char* vs, const char* fs, ProgramCache& cache);
    void drawQuads(const RenderCommand& cmd);
    void applyContentTest();
    // One frame's set-up (its matrix, state and vertices), then one pass over its commands:
    // the whole frame, or only what lies inside `region`.
    void prepare(const RenderQueue& queue, const AffineTransform& t, const FrameTarget& target);
    void drawPass(const RenderQueue& queue, const FrameTarget& target, const FrameTarget::Box* region);
    // The canvas: a framebuffer of our own that keeps the last frame, so a frame in which
    // little changed is drawn again only there and then copied to the screen.
    bool ensureCanvas(int width, int height);
    void releaseCanvas();
    void presentCanvas();

    Program normal_, mask_;
    const Program* current_ = nullptr;
    GLuint vbo_ = 0, ibo_ = 0, white_ = 0, presentVbo_ = 0;
    std::set<GLuint> textures_;
    GLfloat mvp_[16] = {};
    int fbWidth_ = 0, fbHeight_ = 0;
    std::vector<Level> levels_;
    bool inMask_ = false;
    float threshold_ = 1.0f;
    GLuint boundTexture_ = 0;
    BlendFunc blend_{};
    GLuint screenFramebuffer_ = 0;
    GLuint canvasFramebuffer_ = 0, canvasColor_ = 0, canvasStencil_ = 0;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    bool canvasHoldsLastFrame_ = false;
    bool canvasUnavailable_ = false;
    bool gles3_ = false;
    // Fences (GL ES 3) let one frame be drawn while the next is built; without them
    // finish() waits for everything.
    using FenceSyncFn = void* (*)(GLenum, GLbitfield);
    using ClientWaitSyncFn = GLenum (*)(void*, GLbitfield, uint64_t);
    using DeleteSyncFn = void (*)(void*);
    FenceSyncFn fenceSync_ = nullptr;
    ClientWaitSyncFn clientWaitSync_ = nullptr;
    DeleteSyncFn deleteSync_ = nullptr;
    // Fence of the previous finish() call, owned here until it is waited on or the renderer is
    // destroyed.
    void* lastFence_ = nullptr;
    ProgramBinaryFn programBinary_ = nullptr;
    GetProgramBinaryFn getProgramBinary_ = nullptr;
    ProgramParameteriFn programParameteri_ = nullptr;
};

// Tries a cached binary first and falls back to the sources if the driver refuses it. A freshly
// linked program is then offered to the cache. Returns a Program with id 0 only when the sources
// fail too.
Program GLRenderer::linkProgram(const char* vs, const char* fs, ProgramCache& cache) {
    const uint64_t key = ProgramCache::keyOf(vs, fs);
    if (const ProgramCache::Binary* binary = programBinary_ ? cache.find(key) : nullptr) {
        GLuint id = glCreateProgram();
        programBinary_(id, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok) return describe(id);
        // A driver update, say: compiled again below.
        glDeleteProgram(id);
        // An error left by the refused binary would otherwise be picked up by the check before
        // cache.store() and keep the fresh binary out of the cache.
        clearErrors();
    }
    const GLuint id = linkSources(vs, fs, programParameteri_);
    if (!id) return {};
    GLint size = 0;
    // Without the retrieval function size stays 0, and the program is used without being cached.
    if (getProgramBinary_) glGetProgramiv(id, kProgramBinaryLength, &size);
    if (size > 0) {
        ProgramCache::Binary binary;
        binary.bytes.resize(size_t(size));
        GLsizei written = 0;
        GLenum format = 0;
        getProgramBinary_(id, size, &written, &format, binary.bytes.data());
        // The driver reports how much it really wrote, which may be less than the buffer. The
        // clamp keeps an odd count from growing the vector or turning into a huge size.
        binary.bytes.resize(size_t(std::clamp<GLsizei>(written, 0, size)));
        binary.format = format;
        if (glGetError() == GL_NO_ERROR) cache.store(key, std::move(binary));
    }
    return describe(id);
}

// Lets the CPU run at most one frame ahead: each call fences the frame just submitted, then waits
// for the fence of the frame before. The first call with fences has nothing to wait for.
void GLRenderer::finish() {
    if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) {
        glFinish();
        return;
    }
    constexpr GLenum kFenceGpuCommandsComplete = 0x9117;
    constexpr GLbitfield kFlushCommands = 0x00000001;
    constexpr uint64_t kForever = ~uint64_t(0);
    void* fence = fenceSync_(kFenceGpuCommandsComplete, 0);
    if (lastFence_) {
        // The flush bit makes sure the fence itself reaches the GPU; an endless wait on a fence
        // still queued might not return.
        clientWaitSync_(lastFence_, kFlushCommands, kForever);
        deleteSync_(lastFence_);
    }
    lastFence_ = fence;
    // With no fence to wait on next time, this frame is waited for right away.
    if (!fence) glFinish();
}

bool GLRenderer::init(const std::string& programCache) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "OpenGL ES 3.x" or later has fences and program binaries, whatever version was asked for.
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    screenFramebuffer_ = GLuint(screen);
    if (version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3') {
        gles3_ = true;
        fenceSync_ = reinterpret_cast<FenceSyncFn>(SDL_GL_GetProcAddress("glFenceSync"));
        clientWaitSync_ = reinterpret_cast<ClientWaitSyncFn>(SDL_GL_GetProcAddress("glClientWaitSync"));
        deleteSync_ = reinterpret_cast<DeleteSyncFn>(SDL_GL_GetProcAddress("glDeleteSync"));
        GLint formats = 0;
        glGetIntegerv(kNumProgramBinaryFormats, &formats);
        clearErrors();
        if (formats > 0) {
            programBinary_ = reinterpret_cast<ProgramBinaryFn>(SDL_GL_GetProcAddress("glProgramBinary"));
            getProgramBinary_ =
                reinterpret_cast<GetProgramBinaryFn>(SDL_GL_GetProcAddress("glGetProgramBinary"));
            programParameteri_ =
                reinterpret_cast<ProgramParameteriFn>(SDL_GL_GetProcAddress("glProgramParameteri"));
        }
    }
    auto text = [](GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "");
    };
    const bool binaries = programBinary_ && getProgramBinary_;
    ProgramCache cache(binaries ? programCache : std::string(),
                       text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION));
    normal_ = linkProgram(kVertexShader, kFragmentShader, cache);
    mask_ = linkProgram(kVertexShader, kMaskFragmentShader, cache);
    if (!normal_.id || !mask_.id) return false;
    cache.save();

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    for (uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        GLushort b = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 2;
        i[4] = b + 3;
        i[5] = b;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);

    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, white);
    textures_.erase(white_);
    if (glGetError() != GL_NO_ERROR) {
        ENGINE_LOG_ERROR("GL renderer set-up failed");
        return false;
    }
    ENGINE_LOG_INFO("GL renderer: %s, %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

GLRenderer::~GLRenderer() {
    if (lastFence_ && deleteSync_) deleteSync_(lastFence_);
    releaseCanvas();
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (presentVbo_) glDeleteBuffers(1, &presentVbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (normal_.id) glDeleteProgram(normal_.id);
    if (mask_.id) glDeleteProgram(mask_.id);
}

// Expects tightly packed RGBA rows, four bytes a pixel. The texture belongs to the renderer until
// destroyTexture() is called or the renderer goes away.
uint32_t GLRenderer::createTexture(int width, int height, const uint8_t* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No mipmaps are uploaded, and the default minifying filter would need them. Clamping is also
    // what ES 2 demands for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows go up top row first, so v = 0 (the first row) is the top of the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The upload changed the binding, so the record must follow, or drawQuads() could skip a bind
    // it needs.
    boundTexture_ = t;
    textures_.insert(t);
    return t;
}

void GLRenderer::destroyTexture(uint32_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;  // never ours, or the white texture
    GLuint t = id;
    glDeleteTextures(1, &t);
    textures_.erase(it);
    // GL unbinds a deleted texture and may give its name to a new one. A stale record would then
    // make drawQuads() skip the bind.
    if (boundTexture_ == t) boundTexture_ = 0;
}

void GLRenderer::use(const Program& p) {
    if (current_ == &p) return;
    current_ = &p;
    glUseProgram(p.id);
    // Uniform values belong to a program, so the matrix is uploaded at each switch, to the program
    // that has just become current.
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp_);
    glUniform1i(p.tex, 0);
}

// Builds one stencil comparison that covers all open levels. With level 0 normal and level 1
// inverted, mask is 3 and ref is 1, so content shows only where bit 0 is set and bit 1 is clear.
void GLRenderer::applyContentTest() {
    if (levels_.empty()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    GLuint mask = 0, ref = 0;
    for (size_t i = 0; i < levels_.size(); ++i) {
        GLuint bit = 1u << i;
        mask |= bit;
        if (!levels_[i].inverted) ref |= bit;
    }
    glEnable(GL_STENCIL_TEST);
    // Content is tested against the stencil but must not alter it, as later content of the same
    // levels reads the same bits.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GLRenderer::drawQuads(const RenderCommand& cmd) {
    if (cmd.quadCount == 0) return;
    GLuint tex = cmd.texture ? cmd.texture : white_;
    if (tex != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
    }
    if (inMask_) {
        use(mask_);
        // glUniform1f writes to the current program, so it has to follow use(). Blending needs no
        // update in this pass because colour writes are off.
        glUniform1f(mask_.threshold, threshold_);
    } else {
        use(normal_);
        if (!(cmd.blend == blend_)) {
            glBlendFunc(cmd.blend.src, cmd.blend.dst);
            blend_ = cmd.blend;
        }
    }
    // Long commands are cut into runs: 40000 quads become draws of 16384, 16384 and 7232.
    for (uint32_t done = 0; done < cmd.quadCount; done += kMaxQuadsPerDraw) {
        uint32_t n = std::min(kMaxQuadsPerDraw, cmd.quadCount - done);
        // Point the attributes at this run so the shared 16-bit indices start at 0.
        const char* base =
            reinterpret_cast<const char*>(uintptr_t((cmd.firstVertex + done * 4) * sizeof(Vertex)));
        // With vbo_ bound, these pointers are byte offsets into the buffer. ES 2 has no base
        // vertex for indexed draws, so the offset moves instead.
        glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        // GL_TRUE maps colour bytes from 0 to 255 onto 0 to 1.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              base + offsetof(Vertex, r));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }
    stats_.quads += static_cast<int>(cmd.quadCount);
}

void GLRenderer::prepare(const RenderQueue& queue, const AffineTransform& t, const FrameTarget& target) {
    const int fbWidth = target.width, fbHeight = target.height;
    stats_ = {};
    fbWidth_ = fbWidth;
    fbHeight_ = fbHeight;

    // World -> pixels -> clip space, as a column-major 4x4.
    float sx = 2.0f / fbWidth, sy = 2.0f / fbHeight;
    const GLfloat m[16] = {t.a * sx, t.b * sy, 0, 0, t.c * sx,      t.d * sy,      0, 0,
                           0,        0,        1, 0, t.tx * sx - 1, t.ty * sy - 1, 0, 1};
    std::memcpy(mvp_, m, sizeof m);
    current_ = nullptr;
    boundTexture_ = 0;

    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    const auto& vertices = queue.vertices();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Orphan last frame's storage, then stream this frame's vertices in one go.
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    if (!vertices.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertices.size() * sizeof(Vertex), vertices.data());
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUV);
    glEnableVertexAttribArray(kColor);
}

void GLRenderer::drawPass(const RenderQueue& queue, const FrameTarget& target,
                          const FrameTarget::Box* region) {
    const int fbWidth = target.width, fbHeight = target.height;
    levels_.clear();
    inMask_ = false;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearStencil(0);
    const FrameTarget::Box& area = target.area;
    const bool bars = area.x > 0 || area.y > 0 || area.width < fbWidth || area.height < fbHeight;
    if (region) {
        // Clears and draws touch only the region; the rest of the frame stays as it was.
        glEnable(GL_SCISSOR_TEST);
        glScissor(region->x, region->y, region->width, region->height);
    } else if (bars) {
        if (!target.keepOutside) {
            glClearColor(target.bars.r, target.bars.g, target.bars.b, target.bars.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        // Nothing of the game spills into the bars: what lies beyond its area stays hidden.
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, area.width, area.height);
    }
    glClearColor(target.clear.r, target.clear.g, target.clear.b, target.clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    blend_ = BlendFunc::alphaPremultiplied();
    glBlendFunc(blend_.src, blend_.dst);
    int skipped = 0;  // levels past the stencil bits: their clipping is dropped
    for (const RenderCommand& cmd : queue.commands()) {
        switch (cmd.type) {
            case RenderCommand::Type::Quads:
                drawQuads(cmd);
                break;
            case RenderCommand::Type::StencilBegin: {
                if (static_cast<int>(levels_.size()) >= kMaxStencilLevels) {
                    if (skipped++ == 0)
                        ENGINE_LOG_WARN("clipping nested deeper than %d levels is not clipped",
                                        kMaxStencilLevels);
                    break;
                }
                GLuint bit = 1u << levels_.size();
                levels_.push_back({cmd.inverted});
                // Clear this level's bit everywhere, then set it where the mask draws. The
                // whole buffer, even in a region's pass: a clear under a scissor is no plain
                // clear to a software GL, which finishes all drawing queued before it.
                glStencilMask(bit);
                if (region) glDisable(GL_SCISSOR_TEST);
                glClear(GL_STENCIL_BUFFER_BIT);
                if (region) glEnable(GL_SCISSOR_TEST);
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                inMask_ = true;
                threshold_ = cmd.alphaThreshold < 1.0f ? cmd.alphaThreshold : -1.0f;
                break;
            }
            case RenderCommand::Type::StencilContent:
                if (skipped > 0) break;
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                inMask_ = false;
                applyContentTest();
                break;
            case RenderCommand::Type::StencilEnd:
                if (skipped > 0) {
                    --skipped;
                    break;
                }
                if (!levels_.empty()) levels_.pop_back();
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                inMask_ = false;
                applyContentTest();
                break;
        }
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xff);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) ENGINE_LOG_WARN("GL error 0x%x while drawing", err);
}

void GLRenderer::render(const RenderQueue& queue, const AffineTransform& t, const FrameTarget& target) {
    canvasHoldsLastFrame_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    if (target.width <= 0 || target.height <= 0) {
        stats_ = {};
        fbWidth_ = target.width;
        fbHeight_ = target.height;
        return;
    }
    prepare(queue, t, target);
    drawPass(queue, target, nullptr);
}

void GLRenderer::renderRegions(const RenderQueue& queue, const AffineTransform& t, const FrameTarget& target,
                               const std::vector<FrameTarget::Box>& regions) {
    if (target.width <= 0 || target.height <= 0 || !ensureCanvas(target.width, target.height)) {
        render(queue, t, target);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer_);
    prepare(queue, t, target);
    if (!canvasHoldsLastFrame_) {
        drawPass(queue, target, nullptr);
    } else {
        for (const FrameTarget::Box& region : regions) {
            stats_ = {};  // each pass makes the frame's calls again; count one
            drawPass(queue, target, &region);
        }
    }
    presentCanvas();
    canvasHoldsLastFrame_ = true;
}

bool GLRenderer::ensureCanvas(int width, int height) {
    if (canvasUnavailable_) return false;
    if (canvasFramebuffer_ && canvasWidth_ == width && canvasHeight_ == height) return true;
    releaseCanvas();
    clearErrors();
    glGenTextures(1, &canvasColor_);
    glBindTexture(GL_TEXTURE_2D, canvasColor_);
    boundTexture_ = canvasColor_;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &canvasStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, canvasStencil_);
    glGenFramebuffers(1, &canvasFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvasColor_, 0);
    // Clipping needs a stencil: alone where the driver takes one, else packed with depth.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, canvasStencil_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && gles3_) {
        constexpr GLenum kDepth24Stencil8 = 0x88F0, kDepthStencilAttachment = 0x821A;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, kDepthStencilAttachment, GL_RENDERBUFFER, canvasStencil_);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    const GLenum error = glGetError();
    if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
        ENGINE_LOG_INFO(
            "GL renderer: no framebuffer of its own (status 0x%x, error 0x%x); every frame is drawn whole",
            status, error);
        releaseCanvas();
        canvasUnavailable_ = true;
        return false;
    }
    canvasWidth_ = width;
    canvasHeight_ = height;
    canvasHoldsLastFrame_ = false;
    return true;
}

void GLRenderer::releaseCanvas() {
    if (canvasFramebuffer_) glDeleteFramebuffers(1, &canvasFramebuffer_);
    if (canvasStencil_) glDeleteRenderbuffers(1, &canvasStencil_);
    if (canvasColor_) glDeleteTextures(1, &canvasColor_);
    if (boundTexture_ == canvasColor_) boundTexture_ = 0;
    canvasFramebuffer_ = canvasStencil_ = canvasColor_ = 0;
    canvasWidth_ = canvasHeight_ = 0;
    canvasHoldsLastFrame_ = false;
}

// The canvas onto the screen as it is: one quad over the whole framebuffer, no blending.
void GLRenderer::presentCanvas() {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glViewport(0, 0, fbWidth_, fbHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(mvp_, identity, sizeof identity);
    current_ = nullptr;
    use(normal_);
    if (!presentVbo_) {
        // The canvas's first row is the bottom of the frame. A buffer of its own: the frame's
        // streamed one may still be in use by the drawing just queued.
        const Vertex quad[4] = {{-1, -1, 0, 0, 255, 255, 255, 255},
                                {1, -1, 1, 0, 255, 255, 255, 255},
                                {1, 1, 1, 1, 255, 255, 255, 255},
                                {-1, 1, 0, 1, 255, 255, 255, 255}};
        glGenBuffers(1, &presentVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, presentVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, presentVbo_);
    glBindTexture(GL_TEXTURE_2D, canvasColor_);
    boundTexture_ = canvasColor_;
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(blend_.src, blend_.dst);
    current_ = nullptr;  // the next frame sets its own matrix
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        ENGINE_LOG_WARN("GL error 0x%x while showing a frame", err);
}

// Copies the last rendered frame as RGBA with the top row first. Call it before the buffers are
// swapped, since the back buffer is not guaranteed to survive that. On a GL error it returns false
// and leaves out untouched, though width and height are already set.
bool GLRenderer::readPixels(std::vector<uint8_t>& out, int& width, int& height) {
    if (fbWidth_ <= 0 || fbHeight_ <= 0) return false;
    width = fbWidth_;
    height = fbHeight_;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.resize(bottomUp.size());
    // GL delivers the bottom row first, so rows are copied in reverse: at height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y) std::memcpy(&out[row * y], &bottomUp[row * (height - 1 - y)], row);
    return true;
}

}  // namespace

// Returns null when no context is current or set-up fails. In the latter case the destructor frees
// what init() had already made, while the context is still current.
std::unique_ptr<RenderBackend> createGLRenderer(const std::string& programCache) {
    if (!SDL_GL_GetCurrentContext()) {
        ENGINE_LOG_ERROR("GL renderer needs a current GL context");
        return nullptr;
    }
    auto r = std::make_unique<GLRenderer>();
    if (!r->init(programCache)) return nullptr;
    return r;
}

}  // namespace engine
