/*
 * Checks how picture files become textures, through three routes that have to agree: the probe
 * that reads a size from the header, the full decoder, and the TextureCache on top of them. With
 * no renderer set, a load takes just the size and the alpha is decoded when asked for; with one
 * set, the file is decoded and uploaded premultiplied. Tests switch to the second mode by holding
 * a DrawingRenderer, which records the uploads. The pictures are written to a TempAssetRoot and
 * often damaged on purpose. Cache and Director are process-wide, so a test clears the caches
 * before it loads the same name afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EngineTestFiles.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/ImageProbe.h"
#include "platform/engine/internal/RenderBackend.h"

using engine::ProbeResult;
using engine::Texture2D;
using engine::TextureCache;

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector, which
// is why callers assert on the size first where it matters.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file already there. The temporary stream closes at the end of the statement, so the
// bytes can be read back by the next one.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A grey gradient JPEG (or PNG) of the given size, written by SDL_image.
void writePicture(const std::string& path, int w, int h, bool jpeg) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, so the loop can
    // write them by index.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are pitch bytes apart, which may be more than w * 4.
            uint8_t* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // The grey stays below 255: for w = 5 the columns are 0, 51, 102, 153 and 204.
            px[0] = px[1] = px[2] = static_cast<uint8_t>(x * 255 / w);
            px[3] = 255;
        }
    if (jpeg)
        IMG_SaveJPG(s, path.c_str(), 90);
    else
        IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

ProbeResult probe(const std::vector<uint8_t>& bytes, int& w, int& h, std::string* why = nullptr) {
    return engine::probeImageSize(bytes.data(), bytes.size(), w, h, why);
}

// Stands in for the GL backend: not null, so files are decoded, and it keeps what it is given.
class RecordingRenderer : public engine::RenderBackend {
public:
    struct Upload {
        int width, height;
        std::vector<uint8_t> pixels;
    };
    // Keeps a reference, so the vector has to outlive the renderer.
    explicit RecordingRenderer(std::vector<Upload>& uploads) : uploads_(uploads) {}
    uint32_t createTexture(int w, int h, const uint8_t* px) override {
        // The pixels are copied because the pointer belongs to the caller. Null pixels are
        // recorded as an empty vector, and the size_t factor keeps the product from overflowing
        // int.
        uploads_.push_back(
            {w, h, px ? std::vector<uint8_t>(px, px + size_t(w) * h * 4) : std::vector<uint8_t>{}});
        // Ids are the count of uploads so far, so the first is 1 and none is 0.
        return static_cast<uint32_t>(uploads_.size());
    }
    void destroyTexture(uint32_t) override {}
    void render(const engine::RenderQueue&, const engine::AffineTransform&,
                const engine::FrameTarget&) override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    std::vector<Upload>& uploads_;
};

// Installs a RecordingRenderer for its lifetime; the null renderer comes back after.
struct DrawingRenderer {
    std::vector<RecordingRenderer::Upload> uploads;
    DrawingRenderer() {
        engine::Director::getInstance().setRenderer(std::make_unique<RecordingRenderer>(uploads));
    }
    // A destructor's body runs before the members are destroyed, so the Director lets go of the
    // renderer while the uploads vector it writes to still exists.
    ~DrawingRenderer() { engine::Director::getInstance().setRenderer(nullptr); }
};

}  // namespace

TEST(Texture2DTest, CreateFromRGBAKeepsAlphaAndRejectsBadSizes) {
    // Two pixels of four bytes: red at half alpha, then a fully clear one.
    std::vector<uint8_t> px = {255, 0, 0, 128, /**/ 0, 0, 0, 0};
    auto t = Texture2D::createFromRGBA(2, 1, px, "k");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_NE(t->id(), 0u);
    EXPECT_EQ(t->alphaAt(0, 0), 128);
    EXPECT_EQ(t->alphaAt(1, 0), 0);
    EXPECT_EQ(t->alphaAt(2, 0), 0);  // outside
    EXPECT_EQ(t->alphaAt(-1, 0), 0);
    // 3x1 needs 12 bytes and there are 8.
    EXPECT_FALSE(Texture2D::createFromRGBA(3, 1, px, "short"));
    EXPECT_FALSE(Texture2D::createFromRGBA(0, 0, {}, "empty"));
    // -2 * -1 is 2 pixels, or 8 bytes, which matches the buffer's length. A check of the length
    // alone would let this through, so the signs need their own.
    EXPECT_FALSE(Texture2D::createFromRGBA(-2, -1, px, "negative"));
}

TEST(Texture2DTest, CacheLoadsOncePerFileAndDropsUnused) {
    enginetest::TempAssetRoot root;
    enginetest::clearResourceCaches();
    // The colour is written as RRGGBBAA, so its low byte 0x80 is the alpha that is read back
    // below.
    root.writePng("res/a.png", 4, 2, 0xff000080u);
    root.writeText("res/broken.png", "not a png");
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    auto& cache = TextureCache::getInstance();

    auto a = cache.addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a->alphaAt(3, 1), 0x80);
    // The same file by another name is the same texture.
    EXPECT_EQ(cache.addImage("res/a.png"), a);
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    EXPECT_EQ(cache.size(), 1u);

    EXPECT_FALSE(cache.addImage("missing.png"));
    EXPECT_FALSE(cache.addImage("broken.png"));
    EXPECT_EQ(cache.size(), 1u);

    auto b = cache.addImage("a.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 1u);  // still held here
    // Both a and b hold the texture; only when the two are gone is the cache its last owner.
    a.reset();
    b.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 0u);
}

// Busy play asks for the same pictures many times a frame: a name that failed is neither
// looked up on disk nor logged again, until the search paths change.
TEST(Texture2DTest, AMissingPictureIsLookedUpAndLoggedOnce) {
    enginetest::TempAssetRoot root;
    enginetest::clearResourceCaches();
    auto& cache = TextureCache::getInstance();
    // The log level is process-wide, so it is saved here and put back once the log is captured.
    const engine::LogLevel level = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Error);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(cache.addImage("gone.png"));
    // The file now exists, yet the remembered failure still answers, as the search paths have not
    // changed.
    root.writePng("gone.png", 2, 2);
    EXPECT_FALSE(cache.addImage("gone.png"));  // the first answer stands
    std::string why;
    // A caller that asks for the reason gets one that names the file, even when the failure comes
    // from memory.
    EXPECT_FALSE(cache.addImage("gone.png", &why));
    EXPECT_NE(why.find("gone.png"), std::string::npos);
    const std::string log = testing::internal::GetCapturedStderr();
    engine::setLogLevel(level);
    size_t lines = 0;
    // Counts how often the name occurs in the log, over six plain requests and the one that asks
    // why.
    for (size_t at = log.find("gone.png"); at != std::string::npos; at = log.find("gone.png", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;

    // Setting the paths, even to an empty list, makes the cache forget its failures, so the file
    // written above is found.
    engine::FileUtils::getInstance().setSearchPaths({});
    EXPECT_TRUE(cache.addImage("gone.png"));
}

TEST(ImageProbeTest, ReadsTheSizeOfPngAndJpegFiles) {
    enginetest::TempAssetRoot root;
    // 33x65 is one pixel past a whole number of 8-pixel JPEG blocks in both directions, so a size
    // rounded to blocks would show.
    const struct {
        int w, h;
        bool jpeg;
    } cases[] = {{1, 1, false}, {7, 3, false},  {300, 17, false},
                 {1, 1, true},  {33, 65, true}, {640, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.jpeg ? " jpeg" : " png"));
        const std::string path = root.path(c.jpeg ? "p.jpg" : "p.png");
        writePicture(path, c.w, c.h, c.jpeg);
        int w = 0, h = 0;
        ASSERT_EQ(engine::probeImageFile(path, w, h, nullptr), ProbeResult::Ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Zeroed so that the numbers of the file probe cannot pass for those of the memory probe.
        w = h = 0;
        ASSERT_EQ(probe(readBytes(path), w, h), ProbeResult::Ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(ImageProbeTest, RefusesBrokenHeadersAndLeavesOtherFormatsToTheDecoder) {
    enginetest::TempAssetRoot root;
    writePicture(root.path("p.png"), 5, 4, false);
    writePicture(root.path("p.jpg"), 5, 4, true);
    const std::vector<uint8_t> png = readBytes(root.path("p.png"));
    const std::vector<uint8_t> jpg = readBytes(root.path("p.jpg"));
    // The cuts and pokes below use fixed offsets; these sizes make sure that they fall inside the
    // files.
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpg.size(), 200u);
    // Takes the vector by value, as poke does, so every case starts from the whole picture.
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    auto poke = [](std::vector<uint8_t> v, size_t at, uint8_t value) {
        v[at] = value;
        return v;
    };
    // Offset of a JPEG marker's 0xFF, found by walking the segments.
    auto markerAt = [&jpg](uint8_t marker) {
        // Skips the two-byte SOI. Each segment is 0xFF, the marker and a big-endian length that
        // counts its own two bytes but not the marker, so the next one starts 2 + length further
        // on.
        size_t i = 2;
        while (i + 4 <= jpg.size() && jpg[i + 1] != marker) i += 2 + (size_t(jpg[i + 2]) << 8 | jpg[i + 3]);
        return i;
    };
    // 0xC0 marks the baseline frame header, which holds the size, and 0xDA the start of the scan.
    // The frame has to come first for the cases below to mean what their names say.
    const size_t sof = markerAt(0xc0), sos = markerAt(0xda);
    ASSERT_LT(sof, sos);
    ASSERT_LT(sos, jpg.size());
    std::vector<uint8_t> scanFirst(jpg.begin(), jpg.begin() + 2);  // SOI, the scan header, then the rest
    scanFirst.insert(scanFirst.end(), jpg.begin() + sos, jpg.end());

    // PNG offsets: the signature takes 8 bytes and IHDR 25, so the next chunk's length starts at
    // 33. The width is at 16 to 19, and writing 0x7f at 18 turns 5 into 0x7f05. Cutting 20 bytes
    // off the end removes the 12 of IEND and 8 of the chunk before it.
    const struct {
        const char* name;
        // JPEG offsets: from the frame marker there are two marker bytes, two of length, one of
        // precision and two of height, so the width is at sof + 7 and sof + 8. Bytes 4 and 5 are
        // the first segment's length; 1 is too small, as the length counts its own two bytes.
        std::vector<uint8_t> bytes;
    } broken[] = {
        {"png signature only", cut(png, 8)},
        {"png cut inside IHDR", cut(png, 20)},
        {"png cut inside the data", cut(png, png.size() - 20)},
        {"png without image data",
         [&png] {
             std::vector<uint8_t> v(png.begin(), png.begin() + 33);  // signature and IHDR
             v.insert(v.end(), png.end() - 12, png.end());           // IEND
             return v;
         }()},
        {"png with a changed width", poke(png, 18, 0x7f)},  // the IHDR checksum no longer holds
        {"png with a bad chunk length", poke(png, 33, 0xff)},
        {"jpeg cut inside a segment", cut(jpg, 10)},
        {"jpeg cut inside the frame header", cut(jpg, sof + 6)},
        {"jpeg cut before the scan", cut(jpg, sos)},
        {"jpeg ends at once", {0xff, 0xd8, 0xff, 0xd9}},
        {"jpeg scan before the frame", scanFirst},
        {"jpeg with a zero width", poke(poke(jpg, sof + 7, 0), sof + 8, 0)},
        {"jpeg segment length below two", poke(poke(jpg, 4, 0), 5, 1)},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        // Values no picture can have, so that any write to them by a failed probe shows.
        int w = -1, h = -1;
        std::string why;
        EXPECT_EQ(probe(b.bytes, w, h, &why), ProbeResult::Malformed);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(w, -1);  // nothing half-read is handed out
        // The same file goes through the cache: refused with a log line and not cached.
        writeBytes(root.path("broken.img"), b.bytes);
        int dw = 0, dh = 0;
        std::vector<uint8_t> rgba;
        EXPECT_FALSE(engine::decodeImageFile(root.path("broken.img"), dw, dh, rgba))
            << "the decoder takes it";
        // Every case reuses the name broken.img, and a name that failed is logged just once.
        // Without this the second case would find no log line.
        enginetest::clearResourceCaches();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TextureCache::getInstance().addImage("broken.img"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("broken.img"), std::string::npos);
        EXPECT_EQ(TextureCache::getInstance().size(), 0u);
    }

    // The decoder stops reading after the image data, and so does the probe.
    int w = 0, h = 0;
    // Taking 12 bytes removes the whole IEND chunk, taking 6 leaves half of it.
    for (size_t n : {png.size() - 12, png.size() - 6}) {
        w = 0;
        EXPECT_EQ(probe(cut(png, n), w, h), ProbeResult::Ok);
        EXPECT_EQ(w, 5);
    }
    const std::vector<uint8_t> other[] = {
        {}, {'B', 'M', 0, 0}, {0x89, 'P', 'N'}, {0xff, 0xd8}};  // too short to tell
    for (const auto& bytes : other) EXPECT_EQ(probe(bytes, w, h), ProbeResult::Unknown);
    // A file that is not there counts as Unknown, not as Malformed.
    EXPECT_EQ(engine::probeImageFile(root.path("missing.png"), w, h, nullptr), ProbeResult::Unknown);
}

TEST(Texture2DTest, HeadlessLoadsReadOnlyTheSizeAndDecodeAlphaWhenAsked) {
    enginetest::TempAssetRoot root;
    // The left three columns are red at half alpha, the right three opaque green, so the alpha
    // changes along a row.
    root.writePng("a.png", 6, 3, [](int x, int) { return x < 3 ? 0xff000080u : 0x00ff00ffu; });
    writePicture(root.path("b.jpg"), 9, 5, true);
    for (const char* name : {"a.png", "b.jpg"}) {
        SCOPED_TRACE(name);
        enginetest::clearResourceCaches();
        auto headless = TextureCache::getInstance().addImage(name);
        ASSERT_TRUE(headless);
        // Without this the second load would return the headless texture and upload nothing.
        enginetest::clearResourceCaches();
        std::shared_ptr<Texture2D> drawn;
        std::vector<RecordingRenderer::Upload> uploads;
        {
            DrawingRenderer renderer;
            drawn = TextureCache::getInstance().addImage(name);
            ASSERT_TRUE(drawn);
            // Copied out because the recorder and its vector end with this block.
            uploads = renderer.uploads;
        }
        EXPECT_EQ(headless->width(), drawn->width());
        EXPECT_EQ(headless->height(), drawn->height());
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].width, drawn->width());
        EXPECT_EQ(uploads[0].pixels.size(), size_t(drawn->width()) * drawn->height() * 4);
        // For the headless texture this is where the file gets decoded. Row 2 exists in both
        // pictures and is the last row of a.png.
        for (int x = 0; x < drawn->width(); ++x) EXPECT_EQ(headless->alphaAt(x, 2), drawn->alphaAt(x, 2));
    }
    enginetest::clearResourceCaches();
    DrawingRenderer renderer;
    auto a = TextureCache::getInstance().addImage("a.png");
    ASSERT_TRUE(a);
    // Uploaded premultiplied: half-transparent red becomes half red; opaque green stays.
    const std::vector<uint8_t>& px = renderer.uploads.at(0).pixels;
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{128, 0, 0, 128}));
    // Byte 12 is the start of pixel 3, the first green one.
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + 12, px.begin() + 16), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(Texture2DTest, PngCutInsideAChunkBeforeItsDataIsRefusedWhenDrawing) {
    // SDL_image ignores short reads, so on these the decoder alone reads one stale chunk
    // forever; a cut file must still be refused, and at once.
    enginetest::TempAssetRoot root;
    writePicture(root.path("p.png"), 5, 4, false);
    const std::vector<uint8_t> png = readBytes(root.path("p.png"));
    // Builds a file that stops inside a chunk: a sound signature and IHDR, then a header that
    // promises length bytes, then just the given data and no checksum.
    auto cutInside = [&png](const char* type, uint32_t length, const std::string& data) {
        std::vector<uint8_t> v(png.begin(), png.begin() + 33);  // signature and IHDR
        // PNG lengths are big-endian: 100 is written as 0, 0, 0, 100.
        for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(length >> shift));
        v.insert(v.end(), type, type + 4);
        v.insert(v.end(), data.begin(), data.end());
        return v;
    };
    // The length 11 is given because the text holds a zero byte, at which a plain literal would
    // end. The chunk promises 100 bytes and has 11; the pHYs one promises 9 and has 2.
    writeBytes(root.path("text.png"), cutInside("tEXt", 100, std::string("Comment\0abc", 11)));
    writeBytes(root.path("phys.png"), cutInside("pHYs", 9, std::string("\0\0", 2)));
    // With a renderer set, the cache takes the decoding route instead of reading just the size.
    DrawingRenderer renderer;
    for (const char* name : {"text.png", "phys.png"}) {
        SCOPED_TRACE(name);
        enginetest::clearResourceCaches();
        std::string why;
        EXPECT_FALSE(TextureCache::getInstance().addImage(name, &why));
        EXPECT_NE(why.find("truncated"), std::string::npos) << why;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        // The decoder has to refuse the file by itself too, not only when the cache calls it.
        EXPECT_FALSE(engine::decodeImageFile(root.path(name), w, h, rgba));
    }
    EXPECT_TRUE(renderer.uploads.empty());
    // The whole file still draws.
    EXPECT_TRUE(TextureCache::getInstance().addImage("p.png"));
    enginetest::clearResourceCaches();
}

TEST(Texture2DTest, AlphaOfAHeadlessTextureWhoseFileWentBadIsClear) {
    enginetest::TempAssetRoot root;
    enginetest::clearResourceCaches();
    root.writePng("a.png", 4, 2, 0xffffffffu);
    auto a = TextureCache::getInstance().addImage("a.png");
    ASSERT_TRUE(a);
    // The load above took just the size from the header, so the change goes unnoticed until the
    // alpha is asked for.
    root.writeText("a.png", "gone");
    testing::internal::CaptureStderr();
    // Failure to decode gives clear alpha and a log line, while the size keeps its value from the
    // load.
    EXPECT_EQ(a->alphaAt(1, 1), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a.png"), std::string::npos);
    EXPECT_EQ(a->width(), 4);
}

// Every picture the game ships probes to the size the decoder gives it.
TEST(ImageProbeTest, BakedPicturesProbeToTheirDecodedSize) {
    const std::filesystem::path assets = BONBON_TEST_ASSETS;
    // The assets are a build product, so a tree without them skips the test instead of failing it.
    if (!std::filesystem::exists(assets)) GTEST_SKIP() << "no baked assets";
    int probed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        SCOPED_TRACE(entry.path().string());
        int pw = 0, ph = 0, dw = 0, dh = 0;
        std::vector<uint8_t> rgba;
        // The asserts end the test at the first bad picture; SCOPED_TRACE puts its path in the
        // message.
        ASSERT_EQ(engine::probeImageFile(entry.path().string(), pw, ph, nullptr), ProbeResult::Ok);
        ASSERT_TRUE(engine::decodeImageFile(entry.path().string(), dw, dh, rgba));
        EXPECT_EQ(pw, dw);
        EXPECT_EQ(ph, dh);
        ++probed;
    }
    // A directory without a single picture would otherwise pass with nothing checked.
    EXPECT_GT(probed, 0);
}
