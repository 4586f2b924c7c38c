/*
 * Turns a sound's float samples into a compressed file, Ogg Vorbis or MP3, chosen by the file
 * extension. The Ogg path streams: samples go in by chunks and packets leave through Ogg pages as
 * they fill. The MP3 path encodes the whole sound in memory, checks the frame headers and only
 * then opens the file. Both throw std::runtime_error when the encoder refuses its settings or the
 * file cannot be opened.
 */
#include "AudioEncoder.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Creates missing parent folders and replaces an existing file.
std::ofstream openOut(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return out;
}

// libvorbis state, released in reverse order of creation.
struct VorbisState {
    // The members start zeroed because the destructor clears them all, even when writeOgg throws
    // before dsp, block and stream are set up.
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    VorbisState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisState() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would make two destructors free the same libvorbis buffers.
    VorbisState(const VorbisState&) = delete;
    VorbisState& operator=(const VorbisState&) = delete;
};

// Without flush only full pages come out; with flush a part-filled page does too, as the end of
// the headers and the end of the sound need.
void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

void writeOgg(const Sound& sound, const fs::path& file, float quality) {
    std::ofstream out = openOut(file);
    VorbisState v;
    if (vorbis_encode_init_vbr(&v.info, sound.channels, kSampleRate, quality))
        throw std::runtime_error("vorbis encoder refuses the settings");
    vorbis_comment_add_tag(&v.comment, "ENCODER", "bonbon bake");
    vorbis_analysis_init(&v.dsp, &v.info);
    vorbis_block_init(&v.dsp, &v.block);
    ogg_stream_init(&v.stream, 0x626f6e62);  // fixed serial keeps the output reproducible

    ogg_packet header, comment, codebooks;
    vorbis_analysis_headerout(&v.dsp, &v.comment, &header, &comment, &codebooks);
    ogg_stream_packetin(&v.stream, &header);
    ogg_stream_packetin(&v.stream, &comment);
    ogg_stream_packetin(&v.stream, &codebooks);
    // The flush closes the page after the three header packets, since Ogg Vorbis wants audio to
    // begin on a fresh page.
    writePages(v.stream, out, true);

    const size_t chunk = 4096;
    bool done = false;
    const size_t frames = sound.frames();
    // 10000 frames go in as 4096, 4096, 1808 and then 0; an empty sound starts with the 0 pass.
    for (size_t pos = 0; !done;) {
        const size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            // Writing 0 frames tells libvorbis that the input is over, so the last packet gets the
            // end-of-stream mark.
            vorbis_analysis_wrote(&v.dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&v.dsp, static_cast<int>(n));
            // Samples are interleaved but libvorbis wants one array per channel: in stereo, frame
            // 5 of channel 1 is sample 5 * 2 + 1 = 11.
            for (int c = 0; c < sound.channels; ++c)
                for (size_t i = 0; i < n; ++i) buffer[c][i] = sound.samples[(pos + i) * sound.channels + c];
            vorbis_analysis_wrote(&v.dsp, static_cast<int>(n));
            pos += n;
        }
        // A chunk may complete no block or several, so everything ready is drained before more
        // input goes in.
        while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
            vorbis_analysis(&v.block, nullptr);
            vorbis_bitrate_addblock(&v.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&v.dsp, &packet)) {
                ogg_stream_packetin(&v.stream, &packet);
                writePages(v.stream, out, false);
                if (packet.e_o_s) done = true;
            }
        }
        if (n == 0) done = true;
    }
    writePages(v.stream, out, true);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

namespace {

// An MPEG-1 Layer III frame holds this many samples; a decoder adds this delay of its own.
constexpr int kMp3FrameSamples = 1152;
constexpr int kMp3DecoderDelay = 529;

// Byte length of the MPEG-1 Layer III frame whose header starts at `p`, or 0 when none does.
size_t mp3FrameLength(const unsigned char* p, size_t available) {
    // The 0xFE mask ignores the lowest bit, which tells only whether a checksum is present, so
    // 0xFA and 0xFB both pass.
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) return 0;  // sync, MPEG-1, Layer III
    static constexpr int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kRates[4] = {44100, 48000, 32000, 0};
    const int kbps = kKbps[p[2] >> 4], rate = kRates[(p[2] >> 2) & 3], padding = (p[2] >> 1) & 1;
    if (kbps == 0 || rate == 0) return 0;
    // 1152 samples / 8 bits gives 144, times 1000 for kbps. At 128 kbps and 44100 Hz this is 417
    // bytes, or 418 with padding.
    return static_cast<size_t>(144000 * kbps / rate + padding);
}

}  // namespace

// Players that ignore LAME's gapless note (SDL_mixer's MP3 decoding among them) play its info
// frame and the coder's delay as about 50 ms of silence before the sound. So: no info frame,
// frames that stand alone (no bit reservoir), and the first frame, which holds only that
// delay, is left out; a few zeros in front put the sound's first sample where output begins.
void writeMp3(const Sound& sound, const fs::path& file) {
    if (sound.channels != 1) throw std::runtime_error(file.string() + ": MP3 sounds are baked mono");
    const std::vector<float>& samples = sound.samples;
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
    if (!lame) throw std::runtime_error("LAME does not start");
    lame_set_in_samplerate(lame.get(), kSampleRate);
    // The same rate on both sides keeps LAME from resampling to a lower one, whose MPEG-2 frames
    // mp3FrameLength would reject.
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_default);
    lame_set_VBR_quality(lame.get(), 4);
    lame_set_bWriteVbrTag(lame.get(), 0);
    lame_set_disable_reservoir(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refuses the settings");
    // Fills the two delays up to one whole frame: an encoder delay of 576 gives 1152 - 576 - 529 =
    // 47 zeros.
    const int lead = kMp3FrameSamples - lame_get_encoder_delay(lame.get()) - kMp3DecoderDelay;
    if (lead < 0) throw std::runtime_error("LAME's delay is longer than a frame");

    std::vector<short> pcm(static_cast<size_t>(lead), 0);
    pcm.reserve(pcm.size() + samples.size());
    // Clamping comes first, as a sample beyond 1 would not fit a short; 0.5 becomes 16383.
    for (float s : samples) pcm.push_back(static_cast<short>(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    // LAME's documented worst case for one call: 1.25 bytes a sample plus 7200.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int bytes = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                   mp3.data(), static_cast<int>(mp3.size()));
    if (bytes < 0) throw std::runtime_error("LAME failed on " + file.string());
    // LAME still holds the last samples; the flush pads them to a full frame and appends it after
    // the bytes already written.
    const int tail = lame_encode_flush(lame.get(), mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    if (tail < 0) throw std::runtime_error("LAME failed on " + file.string());
    const size_t total = static_cast<size_t>(bytes + tail);

    const size_t first = mp3FrameLength(mp3.data(), total);
    // A second header must start exactly where the first frame ends, which shows that the cut
    // falls on a frame border and leaves something to write.
    if (first == 0 || first >= total || mp3FrameLength(mp3.data() + first, total - first) == 0)
        throw std::runtime_error("LAME wrote no MPEG-1 Layer III frames for " + file.string());
    std::ofstream out = openOut(file);
    out.write(reinterpret_cast<const char*>(mp3.data() + first), static_cast<std::streamsize>(total - first));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeSound(const Sound& sound, const fs::path& file, float oggQuality) {
    // The match is exact, so any other extension gets Ogg; oggQuality has no effect on an MP3.
    if (file.extension() == ".mp3")
        writeMp3(sound, file);
    else
        writeOgg(sound, file, oggQuality);
}
